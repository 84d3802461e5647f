#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace talvir {

// The one failure the program reports to the user. The message is Windows-1251 text
// in the wording users know from the original program.
class TalvirError : public std::runtime_error {
public:
    explicit TalvirError(const std::string& message) : std::runtime_error(message) {}

    static TalvirError cannotOpen(std::string_view name);
    static TalvirError cannotCreate(std::string_view name);
    static TalvirError listIndexOutOfBounds(long index);
    static TalvirError notAnInteger(std::string_view text);
};

} // namespace talvir
