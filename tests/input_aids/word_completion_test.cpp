#include "common/Error.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/input_aids/WordCompletion.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;
using Texts = std::vector<std::string>;

struct WordCompletionTest : test::EngineFixture, ::testing::Test {
    WordCompletion completion{ctx};

    void switchOn(const Texts& entries)
    {
        work.writeUtf8Lines("Base/dictionary.dat", entries);
        ASSERT_EQ(completion.toggle(), "[NONE]");
    }
    std::string lookup(const std::string& input) { return u(completion.lookup(w(input))); }
    std::string key(WordCompletion::Key k) { return u(completion.keyDown(k).value_or("-")); }
    std::string tail() const { return u(completion.completionTail()); }
};

TEST_F(WordCompletionTest, SwitchingOnLoadsTheListAndArmsTheLookup)
{
    switchOn({"привет", "", "Пример"});
    EXPECT_TRUE(completion.on());
    EXPECT_EQ(u(completion.SpeedWord()), (Texts{"привет", "", "Пример"})) << "as read, blanks kept";
    EXPECT_TRUE(timers.armed(Timer::Completion));
    EXPECT_EQ(u(completion.toggle()), "Загрузка окончена");
    EXPECT_FALSE(completion.on());
    EXPECT_FALSE(timers.armed(Timer::Completion));
}

TEST_F(WordCompletionTest, EveryToggleReadsTheFileAgain)
{
    switchOn({"привет"});
    completion.toggle();
    work.writeUtf8Lines("Base/dictionary.dat", {"пока"});
    completion.toggle();
    EXPECT_EQ(lookup("по"), "пока");
}

TEST_F(WordCompletionTest, MissingListReportsTheFileAndKeepsTheSwitch)
{
    switchOn({"привет"});
    std::filesystem::remove(work.path() / "Base" / "dictionary.dat");
    try {
        completion.toggle();
        FAIL() << "no failure";
    } catch (const TalvirError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file Base\\dictionary.dat");
    }
    EXPECT_TRUE(completion.on());
    EXPECT_TRUE(timers.armed(Timer::Completion));
    EXPECT_EQ(lookup("при"), "привет") << "the list read before stays";
}

TEST_F(WordCompletionTest, AcceptAppendsTheTailInLowerCaseThenTheWordIsComplete)
{
    switchOn({"привет", "пример"});
    EXPECT_EQ(lookup("Скажи при"), "привет");
    EXPECT_EQ(tail(), "вет");
    EXPECT_FALSE(timers.armed(Timer::Completion));
    const std::string line = completion.accept(w("Скажи при"), completion.completionTail());
    EXPECT_EQ(u(line), "Скажи привет");
    EXPECT_TRUE(timers.armed(Timer::Completion));
    completion.inputChanged(); // the line changed
    EXPECT_EQ(u(completion.lookup(line)), "привет");
    EXPECT_EQ(tail(), "");
    // The second F5 appends nothing: no change of the line, so the scan goes on after
    // "привет", and "пример" does not begin with it.
    EXPECT_EQ(completion.accept(line, completion.completionTail()), line);
    EXPECT_EQ(u(completion.lookup(line)), "[NONE]");
    EXPECT_EQ(completion.suggestionIndex(), -1);
}

TEST_F(WordCompletionTest, UpperCaseInputMatchesAndTheAppendedPartIsLowerCase)
{
    switchOn({"ПРИВЕТ"});
    EXPECT_EQ(lookup("ПРИ"), "ПРИВЕТ") << "the entry is shown as stored";
    EXPECT_EQ(u(completion.accept(w("ПРИ"), completion.completionTail())), "ПРИвет");
}

TEST_F(WordCompletionTest, EntryEqualToTheWordButForCaseIsSuggestedWithNothingToAppend)
{
    switchOn({"Hello", "привет"});
    EXPECT_EQ(lookup("hELLO"), "Hello");
    EXPECT_EQ(tail(), "");
    EXPECT_EQ(lookup("ПРИВЕТ"), "привет") << "the scan went on from after Hello";
}

TEST_F(WordCompletionTest, BlankAndShortEntriesNeverMatchAndDoNotStopTheScan)
{
    switchOn({"", "пр", "п", "", "прилив"});
    EXPECT_EQ(lookup("при"), "прилив");
    EXPECT_EQ(completion.suggestionIndex(), 4);
    EXPECT_EQ(tail(), "лив");
}

struct NoWord {
    const char* name;
    const char* input;
};

class WordCompletionNoWord : public WordCompletionTest,
                             public ::testing::WithParamInterface<NoWord> {};

TEST_P(WordCompletionNoWord, ShowsNoneResetsTheIndexAndKeepsTheTail)
{
    switchOn({"привет", "при"});
    ASSERT_EQ(lookup("при"), "привет");
    EXPECT_EQ(lookup(GetParam().input), "[NONE]");
    EXPECT_EQ(completion.suggestionIndex(), -1);
    EXPECT_EQ(tail(), "вет") << "a line without a typed word leaves the tail alone";
    EXPECT_FALSE(timers.armed(Timer::Completion));
}

INSTANTIATE_TEST_SUITE_P(Lines, WordCompletionNoWord,
                         ::testing::Values(NoWord{"Empty", ""}, NoWord{"Space", "при "},
                                           NoWord{"Comma", "при,"}, NoWord{"FullStop", "при."},
                                           NoWord{"Exclamation", "при!"},
                                           NoWord{"Question", "при?"}),
                         test::CaseName());

// Whether panel 0 shows a suggestion is kept by the completion itself, whatever the entry
// looks like: an entry spelled like the switch's messages is still a suggestion.
TEST_F(WordCompletionTest, KnowsWhetherWhatItLastShowedIsASuggestion)
{
    switchOn({"[none]", "загрузка окончена", "", "привет"});
    EXPECT_FALSE(completion.suggestionShown()) << "switched on: [NONE]";
    ASSERT_EQ(lookup("[no"), "[none]");
    EXPECT_TRUE(completion.suggestionShown());
    ASSERT_EQ(lookup("пока"), "[NONE]");
    EXPECT_FALSE(completion.suggestionShown());
    ASSERT_EQ(lookup("загрузка"), "загрузка окончена");
    EXPECT_TRUE(completion.suggestionShown());
    ASSERT_EQ(key(WordCompletion::Key::Down), "") << "the blank entry";
    EXPECT_FALSE(completion.suggestionShown()) << "a blank entry shows nothing to complete";
    ASSERT_EQ(key(WordCompletion::Key::Down), "привет");
    EXPECT_TRUE(completion.suggestionShown());
    ASSERT_EQ(u(completion.toggle()), "Загрузка окончена");
    EXPECT_FALSE(completion.suggestionShown()) << "switched off";
}

TEST_F(WordCompletionTest, TheTypedWordIsWhatFollowsTheLastSeparator)
{
    switchOn({"при", "да", "нет"});
    EXPECT_EQ(lookup("ну? да.не"), "нет");
    EXPECT_EQ(tail(), "т");
}

// A browsing step: a lookup, or a key-down that the hook sees (with what it shows).
struct Step {
    enum Kind { Lookup, Up, Down, Other } kind;
    const char* panel; // what panel 0 shows after the step
    int index;         // suggestionIndex after the step
};

struct Browse {
    const char* name;
    std::vector<Step> steps;
};

class WordCompletionBrowse : public WordCompletionTest,
                             public ::testing::WithParamInterface<Browse> {};

// The list «при», «привет», «прилив», «пример» with the word «при» typed: every key below
// leaves the line as it is, so the lookup it arms goes on from the index the key left.
TEST_P(WordCompletionBrowse, KeysMoveTheLookup)
{
    switchOn({"при", "привет", "прилив", "пример"});
    int n = 0;
    for (const Step& s : GetParam().steps) {
        ++n;
        std::string shown;
        switch (s.kind) {
        case Step::Lookup:
            shown = lookup("при");
            EXPECT_FALSE(timers.armed(Timer::Completion)) << "step " << n;
            break;
        case Step::Up:
            shown = key(WordCompletion::Key::Up);
            break;
        case Step::Down:
            shown = key(WordCompletion::Key::Down);
            break;
        case Step::Other:
            shown = key(WordCompletion::Key::Other);
            break;
        }
        if (s.kind != Step::Lookup) {
            EXPECT_TRUE(timers.armed(Timer::Completion)) << "step " << n;
        }
        EXPECT_EQ(shown, s.panel) << "step " << n;
        EXPECT_EQ(completion.suggestionIndex(), s.index) << "step " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WordCompletionBrowse,
    ::testing::Values(
        // Down starts two entries on, so «привет» right after «при» is passed over.
        Browse{"DownSkipsOne",
               {{Step::Lookup, "при", 0}, {Step::Down, "привет", 1}, {Step::Lookup, "прилив", 2}}},
        // Shift and the like: the next entry that begins with the word.
        Browse{"OtherKeyGivesTheNextMatch",
               {{Step::Lookup, "при", 0}, {Step::Other, "при", 0}, {Step::Lookup, "привет", 1}}},
        Browse{"UpFromPrilivGivesPrivet",
               {{Step::Lookup, "при", 0},
                {Step::Down, "привет", 1},
                {Step::Lookup, "прилив", 2},
                {Step::Up, "при", 0},
                {Step::Lookup, "привет", 1}}},
        // Near the start the index is clamped to 0, so the lookup starts at index 1.
        Browse{"UpNearTheStartIsClamped",
               {{Step::Lookup, "при", 0},
                {Step::Up, "при", 0},
                {Step::Lookup, "привет", 1},
                {Step::Up, "при", 0},
                {Step::Lookup, "привет", 1}}},
        // Off the end: "[NONE]", and the next key clamps −1 to 0, so the scan starts
        // again near the top.
        Browse{"RunningOffTheEnd",
               {{Step::Lookup, "при", 0},
                {Step::Other, "при", 0},
                {Step::Lookup, "привет", 1},
                {Step::Other, "привет", 1},
                {Step::Lookup, "прилив", 2},
                {Step::Other, "прилив", 2},
                {Step::Lookup, "пример", 3},
                {Step::Other, "пример", 3},
                {Step::Lookup, "[NONE]", -1},
                {Step::Other, "при", 0},
                {Step::Lookup, "привет", 1}}},
        Browse{"DownAtTheLastEntryIsClamped",
               {{Step::Lookup, "при", 0},
                {Step::Down, "привет", 1},
                {Step::Down, "прилив", 2},
                {Step::Down, "пример", 3},
                {Step::Down, "пример", 3},
                {Step::Lookup, "[NONE]", -1}}}),
    test::CaseName());

TEST_F(WordCompletionTest, AChangeOfTheLineScansFromTheFirstEntryAgain)
{
    switchOn({"при", "привет"});
    ASSERT_EQ(lookup("при"), "при");
    key(WordCompletion::Key::Down); // the key that typed "в": the hook sees it first
    completion.inputChanged();
    EXPECT_EQ(completion.suggestionIndex(), -1);
    EXPECT_TRUE(timers.armed(Timer::Completion));
    EXPECT_EQ(lookup("прив"), "привет");
}

TEST_F(WordCompletionTest, SwitchedOffTheHookIsIdleAndAChangeDisarmsTheLookup)
{
    switchOn({"при", "привет"});
    ASSERT_EQ(lookup("при"), "при");
    completion.toggle();
    EXPECT_EQ(completion.keyDown(WordCompletion::Key::Down), std::nullopt);
    EXPECT_EQ(completion.suggestionIndex(), 0);
    EXPECT_FALSE(timers.armed(Timer::Completion));
    timers.arm(Timer::Completion);
    completion.inputChanged();
    EXPECT_FALSE(timers.armed(Timer::Completion));
}

TEST_F(WordCompletionTest, AnEmptyListKeepsTheHookIdle)
{
    switchOn({});
    EXPECT_EQ(completion.keyDown(WordCompletion::Key::Up), std::nullopt);
    EXPECT_EQ(lookup("при"), "[NONE]");
}

TEST_F(WordCompletionTest, SwitchedOffTheListStaysForLookupsArmedFromElsewhere)
{
    // The keyboard window's F5 arms a lookup whatever the switch says.
    switchOn({"привет"});
    completion.toggle();
    EXPECT_EQ(u(completion.accept(w("при"), w("ВЕТ"))), "привет");
    EXPECT_TRUE(timers.armed(Timer::Completion));
    EXPECT_EQ(lookup("при"), "привет");
}

} // namespace
} // namespace talvir
