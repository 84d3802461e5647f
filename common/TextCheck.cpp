/*
 * Detects bytes that a Windows-1251 text file must not hold before it is rewritten: a NUL byte,
 * the byte 0x98, or content that reads as valid UTF-8 with a Cyrillic letter or a UTF-8 signature.
 * findDamage checks a whole buffer and reports the first finding with its offset and line.
 * SoundnessScan reaches the same verdict over pieces fed one at a time. refuseDamaged turns a
 * finding into a TalvirError that carries a short message and a longer detail.
 */
#include "common/TextCheck.h"

#include "common/Error.h"
#include "common/LineFile.h"

#include <cstdint>
#include <cstring>

namespace talvir {
namespace {

std::size_t lineOf(std::string_view bytes, std::size_t offset)
{
    // Lines count from 1, and lineEndAfter decides where the line after a '\n' or '\r' begins.
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset;) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            ++line;
            i = lineEndAfter(bytes, i);
        } else {
            ++i;
        }
    }
    return line;
}

// The offset of the first Cyrillic letter when the bytes are valid UTF-8 and hold one (or
// start with the UTF-8 signature); nullopt otherwise.
std::optional<std::size_t> firstUtf8Cyrillic(std::string_view bytes, bool& valid);

std::optional<std::size_t> utf8Cyrillic(std::string_view bytes)
{
    // A UTF-8 signature at the start is enough on its own, and the damage is reported at offset 0.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return 0;
    bool valid = true;
    const auto first = firstUtf8Cyrillic(bytes, valid);
    // A Cyrillic letter found before an invalid sequence still yields nullopt, because invalid
    // UTF-8 anywhere means the bytes are taken for Windows-1251.
    return valid ? first : std::nullopt;
}

// The first Cyrillic letter of bytes read as UTF-8; `valid` false when they are no UTF-8.
std::optional<std::size_t> firstUtf8Cyrillic(std::string_view bytes, bool& valid)
{
    valid = false;
    std::optional<std::size_t> first;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Plain ASCII runs, eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            // Any byte with its top bit set stops the fast path, and that word is then walked byte
            // by byte.
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and bytes from 0xF5
        // up start no sequence, so both fall to the invalid branch.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            cp = b & 0x07;
        } else {
            return first;
        }
        if (i + length > n)
            return first;
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return first;
            // Example: 0xD0 0x90 gives 0xD0 & 0x1F = 0x10, then (0x10 << 6) | (0x90 & 0x3F) =
            // 0x410, which lies inside the Cyrillic range 0x400 to 0x4FF.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return first;
        // Only the first letter's offset is kept, but the scan runs on to the end, since a later
        // invalid byte still makes the whole input something other than UTF-8.
        if (!first && cp >= 0x0400 && cp <= 0x04FF)
            first = i;
        i += length;
    }
    valid = true;
    return first;
}

std::string describe(std::string_view name, const TextDamage& d, std::string& detail)
{
    const std::string where =
        "line " + std::to_string(d.line) + ", byte " + std::to_string(d.offset + 1);
    const std::string file(name);
    switch (d.kind) {
    case TextDamage::Kind::NulByte:
        detail = "Talvir reads this file only up to that byte and does not write to it, so that "
                 "nothing after the byte is lost. Remove the NUL byte (or restore the file from "
                 "a copy) and Talvir writes to it again.";
        return file + " is damaged: it holds a NUL byte (" + where + ")";
    case TextDamage::Kind::Utf8:
        detail = "Talvir's files are Windows-1251 text. It does not write to this file, so that "
                 "the file does not end up in two encodings. Convert it once, for example with "
                 "iconv -f UTF-8 -t CP1251 (the README shows how).";
        return file + " is not Windows-1251 text: it is UTF-8 (" + where + ")";
    case TextDamage::Kind::UndefinedByte:
        detail = "Windows-1251 does not define the byte 0x98, so the file is not Windows-1251 "
                 "text. Talvir does not write to it until the byte is removed.";
        return file + " is not Windows-1251 text: it holds the byte 0x98 (" + where + ")";
    }
    return file;
}

} // namespace

std::optional<TextDamage> findDamage(std::string_view bytes)
{
    // The order decides what is reported: a NUL wins over UTF-8, and UTF-8 wins over 0x98,
    // wherever each one lies.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        return TextDamage{TextDamage::Kind::NulByte, nul, lineOf(bytes, nul)};
    if (const auto at = utf8Cyrillic(bytes))
        return TextDamage{TextDamage::Kind::Utf8, *at, lineOf(bytes, *at)};
    if (const auto undefined = bytes.find('\x98'); undefined != std::string_view::npos)
        return TextDamage{TextDamage::Kind::UndefinedByte, undefined, lineOf(bytes, undefined)};
    return std::nullopt;
}

void SoundnessScan::feed(std::string_view piece)
{
    // The signature counts only at the start of the first non-empty piece; an empty piece leaves
    // m_first set.
    if (m_first && piece.starts_with("\xEF\xBB\xBF"))
        m_unfit = true;
    if (!piece.empty())
        m_first = false;
    if (piece.find('\0') != std::string_view::npos || piece.find('\x98') != std::string_view::npos)
        m_unfit = true;
    // Pieces end at line ends, so no character of UTF-8 runs from one into the next.
    if (m_validUtf8 && !m_unfit) {
        bool valid = true;
        if (firstUtf8Cyrillic(piece, valid))
            m_cyrillic = true;
        // Once a piece is invalid UTF-8, m_validUtf8 stays false and later pieces are not scanned;
        // after m_unfit is set, no piece is scanned either.
        m_validUtf8 = valid;
    }
}

void refuseDamaged(std::string_view name, const TextDamage& damage)
{
    std::string detail;
    std::string message = describe(name, damage, detail);
    throw TalvirError(message, std::move(detail));
}

void requireRewritable(std::string_view bytes, std::string_view name)
{
    if (const auto damage = findDamage(bytes))
        refuseDamaged(name, *damage);
}

} // namespace talvir
