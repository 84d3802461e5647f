/*
 * Counts the farewell ticks, a count that carries over from one farewell to the next, and computes
 * each step of the window's shrinking rectangle.
 */
#include "talvir/pacing/Farewell.h"

#include <algorithm>

namespace talvir {

Farewell::Tick Farewell::farewellTick()
{
    if (m_count < kExitTick) // past 80 every tick leaves anyway; the count cannot run over
        ++m_count;
    Tick t;
    if (m_count >= kExitTick) {
        m_timers.disarm(Timer::Farewell);
        t.leave = true;
        return t;
    }
    t.cue = m_count >= kCueTick;
    return t;
}

WindowRect Farewell::shrink(WindowRect outer, int minWidth, int minHeight)
{
    outer.left -= 3;
    outer.top -= 2;
    // Width 25 with minimum 20 gives max(15, 20) = 20; width 15 gives max(5, 15) = 15, so a window
    // already below the minimum keeps its width and never grows.
    outer.width = std::max(outer.width - 10, std::min(outer.width, minWidth));
    outer.height = std::max(outer.height - 8, std::min(outer.height, minHeight));
    return outer;
}

} // namespace talvir
