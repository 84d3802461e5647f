/*
 * Tests the parsing of setting texts: toInt for decimal and hexadecimal 32-bit integers,
 * recogniseStyle for the bracketed font-style list, and readSwitch for the Yes and No switches.
 */
#include "common/Error.h"
#include "settings/SettingsList.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace talvir::settings {
namespace {

struct IntCase {
    const char* text;
    std::int32_t value;
};

class ValuesToIntAccepts : public ::testing::TestWithParam<IntCase> {};
TEST_P(ValuesToIntAccepts, Value)
{
    EXPECT_EQ(toInt(GetParam().text), GetParam().value);
}
// Leading blanks and a sign are accepted, and $, x or 0x in either case mark hexadecimal. Hex
// values wrap into 32 bits, so $FFFFFFFF gives -1 while decimal 2147483648 is refused.
INSTANTIATE_TEST_SUITE_P(Settings, ValuesToIntAccepts,
                         ::testing::Values(IntCase{"12632256", 12632256}, IntCase{"0", 0},
                                           IntCase{"  8", 8}, IntCase{"+8", 8}, IntCase{"-8", -8},
                                           IntCase{"$FF", 255}, IntCase{"xff", 255},
                                           IntCase{"0x10", 16}, IntCase{"0XC0C0C0", 12632256},
                                           IntCase{"-$10", -16}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"$FFFFFFFF", -1}),
                         test::CaseName());

class ValuesToIntRefuses : public ::testing::TestWithParam<const char*> {};
TEST_P(ValuesToIntRefuses, WithTheValueInTheMessage)
{
    try {
        toInt(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + std::string(GetParam()) + "' is not a valid integer value");
    }
}
// Trailing characters, a trailing blank, a bare prefix or sign, a doubled sign, a fraction and
// values beyond 32 bits are all refused, and the message quotes the text as given.
INSTANTIATE_TEST_SUITE_P(Settings, ValuesToIntRefuses,
                         ::testing::Values("", " ", "8pt", "8 ", "abc", "$", "0x", "+", "1.5",
                                           "2147483648", "$1FFFFFFFF", "--1", "\xcf\xff\xf2\xfc"),
                         test::CaseName());

TEST(ValuesStyleRecognition, FourTextsInAnyCaseOthersKeepTheStyle)
{
    // Only these list forms are known, in any letter case: empty, bold, italic, and bold then
    // italic. Another name, or a blank after the comma, gives no style at all.
    EXPECT_EQ(recogniseStyle("[]"), FontStyle{});
    EXPECT_EQ(recogniseStyle("[fsbold]"), (FontStyle{true, false}));
    EXPECT_EQ(recogniseStyle("[FSITALIC]"), (FontStyle{false, true}));
    EXPECT_EQ(recogniseStyle("[fsBold,fsItalic]"), (FontStyle{true, true}));
    EXPECT_FALSE(recogniseStyle("[fsUnderLine]"));
    EXPECT_FALSE(recogniseStyle("[fsBold, fsItalic]"));
    EXPECT_FALSE(recogniseStyle(""));
}

TEST(ValuesSwitch, ComparedAfterUpperCasingOnly)
{
    // Yes and No match in any case. Nothing is trimmed, so a leading blank or an empty text is
    // Other.
    EXPECT_EQ(readSwitch("yes"), Switch::Yes);
    EXPECT_EQ(readSwitch("No"), Switch::No);
    EXPECT_EQ(readSwitch(" Yes"), Switch::Other);
    EXPECT_EQ(readSwitch(""), Switch::Other);
}

} // namespace
} // namespace talvir::settings
