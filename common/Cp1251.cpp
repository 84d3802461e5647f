/*
 * Converts between Windows-1251 bytes and UTF-8, and maps letter case within that code page. Bytes
 * below 0x80 are ASCII, 0xC0..0xFF form the contiguous range U+0410..U+044F, and 0x80..0xBF are
 * looked up in kHigh. byteFor inverts the same rule, so both directions agree on every assigned
 * byte. The _cp literal uses fromUtf8 to turn UTF-8 source text into code-page bytes.
 */
#include "common/Cp1251.h"

#include <array>

namespace talvir::cp1251 {
namespace {

// Unicode code points of bytes 0x80..0xFF; 0 marks the one unassigned byte.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Every byte first maps to itself, so digits, punctuation and unpaired bytes pass through
// unchanged; each pair call then links a small and a capital byte in both directions.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    constexpr CaseTables()
    {
        for (int i = 0; i < 256; ++i) {
            upper[i] = static_cast<unsigned char>(i);
            lower[i] = static_cast<unsigned char>(i);
        }
        auto pair = [this](int small, int capital) {
            upper[small] = static_cast<unsigned char>(capital);
            lower[capital] = static_cast<unsigned char>(small);
        };
        for (int c = 'a'; c <= 'z'; ++c)
            pair(c, c - 32);
        // In this range each capital sits 32 below its small letter, for example 0xE0 and 0xC0, as
        // in ASCII.
        for (int c = 0xE0; c <= 0xFF; ++c)
            pair(c, c - 32);
        // The Cyrillic letters outside the main block, as the ANSI code page pairs them.
        pair(0xB8, 0xA8); // ё Ё
        pair(0x90, 0x80); // ђ Ђ
        pair(0x83, 0x81); // ѓ Ѓ
        pair(0x9A, 0x8A); // љ Љ
        pair(0x9C, 0x8C); // њ Њ
        pair(0x9D, 0x8D); // ќ Ќ
        pair(0x9E, 0x8E); // ћ Ћ
        pair(0x9F, 0x8F); // џ Џ
        pair(0xA2, 0xA1); // ў Ў
        pair(0xBC, 0xA3); // ј Ј
        pair(0xB4, 0xA5); // ґ Ґ
        pair(0xBA, 0xAA); // є Є
        pair(0xBF, 0xAF); // ї Ї
        pair(0xB3, 0xB2); // і І
        pair(0xBE, 0xBD); // ѕ Ѕ
    }
};

constexpr CaseTables kCase;

// Writes at most three bytes, which covers every value toUtf8 passes in. Example: 0x0415 gives
// 0xD0 then 0x95.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Searches kHigh linearly when the code point is neither ASCII nor in the main block. Example:
// U+2116 sits at index 0x39, so it gives byte 0xB9.
std::optional<unsigned char> byteFor(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<unsigned char>(cp - 0x0410 + 0xC0);
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

} // namespace

char toUpper(char c)
{
    return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]);
}
char toLower(char c)
{
    return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]);
}

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = toUpper(c);
    return out;
}

// Only the main small block and 0xB8 count; other small letters paired in kCase, such as 0xBF,
// give false here and pass unchanged through capitalOfRussian.
bool isLowerRussian(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0xE0 || b == 0xB8;
}

char capitalOfRussian(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0xE0)
        return static_cast<char>(b - 32);
    if (b == 0xB8)
        return static_cast<char>(0xA8);
    return c;
}

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b >= 0xC0)
            appendUtf8(out, 0x0410 + (b - 0xC0));
        else
            appendUtf8(out, kHigh[b - 0x80] ? kHigh[b - 0x80] : 0xFFFD);
    }
    return out;
}

bool representable(char32_t cp)
{
    return byteFor(cp).has_value();
}

// Fails the whole string on a bad lead byte, a truncated or broken sequence, or any character the
// page lacks. Example: D0 95 decodes to (0x10<<6)|0x15 = 0x415, which becomes 0xC5.
std::optional<std::string> fromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            return std::nullopt;
        }
        if (i + len > utf8.size())
            return std::nullopt;
        for (size_t k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(utf8[i + k]);
            if ((cont & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (cont & 0x3F);
        }
        const auto byte = byteFor(cp);
        if (!byte)
            return std::nullopt;
        out += static_cast<char>(*byte);
        i += len;
    }
    return out;
}

} // namespace talvir::cp1251

namespace talvir::literals {

// When conversion fails, the literal's own UTF-8 bytes are returned unchanged instead of reporting
// an error.
std::string operator""_cp(const char* utf8, std::size_t size)
{
    auto converted = cp1251::fromUtf8(std::string_view(utf8, size));
    return converted ? *converted : std::string(utf8, size);
}

} // namespace talvir::literals
