/*
 * Draws one random line of a list through the given random source.
 */
#include "talvir/core/Draw.h"

#include "common/Error.h"

namespace talvir {

const std::string& drawLine(RandomSource& random, const Lines& lines)
{
    if (lines.empty())
        throw TalvirError::listIndexOutOfBounds(0);
    // Both bounds are inclusive, so a list of 3 lines draws index 0, 1 or 2.
    const int index = random.draw(0, static_cast<int>(lines.size()) - 1);
    return lines.at(static_cast<size_t>(index));
}

} // namespace talvir
