/*
 * Checks the reference key, word and branch passes, and chooseAnswer. Lines and phrases are
 * written in UTF-8 and converted to Windows-1251, and phrases are upper-cased first. Every lookup
 * returns the index of the first fitting line, or nullopt.
 */
#include "common/Cp1251.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "support/ReferenceLookup.h"
#include "talvir/dialogue/KbLookup.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::branchScan;
using test::keyPass;
using test::u;
using test::w;
using test::wordPass;

// Keeps the order of the list, so each line's index is its position among the literals.
Lines kbOf(std::initializer_list<const char*> utf8)
{
    Lines lines;
    for (const char* l : utf8)
        lines.push_back(w(l));
    return lines;
}

// The passes expect an upper-cased phrase; keys are compared as they stand, so a lowercase key
// never matches.
std::string upperOf(const char* utf8)
{
    return cp1251::upper(w(utf8));
}

struct PassCase {
    const char* name;
    std::vector<const char*> kb;
    const char* phrase;
    int keyLine;  // -1: no line
    int wordLine; // -1: no line
};
class KbLookupPasses : public ::testing::TestWithParam<PassCase> {};
TEST_P(KbLookupPasses, FirstFittingLineInFileOrder)
{
    const auto& c = GetParam();
    Lines kb;
    for (const char* l : c.kb)
        kb.push_back(w(l));
    const std::string phrase = upperOf(c.phrase);
    // The key pass looks for the whole key in the phrase; the word pass finds the key's words in
    // order and without overlap.
    const auto key = keyPass(kb, phrase);
    const auto word = wordPass(kb, phrase);
    // An empty optional becomes -1, matching the case fields.
    EXPECT_EQ(key ? static_cast<int>(*key) : -1, c.keyLine);
    EXPECT_EQ(word ? static_cast<int>(*word) : -1, c.wordLine);
}
INSTANTIATE_TEST_SUITE_P(
    Lines, KbLookupPasses,
    ::testing::Values(
        PassCase{"NearestLineWinsWhateverTheKeyLength",
                 {"ДЕЛА^Дела идут.;", "КАК ДЕЛА^Хорошо.;"},
                 "Как дела?",
                 0,
                 0},
        PassCase{"WordsInKeyOrder", {"КАК ДЕЛА^Хорошо.;"}, "Ну, как твои дела?", -1, 0},
        PassCase{"WordsOutOfOrderMiss", {"ЭТО Я^Ты.;"}, "Я это.", -1, -1},
        PassCase{"OneLetterWordAtTheEndOfTheKey", {"ЭТО Я^Ты.;"}, "Это был я.", -1, 0},
        PassCase{"WordsMustNotOverlap", {"АБ БВ^x;"}, "Абв.", -1, -1},
        // A doubled space makes the next word begin with a space.
        PassCase{"DoubledSpaceNeedsASpaceInThePhrase", {"КАК  ДЕЛА^x;"}, "Какдела.", -1, -1},
        PassCase{"DoubledSpaceFound", {"КАК  ДЕЛА^x;"}, "Как дела.", -1, 0},
        PassCase{"KeyEndingInSpaceNeverWordMatches", {"КАК ^x;"}, "Как дела.", 0, -1},
        PassCase{"NoBackingUpInKeys", {"ДУРА^x;"}, "Ты ддура.", -1, -1},
        PassCase{"LowercaseKeyNeverMatches", {"привет^x;"}, "привет", -1, -1},
        PassCase{
            "KeyWithoutAnswersIsPassedOver", {"ПРИВЕТ^", "ПРИВЕТ^Здравствуй.;"}, "Привет.", 1, 1},
        PassCase{"EmptyLearnedKeyNeverMatches", {"^", "^Ответ;", "^x"}, "Привет.", -1, -1},
        PassCase{"MalformedLinesArePassedOver",
                 {"", "ПРИВЕТ", "___", "ПРИВЕТ^без точки с запятой", "ПРИВЕТ^Да.;"},
                 "Привет.",
                 4,
                 4},
        PassCase{"BranchLinesOnlyAnswerInTheirBlock", {"_ПРИВЕТ^x;"}, "Привет.", -1, -1}),
    test::CaseName());

TEST(KbLookupBranchScan, TriesOnlyTheCurrentDepthInsideTheBlock)
{
    const Lines kb =
        kbOf({"КАК ДЕЛА^Хорошо, а у тебя?;", "_ХОРОШО^Я рад.;", "__СПАСИБО^Пожалуйста.;",
              "_ПЛОХО^Что случилось?;", "СПАСИБО^Не за что.;", "_ЛАДНО^Ладно.;"});
    // Depth 1 below line 0: the "__" line is passed over, "_ПЛОХО" is still in the block.
    EXPECT_EQ(branchScan(kb, upperOf("Плохо."), 0, 1), std::optional<size_t>(3));
    EXPECT_EQ(branchScan(kb, upperOf("Спасибо."), 0, 1), std::nullopt);
    // Depth 2 below line 1.
    EXPECT_EQ(branchScan(kb, upperOf("Спасибо."), 1, 2), std::optional<size_t>(2));
    // A line without "_" ends the block: "_ЛАДНО" belongs to another line.
    EXPECT_EQ(branchScan(kb, upperOf("Ладно."), 0, 1), std::nullopt);
}

TEST(KbLookupBranchScan, EndsAtTheEndOfTheFileAndBeyondIt)
{
    const Lines kb = kbOf({"ПРИВЕТ^Привет!;", "_ДА^Да.;"});
    EXPECT_EQ(branchScan(kb, upperOf("Да."), 0, 1), std::optional<size_t>(1));
    EXPECT_EQ(branchScan(kb, upperOf("Нет."), 0, 1), std::nullopt);
    // An index that a moved line left past the end finds nothing.
    EXPECT_EQ(branchScan(kb, upperOf("Да."), 5, 1), std::nullopt);
}

// Draw is the scripted random value. The answer is the chosen entry's text before "|", and the
// tail is the text after it.
struct ChoiceCase {
    const char* line;
    int draw;
    int entries; // the draw is asked for 1..entries
    const char* answer;
    const char* tail;
};
class KbLookupAnswerChoice : public ::testing::TestWithParam<ChoiceCase> {};
// In "А;Б|В;Г;" three entries end with ";", so the range asked is 1..3. Draw 2 picks "Б|В", which
// splits into "Б" and "В".
TEST_P(KbLookupAnswerChoice, EntryByCountingSemicolons)
{
    const auto& c = GetParam();
    test::ScriptedRandom random{c.draw};
    const ChosenAnswer a = chooseAnswer(w(c.line), random);
    EXPECT_EQ(u(a.text), c.answer);
    EXPECT_EQ(u(a.tail), c.tail);
    // Exactly one draw is asked for each answer.
    ASSERT_EQ(random.ranges.size(), 1u);
    EXPECT_EQ(random.ranges[0], std::make_pair(1, c.entries));
}
INSTANTIATE_TEST_SUITE_P(
    Entries, KbLookupAnswerChoice,
    ::testing::Values(ChoiceCase{"ПРИВЕТ^Привет!;Здравствуй|Как дела?;", 1, 2, "Привет!", ""},
                      ChoiceCase{"ПРИВЕТ^Привет!;Здравствуй|Как дела?;", 2, 2, "Здравствуй",
                                 "Как дела?"},
                      ChoiceCase{"__СПАСИБО^А;Б|В;Г;", 3, 3, "Г", ""},
                      ChoiceCase{"__СПАСИБО^А;Б|В;Г;", 2, 3, "Б", "В"},
                      ChoiceCase{"ПОКА^До свидания.;@", 1, 1, "До свидания.", ""},
                      ChoiceCase{"ДА^;", 1, 1, "", ""},
                      // Only entries ended by ";" are drawn.
                      ChoiceCase{"ДА^Первый;второй", 1, 1, "Первый", ""},
                      ChoiceCase{"ДА^Ответ с ^ внутри;", 1, 1, "Ответ с ^ внутри", ""}),
    test::CaseName());

} // namespace
} // namespace talvir
