#include "talvir/dialogue/PhraseRuns.h"

#include "common/Cp1251.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace talvir {
namespace {

struct RunsCase {
    const char* name;
    std::string phrase; // upper-cased, Windows-1251
};

class PhraseRuns : public ::testing::TestWithParam<RunsCase> {};

// The filter may let a text through that does not fit, never refuse one that does: every
// run of the phrase, of any length, is held.
TEST_P(PhraseRuns, HoldsEveryRunOfThePhrase)
{
    const std::string& phrase = GetParam().phrase;
    const talvir::PhraseRuns runs(phrase);
    for (std::size_t at = 0; at < phrase.size(); ++at)
        for (std::size_t n = 1; at + n <= phrase.size(); ++n)
            ASSERT_TRUE(runs.mayHold(std::string_view(phrase).substr(at, n)))
                << "run at " << at << " of " << n << " characters";
}

// It passes over nearly every text that cannot be a run: of all two-character texts whose
// pair the phrase lacks, at most one in twenty is let through.
TEST_P(PhraseRuns, RefusesNearlyEveryOtherPair)
{
    const std::string& phrase = GetParam().phrase;
    const talvir::PhraseRuns runs(phrase);
    int others = 0;
    int held = 0;
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            const std::string text{static_cast<char>(a), static_cast<char>(b)};
            if (phrase.find(text) != std::string::npos)
                continue;
            ++others;
            held += runs.mayHold(text) ? 1 : 0;
        }
    }
    EXPECT_LE(held * 20, others) << held << " of " << others;
    EXPECT_FALSE(runs.mayHold(std::string_view()));
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, PhraseRuns,
    ::testing::Values(
        RunsCase{"Empty", ""}, RunsCase{"OneCharacter", "Я"},
        RunsCase{"Russian", cp1251::upper(test::w("что же ты делаешь, дружище?"))},
        RunsCase{"EveryByte",
                 [] {
                     std::string all;
                     for (int c = 1; c < 256; c += 2)
                         all += static_cast<char>(c);
                     return all;
                 }()},
        RunsCase{"Long", cp1251::upper(test::w("как твои дела сегодня вечером, когда за окном "
                                               "идёт дождь и никто не хочет гулять по улице"))}),
    test::CaseName());

} // namespace
} // namespace talvir
