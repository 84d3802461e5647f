#pragma once

#include <string>
#include <string_view>

namespace talvir::console {

// A line typed at the console, as the input line of the window would take it.
struct ConsoleLine {
    std::string phrase;  // Windows-1251 bytes; empty when nothing is to be said
    std::string refusal; // why the line was not taken (UTF-8, one line); empty when taken
};

// Takes one line of standard input (UTF-8, without its line end; a CR before it is
// dropped). Refused, with a reason, is a line that is not UTF-8, that holds a control
// character, a character Windows-1251 cannot represent (the files are kept in it) or a
// character the knowledge base reserves ("^", "_", ";", "@", "|"), or that is longer than
// the 255 characters the input line holds. An empty line is neither taken nor refused.
ConsoleLine takeConsoleLine(std::string_view utf8);

inline constexpr std::size_t kLongestPhrase = 255;

} // namespace talvir::console
