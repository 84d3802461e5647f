/*
 * Builds the fixed English wordings of TalvirError and LandedError around a file name, folder,
 * index or text given by the caller, and passes the caller's detail or reason through unchanged as
 * the error's detail. systemReason turns an errno value into the words those details carry.
 */
#include "common/Error.h"

#include <cstring>

namespace talvir {

TalvirError TalvirError::cannotOpen(std::string_view name, std::string detail)
{
    return TalvirError("Cannot open file " + std::string(name), std::move(detail));
}

TalvirError TalvirError::cannotCreate(std::string_view name, std::string detail)
{
    return TalvirError("Cannot create file " + std::string(name), std::move(detail));
}

// The index is written with std::to_string, so -1 gives "List index out of bounds (-1)".
TalvirError TalvirError::listIndexOutOfBounds(long index)
{
    return TalvirError("List index out of bounds (" + std::to_string(index) + ")");
}

TalvirError TalvirError::notAnInteger(std::string_view text)
{
    return TalvirError("'" + std::string(text) + "' is not a valid integer value");
}

// Only the name goes into the message; `reason` becomes the detail shown below it.
LandedError LandedError::unfinished(std::string_view name, std::string reason)
{
    return LandedError("The change is made, but " + std::string(name) +
                           " is not finished: the next copy of Talvir to open it completes it",
                       std::move(reason));
}

LandedError LandedError::notSynced(std::string_view folder, std::string reason)
{
    return LandedError("The change is made, but the folder " + std::string(folder) +
                           " could not be synced: a power failure before the system writes it "
                           "may take it back",
                       std::move(reason));
}

// `error` is a raw errno number.
std::string systemReason(int error)
{
#if defined(__GLIBC__)
    // The untranslated text: the message box's text is Windows-1251, a translation is not.
    if (const char* text = ::strerrordesc_np(error))
        return text;
#endif
    // Off glibc this is the only result, for example "system error 5" for 5.
    return "system error " + std::to_string(error);
}

} // namespace talvir
