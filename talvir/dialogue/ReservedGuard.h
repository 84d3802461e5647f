#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvir {

// Keeps the characters that structure "Base\Words.Dat" ("^", "_", ";", "@", "|"), and the
// line breaks and NUL byte that would split or end a line of any file, out of every phrase. The
// guard timer Timer::ReservedGuard tests one character of the input line per tick and, at the first
// reserved one, has the window erase the whole line and disable the pane. Its scan position
// survives the erasing: after new typing the scan goes on from where it stood, restarting at the
// first character when it is past the end.
class ReservedGuard {
public:
    static bool isReserved(char c);
    static bool holdsReserved(std::string_view text);
    static std::string withoutReserved(std::string_view text);

    // One tick over the input line's text. True: erase the line and disable the pane.
    bool tick(std::string_view inputText);

    std::int32_t scanPosition() const { return m_scanPosition; }

private:
    std::int32_t m_scanPosition = 0;
};

} // namespace talvir
