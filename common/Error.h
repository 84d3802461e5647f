#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace talvir {

// The one failure the program reports to the user. The message is Windows-1251 text in
// one of four fixed wordings ("Cannot open file %s", "Cannot create file %s",
// "List index out of bounds (%d)", "'%s' is not a valid integer value"), so a message
// always reads the same whichever handler met the failure.
class TalvirError : public std::runtime_error {
public:
    explicit TalvirError(const std::string& message) : std::runtime_error(message) {}

    static TalvirError cannotOpen(std::string_view name);
    static TalvirError cannotCreate(std::string_view name);
    static TalvirError listIndexOutOfBounds(long index);
    static TalvirError notAnInteger(std::string_view text);
};

} // namespace talvir
