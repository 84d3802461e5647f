/*
 * Checks the timer set that the console drives with an explicit clock: each timer has an interval,
 * arm starts its countdown from the current moment, and takeDue hands back one due timer at a time
 * while moving the clock to that timer's moment. The helper drains takeDue up to a moment and
 * records now() at each tick, so a handler can disarm timers in the middle of a drain. The cases
 * cover repeated ticks, re-arming, interval changes, the 10 ms floor, the order of ties and a
 * clock that only moves forward.
 */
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
    // takeDue yields nothing once no armed timer is due at or before the given moment; after a
    // take, now() is that tick's moment, as the handlers below rely on.
    while (const auto t = timers.takeDue(until)) {
        ticks.emplace_back(*t, timers.now());
        handler(*t);
    }
    return ticks;
}

TEST(ConsoleTimers, AnArmedTimerTicksAtEachIntervalUntilDisarmed)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::Remark, 1000);
    timers.arm(Timer::Remark);
    // The tick at 2000 disarms the timer, so the one at 3000 never comes although the drain runs
    // to 3500.
    const auto ticks = ticksUntil(timers, 3500, [&](Timer t) {
        if (timers.now() == 2000)
            timers.disarm(t);
    });
    EXPECT_EQ(ticks, (decltype(ticks){{Timer::Remark, 1000}, {Timer::Remark, 2000}}));
    EXPECT_FALSE(timers.nextDue());
}

TEST(ConsoleTimers, ArmingAnArmedTimerKeepsItsCountdown)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::Remark, 1000);
    timers.arm(Timer::Remark);
    timers.advanceTo(600);
    // Re-arming at 600 leaves the due moment at 1000, not 600 + 1000 = 1600.
    timers.arm(Timer::Remark);
    EXPECT_EQ(timers.nextDue(), 1000);
}

TEST(ConsoleTimers, SettingTheIntervalOfAnArmedTimerStartsItsCountdownAgain)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::TailLine, 1);
    timers.arm(Timer::TailLine);
    timers.advanceTo(5);
    // A new interval restarts the countdown from now: 5 + 300 = 305.
    timers.setInterval(Timer::TailLine, 300);
    EXPECT_EQ(timers.nextDue(), 305);
    EXPECT_EQ(timers.interval(Timer::TailLine), 300);
    // Kept when disarmed, used at the next arming.
    timers.disarm(Timer::TailLine);
    timers.advanceTo(100);
    // Re-armed at 100 with the kept interval of 300, so due at 400.
    timers.arm(Timer::TailLine);
    EXPECT_EQ(timers.nextDue(), 400);
}

TEST(ConsoleTimers, ShortIntervalsAreRaisedToTenMillisecondsAsInTheWindow)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::Farewell, 1);
    timers.arm(Timer::Farewell);
    // Armed at 0 with the interval raised from 1 to 10, so due at 10.
    EXPECT_EQ(timers.nextDue(), 10);
}

TEST(ConsoleTimers, TimersRunInTheOrderOfTheirMomentsAndTiesInTheOrderTheyWereSet)
{
    ConsoleTimers timers;
    for (Timer t : {Timer::LogHeader, Timer::Greeting, Timer::Remark})
        timers.setInterval(t, t == Timer::Remark ? 1000 : 1);
    timers.arm(Timer::Remark);
    timers.arm(Timer::Greeting);
    timers.arm(Timer::LogHeader);
    const auto ticks = ticksUntil(timers, 1000, [&](Timer t) {
        if (t != Timer::Remark)
            timers.disarm(t);
    });
    EXPECT_EQ(ticks, (decltype(ticks){
                         {Timer::Greeting, 10}, {Timer::LogHeader, 10}, {Timer::Remark, 1000}}));
}

TEST(ConsoleTimers, NothingRunsBeforeItsMomentAndTheClockNeverGoesBack)
{
    ConsoleTimers timers;
    timers.setInterval(Timer::IdleCount, 1000);
    timers.arm(Timer::IdleCount);
    EXPECT_FALSE(timers.takeDue(999));
    timers.advanceTo(999);
    // A moment earlier than the clock is ignored.
    timers.advanceTo(10);
    EXPECT_EQ(timers.now(), 999);
    EXPECT_EQ(timers.takeDue(1000), Timer::IdleCount);
    // The next tick is counted from the tick's moment: 1000 + 1000.
    EXPECT_EQ(timers.nextDue(), 2000);
}

} // namespace
} // namespace talvir::console
