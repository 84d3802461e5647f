#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvir {

using Lines = std::vector<std::string>;

// Splits file bytes into lines: CR LF, a lone CR or a lone LF ends a line, a last line
// without line end still counts, and a NUL byte ends the text. CRs before a CR LF belong to
// that line end (CR CR LF, which some tools write, is one line end, not an empty line).
Lines parseLines(std::string_view bytes);

// Where the line end starting at `at` (a CR or an LF) stops: past an LF, past CRs and the LF
// they lead to, or past a lone CR.
inline std::size_t lineEndAfter(std::string_view bytes, std::size_t at)
{
    if (bytes[at] == '\r') {
        std::size_t crs = at + 1;
        while (crs < bytes.size() && bytes[crs] == '\r')
            ++crs;
        if (crs < bytes.size() && bytes[crs] == '\n')
            return crs + 1;
    }
    return at + 1;
}

// CR LF after every line, the last one included.
std::string joinLines(const Lines& lines);

// Whether the bytes are exactly what joinLines() writes for their lines: CR LF after every
// line and no other line end, no NUL. Lines added at the end of such a file leave it so.
bool joinedAsWritten(std::string_view bytes);

} // namespace talvir
