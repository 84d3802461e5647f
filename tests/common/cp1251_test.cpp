/*
 * Checks the cp1251 conversions against the system's iconv converter, which serves as the
 * reference. Each nonzero byte must convert to the same UTF-8 as iconv gives and, except 0x98,
 * convert back to itself. Further tests show fromUtf8 returning no value for characters outside
 * the code page and for broken UTF-8. Upper- and lower-casing are shown to cover Latin and
 * Cyrillic letters while leaving other signs alone.
 */
#include "common/Cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace talvir {
namespace {

// The system's own converter is the reference for the code page.
class SystemConverter {
public:
    SystemConverter() : m_cd(::iconv_open("UTF-8", "CP1251")) {}
    ~SystemConverter()
    {
        if (opened())
            ::iconv_close(m_cd);
    }
    SystemConverter(const SystemConverter&) = delete;
    SystemConverter& operator=(const SystemConverter&) = delete;

    // iconv_open reports failure as (iconv_t)-1, so that value means there is no converter to
    // close or use.
    bool opened() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // One byte in UTF-8; U+FFFD for a byte the code page leaves undefined.
    std::string toUtf8(unsigned char byte)
    {
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* pin = in;
        char* pout = out;
        size_t inLeft = 1, outLeft = sizeof out;
        if (::iconv(m_cd, &pin, &inLeft, &pout, &outLeft) == static_cast<size_t>(-1))
            return "\xEF\xBF\xBD";
        // iconv has moved pout past the bytes it wrote, so the range from out to pout is the whole
        // UTF-8 sequence for the byte.
        return std::string(out, pout);
    }

private:
    iconv_t m_cd;
};

TEST(Cp1251, EveryByteConvertsAsTheSystemConverterDoesAndBack)
{
    SystemConverter system;
    ASSERT_TRUE(system.opened()) << "the system has no CP1251 converter to compare with";
    // Byte 0 is left out, and 0x98 is checked one way only, from byte to UTF-8.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = cp1251::toUtf8(byte);
        EXPECT_EQ(utf8, system.toUtf8(static_cast<unsigned char>(b))) << "byte " << b;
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
        // Only bytes that upper-casing changes count as letters here; the other bytes rely on the
        // expectations above.
        if (cp1251::toUpper(c) != c) {
            EXPECT_EQ(cp1251::toLower(cp1251::toUpper(c)), c) << b;
        }
    }
}

} // namespace
} // namespace talvir
