#include "common/Cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace talvir {
namespace {

// The system's own converter is the reference for the code page.
std::string iconvToUtf8(unsigned char byte)
{
    iconv_t cd = ::iconv_open("UTF-8", "CP1251");
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t r = ::iconv(cd, &pin, &inLeft, &pout, &outLeft);
    ::iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return "\xEF\xBF\xBD";
    return std::string(out, pout);
}

TEST(Cp1251, EveryByteConvertsAsTheSystemConverterDoesAndBack)
{
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = cp1251::toUtf8(byte);
        EXPECT_EQ(utf8, iconvToUtf8(static_cast<unsigned char>(b))) << "byte " << b;
        if (b != 0x98) {
            EXPECT_EQ(cp1251::fromUtf8(utf8), byte) << "byte " << b;
        }
    }
}

TEST(Cp1251, CharactersOutsideTheCodePageAreRefused)
{
    EXPECT_FALSE(cp1251::fromUtf8("日本").has_value());
    EXPECT_FALSE(cp1251::fromUtf8("ą").has_value());
    EXPECT_FALSE(cp1251::fromUtf8("\xFF").has_value()); // broken UTF-8
    EXPECT_EQ(cp1251::fromUtf8("Ёж №5"), std::string("\xA8\xE6 \xB9"
                                                     "5"));
}

TEST(Cp1251, UpperCasingCoversLatinAndEveryCyrillicLetter)
{
    using namespace talvir::literals;
    EXPECT_EQ(cp1251::upper("привет, world! ёж"_cp), "ПРИВЕТ, WORLD! ЁЖ"_cp);
    EXPECT_EQ(cp1251::upper("ђѓљњќћџўјґєїіѕ"_cp), "ЂЃЉЊЌЋЏЎЈҐЄЇІЅ"_cp);
    EXPECT_EQ(cp1251::upper("«№1»"_cp), "«№1»"_cp);
    // Upper and lower are inverse on letters.
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        if (cp1251::toUpper(c) != c) {
            EXPECT_EQ(cp1251::toLower(cp1251::toUpper(c)), c) << b;
        }
    }
}

} // namespace
} // namespace talvir
