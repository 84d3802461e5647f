#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvir::settings {

// Rows of Config.ini that the chat program reads by number.
namespace row {
inline constexpr int VisualEffect = 3;
inline constexpr int SoundEffect = 4;
inline constexpr int ColourMain = 7;
inline constexpr int ColourOutput = 8;
inline constexpr int ColourInput = 9;
inline constexpr int ColourSpeak = 12;
inline constexpr int ColourCancel = 13;
inline constexpr int ColourEnRus = 14;
inline constexpr int ColourUser = 15;
inline constexpr int ColourCpu = 16;
inline constexpr int ColourMyString = 17;
inline constexpr int Font1 = 19;
inline constexpr int Style1 = 20;
inline constexpr int Size1 = 21;
inline constexpr int Font2 = 23;
inline constexpr int Style2 = 24;
inline constexpr int Size2 = 25;
inline constexpr int Font3 = 27;
inline constexpr int Style3 = 28;
inline constexpr int Size3 = 29;
inline constexpr int Adres = 31;
inline constexpr int Count = 31;
} // namespace row

// Whole number as the settings write colours and sizes: leading blanks skipped, a sign
// accepted, hexadecimal after "$", "x" or "0x"; anything else, the empty text included,
// throws "'<text>' is not a valid integer value". Values beyond 32 bits are refused too.
std::int32_t toInt(std::string_view text);

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool operator==(const FontStyle&) const = default;
};

// "[]", "[fsItalic]", "[fsBold]", "[fsBold,fsItalic]" in any letter case; anything else,
// "[fsUnderLine]" included, gives no style, so the caller keeps the one it has.
std::optional<FontStyle> recogniseStyle(std::string_view text);

// A switch reads "YES" or "NO" after upper-casing; anything else is neither.
enum class Switch { Yes, No, Other };
Switch readSwitch(std::string_view value);

// 0x00BBGGRR, as the settings store colours.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};
inline Rgb toRgb(std::int32_t colour)
{
    return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
}
inline std::int32_t fromRgb(Rgb rgb)
{
    return rgb.red | (rgb.green << 8) | (rgb.blue << 16);
}

} // namespace talvir::settings
