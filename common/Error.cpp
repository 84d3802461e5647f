#include "common/Error.h"

namespace talvir {

TalvirError TalvirError::cannotOpen(std::string_view name)
{
    return TalvirError("Cannot open file " + std::string(name));
}

TalvirError TalvirError::cannotCreate(std::string_view name)
{
    return TalvirError("Cannot create file " + std::string(name));
}

TalvirError TalvirError::listIndexOutOfBounds(long index)
{
    return TalvirError("List index out of bounds (" + std::to_string(index) + ")");
}

TalvirError TalvirError::notAnInteger(std::string_view text)
{
    return TalvirError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace talvir
