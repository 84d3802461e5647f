/*
 * Keeps one slot per timer with its armed flag, interval, next moment and a sequence number.
 * takeDue picks the armed slot with the earliest moment, breaking ties by sequence number, moves
 * the clock to it and sets its next moment before the handler runs. The clock only moves forward,
 * through takeDue or advanceTo.
 */
#include "talvir/console/ConsoleTimers.h"

#include <algorithm>

namespace talvir::console {

void ConsoleTimers::schedule(Slot& s)
{
    // Example: an interval of 1 gives now + 10, an interval of 1000 gives now + 1000; each new
    // moment takes a higher sequence number, so it loses ties to moments set earlier.
    s.due = m_now + std::max(s.interval, kShortest);
    s.order = ++m_sequence;
}

void ConsoleTimers::arm(Timer timer)
{
    Slot& s = slot(timer);
    // Arming a timer that is already armed leaves its moment unchanged.
    if (s.armed)
        return; // its countdown goes on
    s.armed = true;
    schedule(s);
}

void ConsoleTimers::disarm(Timer timer)
{
    // The old moment stays in the slot; arming again sets a fresh one from now.
    slot(timer).armed = false;
}

void ConsoleTimers::setInterval(Timer timer, int milliseconds)
{
    Slot& s = slot(timer);
    s.interval = milliseconds;
    if (s.armed)
        schedule(s); // a new interval starts the countdown again
}

bool ConsoleTimers::armed(Timer timer) const
{
    return slot(timer).armed;
}

int ConsoleTimers::interval(Timer timer) const
{
    return slot(timer).interval;
}

std::optional<ConsoleTimers::Millis> ConsoleTimers::nextDue() const
{
    std::optional<Millis> first;
    for (const Slot& s : m_slots)
        if (s.armed && (!first || s.due < *first))
            first = s.due;
    return first;
}

std::optional<Timer> ConsoleTimers::takeDue(Millis until)
{
    const Slot* first = nullptr;
    for (const Slot& s : m_slots)
        if (s.armed &&
            (!first || s.due < first->due || (s.due == first->due && s.order < first->order)))
            first = &s;
    if (!first || first->due > until)
        return std::nullopt;
    const auto index = static_cast<size_t>(first - m_slots.data());
    Slot& s = m_slots[index];
    // The max keeps the clock from going back when the timer's moment lies before the current
    // time.
    m_now = std::max(m_now, s.due);
    schedule(s);
    // Slots are stored at the timer's value minus one, so this gives back the timer that slot()
    // maps to this index.
    return static_cast<Timer>(index + 1);
}

void ConsoleTimers::advanceTo(Millis moment)
{
    m_now = std::max(m_now, moment);
}

} // namespace talvir::console
