/*
 * Exercises the intro shake. When the first switch is NO in any letter case, begin() returns
 * nothing and leaves IntroShake armed. With any other value it returns the drawn steps, plays
 * Button1.wav and keeps the cursor busy until finish() swaps IntroShake for Greeting. A click that
 * cannot be played makes begin() throw with both timers disarmed.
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

struct IntroShakeTest : test::EngineFixture, ::testing::Test {
    DialogueOutput output{ctx};
    IntroShake intro{ctx, output};
    IntroShakeTest()
    {
        work.writeBytes("Sound/Button1.wav", test::pcmWav());
        timers.arm(Timer::IntroShake);
    }
};

class IntroShakeVisualSwitch : public IntroShakeTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroShakeVisualSwitch, NoInAnyLetterCaseSkipsTheIntroAndKeepsAsking)
{
    test::setSwitches(ctx, GetParam(), "YES");
    EXPECT_FALSE(intro.begin().has_value());
    EXPECT_TRUE(timers.armed(Timer::IntroShake));
    EXPECT_FALSE(timers.armed(Timer::Greeting));
    EXPECT_TRUE(sound.events.empty());
    EXPECT_TRUE(random.ranges.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, IntroShakeVisualSwitch, ::testing::Values("NO", "no", "nO"),
                         test::CaseName());

class IntroShakeVisualSwitchOther : public IntroShakeTest,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(IntroShakeVisualSwitchOther, AnyOtherValueShakesWithAClickThenArmsTheGreeting)
{
    test::setSwitches(ctx, GetParam(), "YES");
    // The step count is drawn first, from 125 to 250, then an x and a y per step, each from 95 to
    // 105; at i = 3 the pair is 98 and 102.
    random.push(125);
    for (int i = 0; i < 125; ++i)
        random.push({95 + i % 11, 105 - i % 11});
    const auto steps = intro.begin();
    ASSERT_TRUE(steps.has_value());
    ASSERT_EQ(steps->size(), 125u);
    EXPECT_EQ((*steps)[3].x, 98); // x is drawn before y
    EXPECT_EQ((*steps)[3].y, 102);
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_EQ(random.ranges[0], std::make_pair(125, 250));
    for (size_t i = 1; i < random.ranges.size(); ++i)
        EXPECT_EQ(random.ranges[i], std::make_pair(95, 105));
    ASSERT_EQ(sound.events.size(), 1u);
    EXPECT_EQ(sound.events[0].file, "Button1.wav");
    EXPECT_EQ(sound.events[0].player, Player::MP);
    EXPECT_TRUE(cursor.busy);

    intro.finish();
    EXPECT_FALSE(timers.armed(Timer::IntroShake));
    EXPECT_TRUE(timers.armed(Timer::Greeting));
    EXPECT_FALSE(cursor.busy);
}

// NO with a trailing space and the empty value are not NO, so they shake.
INSTANTIATE_TEST_SUITE_P(Cases, IntroShakeVisualSwitchOther,
                         ::testing::Values("YES", "", "НЕТ", "NO "), test::CaseName());

TEST_F(IntroShakeTest, UnplayableClickStopsTheIntroOnceInsteadOfAtEveryTick)
{
    test::setSwitches(ctx, "YES", "YES");
    work.writeBytes("Sound/Button1.wav", "junk");
    // Both timers end disarmed, so no later tick retries the broken click.
    EXPECT_THROW(intro.begin(), TalvirError);
    EXPECT_FALSE(timers.armed(Timer::IntroShake));
    EXPECT_FALSE(timers.armed(Timer::Greeting));
    EXPECT_FALSE(cursor.busy);
}

} // namespace
} // namespace talvir
