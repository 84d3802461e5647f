#pragma once

#include <cstdint>

namespace talvir {

// Watches an open cue stream at a steady beat and says what to do with it. A stream that
// reports a failure is reopened at once. One that takes less than a quarter of the frames
// the time since its last look asks for, over at least `stallAfterMs`, has stalled (open but
// no longer draining) and is reopened too. Once the mixer is idle there is nothing left to
// write and the watch says Close; after three reopenings in a row that brought no frames it
// gives up and says Close too. The next cue opens the stream anew.
class CueStreamWatch {
public:
    enum class Verdict { Keep, Reopen, Close };

    CueStreamWatch(int rate, int stallAfterMs);

    // The stream was opened (or reopened): counting starts again from `pulledFrames`.
    void opened(std::int64_t nowMs, std::int64_t pulledFrames);
    // `pulledFrames` counts every frame the stream took since it was first opened.
    Verdict look(std::int64_t nowMs, std::int64_t pulledFrames, bool failed, bool mixerIdle);

private:
    int m_rate;
    int m_stallAfterMs;
    std::int64_t m_sinceMs = 0;
    std::int64_t m_sinceFrames = 0;
    int m_fruitlessReopens = 0;
    bool m_reopening = false;
};

} // namespace talvir
