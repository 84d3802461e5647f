/*
 * Tracks frames pulled against time elapsed since the stream was opened or last measured, and
 * counts reopenings that brought no frames.
 */
#include "talvir/core/CueStreamWatch.h"

namespace talvir {

CueStreamWatch::CueStreamWatch(int rate, int stallAfterMs)
    : m_rate(rate), m_stallAfterMs(stallAfterMs)
{
}

void CueStreamWatch::opened(std::int64_t nowMs, std::int64_t pulledFrames)
{
    m_sinceMs = nowMs;
    m_sinceFrames = pulledFrames;
    // The fruitless count is kept only across reopenings this watch asked for; any other opening
    // starts it at zero.
    if (!m_reopening)
        m_fruitlessReopens = 0;
    m_reopening = false;
}

CueStreamWatch::Verdict CueStreamWatch::look(std::int64_t nowMs, std::int64_t pulledFrames,
                                             bool failed, bool mixerIdle)
{
    const std::int64_t elapsed = nowMs - m_sinceMs;
    const std::int64_t taken = pulledFrames - m_sinceFrames;
    if (taken > 0 && !failed)
        m_fruitlessReopens = 0;
    if (mixerIdle)
        return Verdict::Close;
    bool stalled = false;
    if (elapsed >= m_stallAfterMs) {
        // Example: at 44100 Hz over 1000 ms the stream should take 44100 frames, so fewer than
        // 11025 is a stall; the measuring window then starts again.
        stalled = taken * 4 < elapsed * m_rate / 1000;
        m_sinceMs = nowMs;
        m_sinceFrames = pulledFrames;
    }
    if (!failed && !stalled)
        return Verdict::Keep;
    // The fourth reopen request in a row with no frames taken closes instead.
    if (++m_fruitlessReopens > 3)
        return Verdict::Close;
    m_reopening = true;
    return Verdict::Reopen;
}

} // namespace talvir
