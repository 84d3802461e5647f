/*
 * Builds stable test names by transliteration. Each character is decoded as ASCII, as a two-byte
 * UTF-8 sequence or as a single Windows-1251 byte. Russian letters become Latin from a table, and
 * other characters that are not letters or digits become separators.
 */
#include "support/CaseNames.h"

#include <array>
#include <cctype>

namespace talvir::test {
namespace {

// а … я, then ё.
constexpr std::array<const char*, 33> kLatin = {
    "a", "b", "v", "g", "d",  "e",  "zh", "z",  "i",    "y", "k", "l", "m", "n",  "o",  "p", "r",
    "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "",  "e", "yu", "ya", "yo"};

// Index into kLatin and whether the letter is a capital; -1 when the code point is not a
// Russian letter.
int russianLetter(char32_t cp, bool& capital)
{
    capital = false;
    if (cp >= 0x410 && cp <= 0x42F) {
        capital = true;
        return static_cast<int>(cp - 0x410);
    }
    if (cp >= 0x430 && cp <= 0x44F)
        return static_cast<int>(cp - 0x430);
    // ё and Ё lie outside the two contiguous ranges, so they take the table's last slot, index 32.
    if (cp == 0x401 || cp == 0x451) {
        capital = cp == 0x401;
        return 32;
    }
    return -1;
}

char32_t fromWindows1251(unsigned char b)
{
    // Any other byte maps to 0, which later becomes a separator.
    if (b >= 0xC0)
        return 0x410 + (b - 0xC0);
    if (b == 0xA8)
        return 0x401;
    if (b == 0xB8)
        return 0x451;
    return 0;
}

} // namespace

std::string caseNameFrom(std::string_view text)
{
    std::string out;
    auto separate = [&out] {
        if (!out.empty() && out.back() != '_')
            out += '_';
    };
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0;
        size_t used = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Example: bytes D0 9F give (0x10 << 6) | 0x1F = 0x41F, a capital at index 15.
            cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            used = 2;
        } else {
            cp = fromWindows1251(b);
        }
        i += used;
        bool capital = false;
        if (cp < 0x80 && std::isalnum(static_cast<int>(cp))) {
            out += static_cast<char>(cp);
        } else if (const int letter = russianLetter(cp, capital); letter >= 0) {
            std::string latin = kLatin[static_cast<size_t>(letter)];
            // Only the first Latin letter is raised, and letters whose table entry is empty add
            // nothing.
            if (capital && !latin.empty())
                latin[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(latin[0])));
            out += latin;
        } else {
            // A run of several non-letters still adds a single "_" because separate checks the
            // last character.
            separate();
        }
    }
    while (!out.empty() && out.front() == '_')
        out.erase(out.begin());
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    // Text with no letters or digits, such as "---", gets the name "empty".
    return out.empty() ? std::string("empty") : out;
}

} // namespace talvir::test
