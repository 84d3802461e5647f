/*
 * Tests historyFold::afterPress, which gives the history pane's height after one press. The folded
 * height 187 and the unfolded height 335 swap with each other, and any other height grows by one,
 * so a pane one pixel short of either mark reaches it in a single press.
 */
#include "support/CaseNames.h"
#include "talvir/appearance/HistoryFold.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

struct PressCase {
    const char* name;
    int before;
    int after;
};

class HistoryFoldPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(HistoryFoldPress, AlternatesBetweenFoldedAndUnfolded)
{
    EXPECT_EQ(historyFold::afterPress(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Heights, HistoryFoldPress,
                         ::testing::Values(PressCase{"folded unfolds", 187, 335},
                                           PressCase{"unfolded folds", 335, 187},
                                           PressCase{"other height grows by one", 200, 201},
                                           PressCase{"one below folded grows to folded", 186, 187},
                                           PressCase{"one below unfolded grows to it", 334, 335}),
                         test::CaseName());

TEST(HistoryFold, ThreePressesFromFoldedEndUnfolded)
{
    // From kFolded the presses go unfolded, folded, unfolded, so an odd count always ends at
    // kUnfolded.
    int h = historyFold::kFolded;
    for (int i = 0; i < 3; ++i)
        h = historyFold::afterPress(h);
    EXPECT_EQ(h, historyFold::kUnfolded);
}

} // namespace
} // namespace talvir
