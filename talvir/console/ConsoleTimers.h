#pragma once

#include "talvir/core/Ports.h"

#include <array>
#include <cstdint>
#include <optional>

namespace talvir::console {

// The main window's timers for a session without a window. Each armed timer waits for its
// moment on the session's clock, in milliseconds since the session began; the session
// moves the clock (with real time at a terminal, straight to the next moment when the
// phrases come from a pipe) and runs each timer that is due, in the order of its moments.
// Intervals are raised to 10 ms, as the window's timers raise them, so the timers keep the
// same order among each other as in the window.
class ConsoleTimers final : public TimerControl {
public:
    using Millis = std::int64_t;

    void arm(Timer timer) override;
    void disarm(Timer timer) override;
    void setInterval(Timer timer, int milliseconds) override;
    bool armed(Timer timer) const override;
    int interval(Timer timer) const override;

    Millis now() const { return m_now; }
    // The moment of the armed timer due first; nullopt when none is armed.
    std::optional<Millis> nextDue() const;
    // The armed timer due first, when its moment is at or before `until`: the clock moves
    // to that moment and the timer's next moment is set one interval on before the caller
    // runs its handler, which may disarm it or set a new interval.
    std::optional<Timer> takeDue(Millis until);
    // Lets time pass without a tick (the clock never goes back).
    void advanceTo(Millis moment);

    static constexpr int kShortest = 10;

private:
    struct Slot {
        bool armed = false;
        int interval = 0;
        Millis due = 0;
        std::uint64_t order = 0; // breaks ties: the moment set first runs first
    };
    Slot& slot(Timer t) { return m_slots[static_cast<size_t>(t) - 1]; }
    const Slot& slot(Timer t) const { return m_slots[static_cast<size_t>(t) - 1]; }
    void schedule(Slot& s);

    std::array<Slot, kTimerCount> m_slots{};
    Millis m_now = 0;
    std::uint64_t m_sequence = 0;
};

} // namespace talvir::console
