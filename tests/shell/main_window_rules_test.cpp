/*
 * Checks the main window's pure rules. They cover counting main phrases and branches in the
 * knowledge base, the text built from those counts, and the error for a missing base file. They
 * also cover which controls are enabled for a given input and pane state, and when the F5
 * completion key is offered.
 */
#include "common/Cp1251.h"
#include "common/Error.h"
#include "settings/SettingsList.h"
#include "settings/Values.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/InstalledConfig.h"
#include "talvir/appearance/StartupSettings.h"
#include "talvir/dialogue/KbLine.h"
#include "talvir/shell/MainWindowRules.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

TEST(MainWindowRulesCounts, BranchesAreLinesBeginningWithAnUnderscore)
{
    test::TempWorkDir work;
    // One of the three lines starts with "_", giving 1 branch and 2 main phrases in the text.
    work.writeUtf8Lines("Base/Words.Dat", {"ПРИВЕТ^", "_ХОРОШО^Я рад.;", "ПОКА^До свидания.;@"});
    EXPECT_EQ(u(knowledgeCountText(work.dir())),
              "Программе известно:   [главные фразы - 2   ветки - 1]");
}

TEST(MainWindowRulesCounts, MalformedLinesNeverStopTheCount)
{
    const Lines lines{"",    "БЕЗ КАРЕТКИ", "___", "^", "^Ответ;", "_КЛЮЧ^без точки с запятой",
                      "A^b;"};
    // The two lines starting with "_" count as branches and four of the other five as main
    // phrases, and no malformed line throws.
    const KbCounts c = countPhrases(lines);
    EXPECT_EQ(c.mainPhrases, 4);
    EXPECT_EQ(c.branches, 2);
}

TEST(MainWindowRulesCounts, MissingKnowledgeBaseIsAFileError)
{
    test::TempWorkDir work;
    try {
        knowledgeCountText(work.dir());
        FAIL();
    } catch (const TalvirError& e) {
        // The message names the file with a backslash path.
        EXPECT_STREQ(e.what(), "Cannot open file Base\\Words.Dat");
    }
}

struct UiCase {
    bool text;
    int paneLines;
    bool speedWord;
    bool completionOffered;
    UiState expected;
};
class MainWindowRulesUiState : public ::testing::TestWithParam<UiCase> {};
TEST_P(MainWindowRulesUiState, EnabledState)
{
    const auto& c = GetParam();
    const UiState s = computeUiState(c.text, c.paneLines, c.speedWord, c.completionOffered);
    EXPECT_EQ(s.speakEnabled, c.expected.speakEnabled);
    EXPECT_EQ(s.cancelEnabled, c.expected.cancelEnabled);
    EXPECT_EQ(s.armCompletion, c.expected.armCompletion);
    EXPECT_EQ(s.completionKeyEnabled, c.expected.completionKeyEnabled);
}
// Read from these rows: speak follows the text, cancel needs at least one pane line, the key
// follows the offer, and completion is armed only for a speed word with no offer yet.
INSTANTIATE_TEST_SUITE_P(
    T1, MainWindowRulesUiState,
    ::testing::Values(UiCase{false, 0, false, false, {false, false, false, false}},
                      UiCase{true, 0, false, false, {true, false, false, false}},
                      UiCase{false, 1, false, false, {false, true, false, false}},
                      UiCase{false, 3, true, false, {false, true, true, false}},
                      UiCase{true, 3, true, true, {true, true, false, true}},
                      UiCase{true, 0, false, true, {true, false, false, true}}),
    test::CaseName());

struct F5Case {
    const char* name;
    Panel0 panel;
    bool suggestionShown;
    bool offered;
};
class MainWindowRulesF5 : public ::testing::TestWithParam<F5Case> {};
// F5 follows what panel 0 was given to show, never the panel's wording.
TEST_P(MainWindowRulesF5, IsOfferedWhileASuggestionOrTheLoadsFirstMessageShows)
{
    EXPECT_EQ(offersCompletionKey(GetParam().panel, GetParam().suggestionShown),
              GetParam().offered);
}
// Loading offers F5 even with no suggestion shown, and Completion offers it only over a
// suggestion. Loaded and Notice do not offer it, even with an old suggestion still shown.
INSTANTIATE_TEST_SUITE_P(
    Panel0, MainWindowRulesF5,
    ::testing::Values(F5Case{"NothingShownYet", Panel0::Empty, false, false},
                      F5Case{"LoadUnderWayOrFailed", Panel0::Loading, false, true},
                      F5Case{"LoadEnded", Panel0::Loaded, false, false},
                      F5Case{"LoadEndedOverAnOldSuggestion", Panel0::Loaded, true, false},
                      F5Case{"CompletionShowsNone", Panel0::Completion, false, false},
                      F5Case{"CompletionShowsASuggestion", Panel0::Completion, true, true},
                      F5Case{"NoticeOverASuggestion", Panel0::Notice, true, false}),
    test::CaseName());

} // namespace
} // namespace talvir
