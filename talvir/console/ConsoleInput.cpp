/*
 * Checks one typed console line and converts it from UTF-8 to Windows-1251 bytes, or gives back a
 * refusal instead. The checks run in order: decoding each code point, rejecting control
 * characters, then rejecting characters outside Windows-1251. After that come conversion, the
 * reserved bytes and the length. The first failure wins and leaves the phrase empty.
 */
#include "talvir/console/ConsoleInput.h"

#include "common/Cp1251.h"
#include "talvir/dialogue/ReservedGuard.h"

#include <cstdio>
#include <optional>

namespace talvir::console {
namespace {

// The next code point of a UTF-8 text, advancing pos; nullopt for a malformed sequence
// (a stray continuation byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::optional<char32_t> nextCodePoint(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    // A lead byte that promises more bytes than remain means a cut sequence.
    if (pos + length > text.size())
        return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length: C0 80 decodes to 0, which is below 0x80, so it is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return cp;
}

std::string codePointName(char32_t cp)
{
    char name[16];
    // %04X pads to at least four digits, so a tab reads U+0009.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    return name;
}

ConsoleLine refuse(std::string why)
{
    // The phrase is empty, so a refused line is never said.
    return {std::string(), std::move(why) + "; nothing was said"};
}

} // namespace

ConsoleLine takeConsoleLine(std::string_view utf8)
{
    // Only one trailing CR is dropped; a CR anywhere else is refused as a control character.
    if (!utf8.empty() && utf8.back() == '\r')
        utf8.remove_suffix(1);
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t start = pos;
        const auto cp = nextCodePoint(utf8, pos);
        if (!cp)
            return refuse("the line is not UTF-8 text");
        if (*cp < 0x20 || *cp == 0x7F)
            return refuse("the line holds the control character " + codePointName(*cp));
        if (!cp1251::representable(*cp))
            return refuse("\"" + std::string(utf8.substr(start, pos - start)) + "\" (" +
                          codePointName(*cp) +
                          ") cannot be written in Windows-1251, the encoding of Talvir's files");
    }
    // Every character has its byte now.
    std::string phrase = *cp1251::fromUtf8(utf8);
    // Checked on the converted bytes, one per character.
    for (char c : phrase)
        if (ReservedGuard::isReserved(c))
            return refuse("\"" + std::string(1, c) +
                          "\" is reserved: it structures the knowledge base");
    // Counted in Windows-1251 bytes, one per character, so 255 Cyrillic letters pass although they
    // take 510 UTF-8 bytes.
    if (phrase.size() > kLongestPhrase)
        return refuse("the phrase is longer than " + std::to_string(kLongestPhrase) +
                      " characters");
    return {std::move(phrase), std::string()};
}

} // namespace talvir::console
