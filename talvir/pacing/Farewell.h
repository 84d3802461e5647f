#pragma once

#include "talvir/core/Ports.h"

namespace talvir {

// The window's outer rectangle on the screen, in pixels.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// The farewell of Timer::Farewell. Its count lives here, in the engine object that the main window
// owns for its whole life: it starts at 0 and is never reset, so a farewell stopped by a
// later reply leaves its count and the next farewell ends sooner.
class Farewell {
public:
    explicit Farewell(TimerControl& timers) : m_timers(timers) {}

    struct Tick {
        bool leave = false; // choose "Выход" now; nothing else happens in this tick
        bool cue = false;   // play "Sound\Close.wav" after the move
    };

    // One tick of Timer::Farewell: the count goes up; from 80 on the exit is due and
    // Timer::Farewell is disarmed before it is tried, so an exit that fails is reported once and
    // not tried again at every tick (a later farewell tries it at its first tick).
    Tick farewellTick();

    // 2 pixels up, 3 to the left, 10 narrower and 8 shorter, never below the smallest
    // size a captioned window may have.
    static WindowRect shrink(WindowRect outer, int minWidth, int minHeight);

    int count() const { return m_count; }

    static constexpr int kExitTick = 80;
    static constexpr int kCueTick = 10;

private:
    TimerControl& m_timers;
    int m_count = 0;
};

} // namespace talvir
