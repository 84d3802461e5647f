#pragma once

#include <optional>
#include <string>
#include <string_view>

// Windows-1251 text held as bytes, the way every file of the program stores it.
namespace talvir::cp1251 {

char toUpper(char c);
char toLower(char c);
std::string upper(std::string_view text);

bool isLowerRussian(char c);   // а..я and ё
char capitalOfRussian(char c); // а..я -> А..Я, ё -> Ё

// Conversion at the widget boundary. Bytes without a character (0x98) become U+FFFD.
std::string toUtf8(std::string_view bytes);
// Empty optional when the text holds a character the code page cannot represent.
std::optional<std::string> fromUtf8(std::string_view utf8);
bool representable(char32_t codePoint);

} // namespace talvir::cp1251

namespace talvir::literals {
// "текст"_cp: a UTF-8 literal of the source as Windows-1251 bytes.
std::string operator""_cp(const char* utf8, std::size_t size);
} // namespace talvir::literals
