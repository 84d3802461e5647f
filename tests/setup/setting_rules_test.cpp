/*
 * Table-driven checks of the setup tool's pure rules. They cover which config key a colour button
 * writes for the text in its list, how a colour becomes its stored decimal, and which font style
 * sets have a text. They also cover how a font part maps to a key and value, and how Yes/No
 * switches are read and written.
 */
#include "setup/SettingRules.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

struct ColourCase {
    ColourButton button;
    const char* listText;
    const char* key; // nullptr: no key
};

class SettingRulesColourKeys : public ::testing::TestWithParam<ColourCase> {};
// A null expected key means colourKey must return nullopt for that button and text.
TEST_P(SettingRulesColourKeys, FollowTheButtonAndItsListTextExactly)
{
    const auto& c = GetParam();
    const auto key = colourKey(c.button, c.listText);
    if (c.key)
        EXPECT_EQ(key, std::optional<std::string>(c.key));
    else
        EXPECT_EQ(key, std::nullopt);
}
// Matching is exact: a change of case, a trailing space, a missing space or an empty text gives no
// key, and the key keeps the list's spelling "Cansel" while "Cancel" is refused.
INSTANTIATE_TEST_SUITE_P(
    Setup, SettingRulesColourKeys,
    ::testing::Values(
        // The background buttons have no list: whatever text is around, the key is fixed.
        ColourCase{ColourButton::MainBackground, "", "Colour main background"},
        ColourCase{ColourButton::PaneBackground, "User", "Colour background fields output Strings"},
        ColourCase{ColourButton::InputBackground, "", "Colour background fields input Strings"},
        ColourCase{ColourButton::ButtonCaption, "To speak",
                   "Colour fonts push buttons on panels \"To speak\""},
        ColourCase{ColourButton::ButtonCaption, "Cansel",
                   "Colour fonts push buttons on panels \"Cansel\""},
        ColourCase{ColourButton::ButtonCaption, "En/Rus",
                   "Colour fonts push buttons on panels \"En/Rus\""},
        ColourCase{ColourButton::LineColour, "User", "Colour Strings \"User\""},
        ColourCase{ColourButton::LineColour, "Cpu", "Colour Strings \"Cpu\""},
        ColourCase{ColourButton::LineColour, "My String", "Colour Strings \"My String\""},
        ColourCase{ColourButton::ButtonCaption, "to speak", nullptr},
        ColourCase{ColourButton::ButtonCaption, "Cancel", nullptr},
        ColourCase{ColourButton::ButtonCaption, "User", nullptr},
        ColourCase{ColourButton::LineColour, "user", nullptr},
        ColourCase{ColourButton::LineColour, "User ", nullptr},
        ColourCase{ColourButton::LineColour, "MyString", nullptr},
        ColourCase{ColourButton::LineColour, "", nullptr}),
    talvir::test::CaseName());

TEST(SettingRulesColourValue, IsTheDecimalOfBlueGreenRed)
{
    // Worked example for (1, 2, 3): 3 × 65536 + 2 × 256 + 1 = 197121, so red is the lowest byte
    // and blue the highest.
    EXPECT_EQ(colourValue(192, 192, 192), "12632256");
    EXPECT_EQ(colourValue(0, 0, 0), "0");
    EXPECT_EQ(colourValue(1, 2, 3), "197121");
    EXPECT_EQ(colourValue(255, 0, 0), "255");
    EXPECT_EQ(colourValue(0, 0, 255), "16711680");
}

struct StyleCase {
    bool bold, italic, underline, strikeOut;
    const char* text; // nullptr: no style text
};

class SettingRulesStyleTexts : public ::testing::TestWithParam<StyleCase> {};
TEST_P(SettingRulesStyleTexts, OnlyTheFiveSetsHaveAText)
{
    const auto& c = GetParam();
    // Built positionally as face, size and then the four style flags in the order of the case
    // struct.
    ChosenFont font{"Arial", 8, c.bold, c.italic, c.underline, c.strikeOut};
    const auto text = styleText(font);
    if (c.text)
        EXPECT_EQ(text, std::optional<std::string>(c.text));
    else
        EXPECT_EQ(text, std::nullopt);
}
// Only no style, bold, italic or underline alone, and bold with italic have a text; the tested
// sets with strike-out, or with underline joined to another style, have none.
INSTANTIATE_TEST_SUITE_P(Setup, SettingRulesStyleTexts,
                         ::testing::Values(StyleCase{false, false, false, false, "[]"},
                                           StyleCase{true, false, false, false, "[fsBold]"},
                                           StyleCase{false, true, false, false, "[fsItalic]"},
                                           StyleCase{false, false, true, false, "[fsUnderLine]"},
                                           StyleCase{true, true, false, false, "[fsBold,fsItalic]"},
                                           StyleCase{true, false, true, false, nullptr},
                                           StyleCase{false, true, true, false, nullptr},
                                           StyleCase{true, true, true, false, nullptr},
                                           StyleCase{false, false, false, true, nullptr},
                                           StyleCase{true, false, false, true, nullptr}),
                         talvir::test::CaseName());

TEST(SettingRulesFontSetting, EmptyFaceSetsNoKeySoNoRowIsRemoved)
{
    // An empty face writes no Font key at all, so the existing row is left in place, while the
    // size part still yields its key and value.
    EXPECT_EQ(fontSetting("User", "Font", ChosenFont{"", 8}), std::nullopt);
    EXPECT_EQ(fontSetting("User", "Size", ChosenFont{"", 8}), (KeyValue{"Size 1", "8"}));
}

TEST(SettingRulesSwitches, CheckedExactlyForYesInAnyCase)
{
    // Matching ignores case but not surrounding spaces, and switchValue writes the capitalised
    // form.
    EXPECT_TRUE(switchChecked("Yes"));
    EXPECT_TRUE(switchChecked("yES"));
    EXPECT_FALSE(switchChecked(" Yes"));
    EXPECT_FALSE(switchChecked("No"));
    EXPECT_FALSE(switchChecked(""));
    EXPECT_EQ(switchValue(true), "Yes");
    EXPECT_EQ(switchValue(false), "No");
}

} // namespace
} // namespace setup
