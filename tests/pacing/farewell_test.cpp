/*
 * Checks Farewell's tick count and its window shrinking, with fake timers. farewellTick() keeps
 * one count across runs of the Farewell timer. It reports the cue from tick 10 and the exit at
 * tick 80, and disarms the timer when it leaves.
 */
#include "common/Error.h"
#include "pacing/PacingSupport.h"
#include "support/CaseNames.h"
#include "support/Fakes.h"
#include "talvir/pacing/Farewell.h"
#include "talvir/pacing/IntroShake.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {

TEST(FarewellTest, CueFromTheTenthTickAndTheExitAtTheEightieth)
{
    test::FakeTimers timers;
    timers.arm(Timer::Farewell);
    Farewell farewell(timers);
    for (int tick = 1; tick < 80; ++tick) {
        const auto t = farewell.farewellTick();
        ASSERT_FALSE(t.leave) << tick;
        ASSERT_EQ(t.cue, tick >= 10) << tick;
    }
    EXPECT_TRUE(timers.armed(Timer::Farewell));
    EXPECT_TRUE(farewell.farewellTick().leave);
    EXPECT_FALSE(timers.armed(Timer::Farewell));
}

TEST(FarewellTest, StoppedFarewellKeepsItsCountSoTheNextEndsSooner)
{
    test::FakeTimers timers;
    Farewell farewell(timers);
    timers.arm(Timer::Farewell);
    for (int tick = 0; tick < 30; ++tick)
        farewell.farewellTick();
    timers.disarm(Timer::Farewell); // the next reply does not end with the farewell mark

    timers.arm(Timer::Farewell);
    int ticks = 0;
    while (!farewell.farewellTick().leave)
        ++ticks;
    // The count resumes at 30, so the exit comes at its 80th tick, which is the 50th of this run.
    EXPECT_EQ(ticks + 1, 50);

    // A farewell after a failed exit tries the exit at its first tick, once.
    timers.arm(Timer::Farewell);
    EXPECT_TRUE(farewell.farewellTick().leave);
    EXPECT_FALSE(timers.armed(Timer::Farewell));
}

struct ShrinkCase {
    WindowRect before;
    WindowRect after;
};

class FarewellShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(FarewellShrink, MovesUpLeftAndShrinksDownToTheSmallestCaptionedWindow)
{
    // Each call takes 3 and 2 from the first two numbers and 10 and 8 from the last two, never
    // below 112 by 27. So 120 by 30 becomes 112 by 27, and 100 by 20, already smaller, stays as it
    // is.
    EXPECT_EQ(Farewell::shrink(GetParam().before, 112, 27), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, FarewellShrink,
                         ::testing::Values(ShrinkCase{{200, 150, 595, 407}, {197, 148, 585, 399}},
                                           ShrinkCase{{5, 1, 120, 30}, {2, -1, 112, 27}},
                                           ShrinkCase{{5, 1, 112, 27}, {2, -1, 112, 27}},
                                           ShrinkCase{{5, 1, 100, 20}, {2, -1, 100, 20}}),
                         test::CaseName());

} // namespace
} // namespace talvir
