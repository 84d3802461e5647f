/*
 * Grows a height by one; 188 jumps to 335, and 336 back to 187.
 */
#include "talvir/appearance/HistoryFold.h"

namespace talvir {

int historyFold::afterPress(int height)
{
    ++height;
    if (height == kFolded + 1)
        height = kUnfolded;
    if (height == kUnfolded + 1)
        height = kFolded;
    return height;
}

} // namespace talvir
