/*
 * Runs the intro and farewell tests with the timers T7, T10 and T4. The fixture stores a playable
 * Button1.wav and arms T7. intro.begin() skips when the first switch is NO in any letter case;
 * otherwise it returns shake steps drawn from the fake random source, plays a click and marks the
 * cursor busy. intro.finish() then disarms T7, arms T10 and clears the cursor. T4Timer() keeps one
 * count across runs of T4 and disarms it when it leaves, and shrink() steps a window toward a
 * minimum size.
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

struct IntroTest : test::EngineFixture, ::testing::Test {
    DialogueOutput output{ctx};
    IntroShake intro{ctx, output};
    IntroTest()
    {
        work.writeBytes("Sound/Button1.wav", test::pcmWav());
        // Armed first so each test can see whether begin() leaves it alone or finish() disarms it.
        timers.arm(Timer::T7);
    }
};

class VisualSwitch : public IntroTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VisualSwitch, NoInAnyLetterCaseSkipsTheIntroAndKeepsAsking)
{
    test::setSwitches(ctx, GetParam(), "YES");
    EXPECT_FALSE(intro.begin().has_value());
    EXPECT_TRUE(timers.armed(Timer::T7));
    EXPECT_FALSE(timers.armed(Timer::T10));
    EXPECT_TRUE(sound.events.empty());
    EXPECT_TRUE(random.ranges.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, VisualSwitch, ::testing::Values("NO", "no", "nO"),
                         test::CaseName());

class VisualSwitchOther : public IntroTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VisualSwitchOther, AnyOtherValueShakesWithAClickThenArmsTheGreeting)
{
    test::setSwitches(ctx, GetParam(), "YES");
    // The first draw, from 125 to 250, is the number of steps; each step then draws an x and a y
    // from 95 to 105.
    random.push(125);
    for (int i = 0; i < 125; ++i)
        random.push({95 + i % 11, 105 - i % 11});
    const auto steps = intro.begin();
    ASSERT_TRUE(steps.has_value());
    ASSERT_EQ(steps->size(), 125u);
    // Step 3 got the pair pushed at i = 3: 95 + 3 = 98 and 105 - 3 = 102.
    EXPECT_EQ((*steps)[3].x, 98); // x is drawn before y
    EXPECT_EQ((*steps)[3].y, 102);
    // A single reseed serves the whole shake.
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_EQ(random.ranges[0], std::make_pair(125, 250));
    for (size_t i = 1; i < random.ranges.size(); ++i)
        EXPECT_EQ(random.ranges[i], std::make_pair(95, 105));
    ASSERT_EQ(sound.events.size(), 1u);
    EXPECT_EQ(sound.events[0].file, "Button1.wav");
    EXPECT_EQ(sound.events[0].player, Player::MP);
    EXPECT_TRUE(cursor.busy);

    intro.finish();
    EXPECT_FALSE(timers.armed(Timer::T7));
    EXPECT_TRUE(timers.armed(Timer::T10));
    EXPECT_FALSE(cursor.busy);
}

// Only NO after case folding skips; the empty value, a Cyrillic word and NO with a trailing space
// all shake.
INSTANTIATE_TEST_SUITE_P(Cases, VisualSwitchOther, ::testing::Values("YES", "", "НЕТ", "NO "),
                         test::CaseName());

TEST_F(IntroTest, UnplayableClickStopsTheIntroOnceInsteadOfAtEveryTick)
{
    test::setSwitches(ctx, "YES", "YES");
    work.writeBytes("Sound/Button1.wav", "junk");
    // The click fails inside begin(), which leaves neither timer armed and the cursor idle, so the
    // next tick does not meet the failure again.
    EXPECT_THROW(intro.begin(), TalvirError);
    EXPECT_FALSE(timers.armed(Timer::T7));
    EXPECT_FALSE(timers.armed(Timer::T10));
    EXPECT_FALSE(cursor.busy);
}

TEST(FarewellTest, CueFromTheTenthTickAndTheExitAtTheEightieth)
{
    test::FakeTimers timers;
    timers.arm(Timer::T4);
    Farewell farewell(timers);
    for (int tick = 1; tick < 80; ++tick) {
        const auto t = farewell.T4Timer();
        ASSERT_FALSE(t.leave) << tick;
        ASSERT_EQ(t.cue, tick >= 10) << tick;
    }
    EXPECT_TRUE(timers.armed(Timer::T4));
    EXPECT_TRUE(farewell.T4Timer().leave);
    EXPECT_FALSE(timers.armed(Timer::T4));
}

TEST(FarewellTest, StoppedFarewellKeepsItsCountSoTheNextEndsSooner)
{
    test::FakeTimers timers;
    Farewell farewell(timers);
    timers.arm(Timer::T4);
    for (int tick = 0; tick < 30; ++tick)
        farewell.T4Timer();
    timers.disarm(Timer::T4); // the next reply does not end with the farewell mark

    timers.arm(Timer::T4);
    int ticks = 0;
    while (!farewell.T4Timer().leave)
        ++ticks;
    // The count resumes at 30, so leave comes on the 50th tick of this run, the 80th overall.
    EXPECT_EQ(ticks + 1, 50);

    // A farewell after a failed exit tries the exit at its first tick, once.
    timers.arm(Timer::T4);
    EXPECT_TRUE(farewell.T4Timer().leave);
    EXPECT_FALSE(timers.armed(Timer::T4));
}

struct ShrinkCase {
    WindowRect before;
    WindowRect after;
};

class FarewellShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(FarewellShrink, MovesUpLeftAndShrinksDownToTheSmallestCaptionedWindow)
{
    // The first two numbers fall by 3 and 2 and the last two by 10 and 8, the last two stopping at
    // 112 and 27; so 595 by 407 gives 585 by 399.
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
