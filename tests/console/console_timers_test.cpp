#include "talvir/console/ConsoleTimers.h"

#include <gtest/gtest.h>
#include <vector>

namespace talvir::console {
namespace {

// Every tick up to the moment, as (timer, moment) pairs, with a handler per tick.
std::vector<std::pair<Timer, ConsoleTimers::Millis>> ticksUntil(
    ConsoleTimers& timers, ConsoleTimers::Millis until,
    const std::function<void(Timer)>& handler = [](Timer) {})
{
    std::vector<std::pair<Timer, ConsoleTimers::Millis>> ticks;
    while (const auto t = timers.takeDue(until)) {
        ticks.emplace_back(*t, timers.now());
        handler(*t);
    }
    return ticks;
}

TEST(ConsoleTimers, AnArmedTimerTicksAtEachIntervalUntilDisarmed)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::T9, 1000);
    timers.arm(Timer::T9);
    const auto ticks = ticksUntil(timers, 3500, [&](Timer t) {
        if (timers.now() == 2000)
            timers.disarm(t);
    });
    EXPECT_EQ(ticks, (decltype(ticks){{Timer::T9, 1000}, {Timer::T9, 2000}}));
    EXPECT_FALSE(timers.nextDue());
}

TEST(ConsoleTimers, ArmingAnArmedTimerKeepsItsCountdown)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::T9, 1000);
    timers.arm(Timer::T9);
    timers.advanceTo(600);
    timers.arm(Timer::T9);
    EXPECT_EQ(timers.nextDue(), 1000);
}

TEST(ConsoleTimers, SettingTheIntervalOfAnArmedTimerStartsItsCountdownAgain)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::T13, 1);
    timers.arm(Timer::T13);
    timers.advanceTo(5);
    timers.setInterval(Timer::T13, 300);
    EXPECT_EQ(timers.nextDue(), 305);
    EXPECT_EQ(timers.interval(Timer::T13), 300);
    // Kept when disarmed, used at the next arming.
    timers.disarm(Timer::T13);
    timers.advanceTo(100);
    timers.arm(Timer::T13);
    EXPECT_EQ(timers.nextDue(), 400);
}

TEST(ConsoleTimers, ShortIntervalsAreRaisedToTenMillisecondsAsInTheWindow)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::T4, 1);
    timers.arm(Timer::T4);
    EXPECT_EQ(timers.nextDue(), 10);
}

TEST(ConsoleTimers, TimersRunInTheOrderOfTheirMomentsAndTiesInTheOrderTheyWereSet)
{
    ConsoleTimers timers;
    for (Timer t : {Timer::T12, Timer::T10, Timer::T9})
        timers.setInterval(t, t == Timer::T9 ? 1000 : 1);
    timers.arm(Timer::T9);
    timers.arm(Timer::T10);
    timers.arm(Timer::T12);
    const auto ticks = ticksUntil(timers, 1000, [&](Timer t) {
        if (t != Timer::T9)
            timers.disarm(t);
    });
    EXPECT_EQ(ticks, (decltype(ticks){{Timer::T10, 10}, {Timer::T12, 10}, {Timer::T9, 1000}}));
}

TEST(ConsoleTimers, NothingRunsBeforeItsMomentAndTheClockNeverGoesBack)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::T2, 1000);
    timers.arm(Timer::T2);
    EXPECT_FALSE(timers.takeDue(999));
    timers.advanceTo(999);
    timers.advanceTo(10);
    EXPECT_EQ(timers.now(), 999);
    EXPECT_EQ(timers.takeDue(1000), Timer::T2);
    EXPECT_EQ(timers.nextDue(), 2000);
}

} // namespace
} // namespace talvir::console
