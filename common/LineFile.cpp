/*
 * Converts between file bytes and line vectors. parseLines splits the bytes at each line end,
 * using lineEndAfter to skip the whole line end. joinLines writes every line followed by CR LF.
 * joinedAsWritten checks whether the bytes already have exactly the shape joinLines produces.
 */
#include "common/LineFile.h"

namespace talvir {

Lines parseLines(std::string_view bytes)
{
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    Lines lines;
    size_t start = 0;
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // The whole line end is skipped at once, so "a\r\r\nb" gives "a" and "b": the CRs and
            // LF from index 1 through 3 are consumed and the next line starts at 4.
            i = lineEndAfter(bytes, i);
            start = i;
        } else {
            ++i;
        }
    }
    // A trailing line end leaves start equal to n, so it adds no empty last line.
    if (start < n)
        lines.emplace_back(bytes.substr(start));
    return lines;
}

std::string joinLines(const Lines& lines)
{
    size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

bool joinedAsWritten(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0' || c == '\n')
            return false;
        if (c == '\r') {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '\n')
                return false;
            ++i;
        }
    }
    // Empty input passes, matching what joinLines writes for no lines.
    return bytes.empty() || bytes.ends_with("\r\n");
}

} // namespace talvir
