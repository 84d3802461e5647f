/*
 * Tests VirtualKeyboard: letters typed through typeLetter follow its Caps Lock state, while the
 * static typeSign and backspace take none from it. The caption shows the Caps Lock state,
 * letters() lists the alphabet that kFirstRowLetters splits into rows, and keys() enables the edit
 * keys from the line and the completion key from whether the main window offers a suggestion.
 */
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/input_aids/VirtualKeyboard.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

TEST(VirtualKeyboard, LettersFollowCapsLockAndSignsDoNot)
{
    VirtualKeyboard k;
    EXPECT_EQ(u(k.capsLockCaption()), "Caps Lock [не нажат]");
    std::string line;
    for (const char* letter : {"п", "р", "и"})
        line = k.typeLetter(line, w(letter)[0]);
    EXPECT_EQ(u(line), "при");
    EXPECT_EQ(u(k.toggleCapsLock()), "Caps Lock [нажат]");
    for (const char* letter : {"п", "р", "и", "ё"})
        line = k.typeLetter(line, w(letter)[0]);
    // typeSign is static, so Caps Lock cannot reach it and '&' and the space go in as given.
    line = VirtualKeyboard::typeSign(line, '&');
    line = VirtualKeyboard::typeSign(line, ' ');
    EXPECT_EQ(u(line), "приПРИЁ& ");
    EXPECT_EQ(u(k.toggleCapsLock()), "Caps Lock [не нажат]");
    EXPECT_FALSE(k.capsLock());
}

TEST(VirtualKeyboard, TheLetterKeysAreTheThirtyThreeLettersInAlphabeticalOrder)
{
    EXPECT_EQ(u(VirtualKeyboard::letters()), "абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
    // The first row holds the 17 letters а to п, so index 17 is "р", the first letter of the next
    // row.
    EXPECT_EQ(u(VirtualKeyboard::letters().substr(VirtualKeyboard::kFirstRowLetters, 1)), "р");
}

TEST(VirtualKeyboard, BackspaceRemovesTheLastCharacterDownToAnEmptyLine)
{
    std::string line = w("да");
    line = VirtualKeyboard::backspace(line);
    EXPECT_EQ(u(line), "д");
    line = VirtualKeyboard::backspace(line);
    EXPECT_EQ(line, "");
    // Backspace on an empty line returns an empty line.
    EXPECT_EQ(VirtualKeyboard::backspace(line), "");
}

struct KeysCase {
    const char* name;
    const char* input;
    bool completionOffered; // by the main window
    bool editKeys;
    bool completionKey;
};

class VirtualKeyboardKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(VirtualKeyboardKeys, FollowTheLineAndTheSuggestion)
{
    const KeysCase& c = GetParam();
    const auto keys = VirtualKeyboard::keys(w(c.input), c.completionOffered);
    EXPECT_EQ(keys.editKeysEnabled, c.editKeys);
    EXPECT_EQ(keys.completionKeyEnabled, c.completionKey);
}

// Edit keys follow only whether the line has text; the completion key follows only the offer, so
// an empty line can still accept a suggestion.
INSTANTIATE_TEST_SUITE_P(Lines, VirtualKeyboardKeys,
                         ::testing::Values(KeysCase{"EmptyLineNoSuggestion", "", false, false,
                                                    false},
                                           KeysCase{"TextAndSuggestion", "пр", true, true, true},
                                           KeysCase{"TextNoSuggestion", "да", false, true, false},
                                           KeysCase{"EmptyLineSuggestion", "", true, false, true}),
                         test::CaseName());

} // namespace
} // namespace talvir
