#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvir {

using Lines = std::vector<std::string>;

// Splits file bytes into lines: CR LF, a lone CR or a lone LF ends a line, a last line
// without line end still counts, and a NUL byte ends the text.
Lines parseLines(std::string_view bytes);

// CR LF after every line, the last one included.
std::string joinLines(const Lines& lines);

} // namespace talvir
