#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/dialogue/ForwardMatch.h"
#include "talvir/dialogue/PhraseText.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::u;
using test::w;

struct MatchCase {
    const char* phrase;
    const char* pattern;
    int from;
    int expected; // position of the completing character, 0 for none
};
class ForwardMatch : public ::testing::TestWithParam<MatchCase> {};
TEST_P(ForwardMatch, FindsWhereThePatternEnds)
{
    const auto& c = GetParam();
    EXPECT_EQ(forwardMatch(w(c.phrase), w(c.pattern), c.from), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Matcher, ForwardMatch,
    ::testing::Values(MatchCase{"Ты дура.", "ДУРА", 1, 7},
                      // The second "Д" breaks the match the first began and is not tried again.
                      MatchCase{"Ты ддура.", "ДУРА", 1, 0}, MatchCase{"ааб", "АБ", 1, 0},
                      // The phrase is upper-cased, the pattern is not.
                      MatchCase{"привет", "ПРИВЕТ", 1, 6}, MatchCase{"ПРИВЕТ", "привет", 1, 0},
                      MatchCase{"ёлка", "ЁЛКА", 1, 4}, MatchCase{"hello", "HELLO", 1, 5},
                      // A one-letter pattern is found only where the letter stands; the end of the
                      // phrase never completes a match.
                      MatchCase{"Это был я.", "Я", 1, 9}, MatchCase{"Это был.", "Я", 1, 0},
                      MatchCase{"ТРУС", "ТРУС ", 1, 0},
                      // The scan starts at from and ignores what lies before it.
                      MatchCase{"КАК КАК", "КАК", 2, 7}, MatchCase{"КАК", "КАК", 4, 0},
                      MatchCase{"", "А", 1, 0}, MatchCase{"АБВ", "", 1, 0}),
    test::CaseName());

} // namespace
} // namespace talvir
