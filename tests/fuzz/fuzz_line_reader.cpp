// The line reader and the check that decides whether a file may be rewritten.
#include "FuzzCheck.h"
#include "common/LineFile.h"
#include "common/TextCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace talvir;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Lines lines = parseLines(bytes);
    for (const auto& line : lines)
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    // What is written reads back the same, and writing it again changes nothing.
    const std::string written = joinLines(lines);
    FUZZ_CHECK(parseLines(written) == lines);
    FUZZ_CHECK(joinLines(parseLines(written)) == written);

    // A file may be rewritten only when reading it dropped nothing: no NUL byte.
    const auto damage = findDamage(bytes);
    const bool hasNul = bytes.find('\0') != std::string_view::npos;
    FUZZ_CHECK(hasNul == (damage && damage->kind == TextDamage::Kind::NulByte));
    if (damage) {
        FUZZ_CHECK(damage->offset < bytes.size());
        FUZZ_CHECK(damage->line >= 1 && damage->line <= lines.size() + 1);
    } else {
        // Sound text loses nothing but its line ends.
        std::size_t kept = 0;
        for (const auto& line : lines)
            kept += line.size();
        std::size_t text = 0;
        for (char c : bytes)
            text += (c != '\r' && c != '\n') ? 1 : 0;
        FUZZ_CHECK(kept == text);
    }
    return 0;
}
