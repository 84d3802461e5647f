/*
 * Parses Config.ini values: whole numbers in decimal or hexadecimal, font styles, and yes/no
 * switches. Styles and switches are compared after cp1251 upper-casing.
 */
#include "settings/Values.h"

#include "common/Cp1251.h"
#include "common/Error.h"

#include <limits>

namespace talvir::settings {

std::int32_t toInt(std::string_view text)
{
    const std::string_view original = text;
    size_t i = 0;
    // Only spaces and tabs are skipped, and only in front. A trailing blank is not a digit and
    // throws.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // "$1F", "x1F" and "0x1F" all give base 16. "0" alone stays decimal, since the 0x test needs
    // two characters.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Nothing left after the sign and prefix, as in "", "-" or "$", throws.
    if (i >= text.size())
        throw TalvirError::notAnInteger(original);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            throw TalvirError::notAnInteger(original);
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit value never overflows.
        if (value > 0xFFFFFFFFull)
            throw TalvirError::notAnInteger(original);
    }
    if (base == 10) {
        // "-2147483648" passes with limit 0x80000000, while "2147483648" throws.
        const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
        if (value > limit)
            throw TalvirError::notAnInteger(original);
        return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                        : static_cast<std::int32_t>(value);
    }
    // A hexadecimal number fills the 32 bits as written.
    const auto bits = static_cast<std::uint32_t>(value);
    const auto result = static_cast<std::int32_t>(bits);
    // Example: "$FFFFFFFF" gives bits 0xFFFFFFFF, that is -1, and "-$1" gives 0u-1, also -1.
    return negative ? static_cast<std::int32_t>(0u - bits) : result;
}

std::optional<FontStyle> recogniseStyle(std::string_view text)
{
    const std::string value = cp1251::upper(text);
    // The match is exact after upper-casing: inner spaces, as in "[fsBold, fsItalic]", give
    // nullopt.
    if (value == "[]")
        return FontStyle{};
    if (value == "[FSITALIC]")
        return FontStyle{false, true};
    if (value == "[FSBOLD]")
        return FontStyle{true, false};
    if (value == "[FSBOLD,FSITALIC]")
        return FontStyle{true, true};
    return std::nullopt;
}

Switch readSwitch(std::string_view value)
{
    const std::string v = cp1251::upper(value);
    if (v == "YES")
        return Switch::Yes;
    if (v == "NO")
        return Switch::No;
    return Switch::Other;
}

} // namespace talvir::settings
