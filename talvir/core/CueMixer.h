#pragma once

#include "talvir/core/Ports.h"
#include "talvir/core/WavFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace talvir {

// Mixes the cues of the two players into one stream of 16-bit samples, as an audio output
// pulls it. Each player sounds at most one cue: a new cue on a player cuts off the one it
// was playing and starts at the very next frame pulled; the two players' cues overlap and
// are summed, clipped to the 16-bit range. After `idleAfterMs` of pulled silence the mixer
// reports itself idle, so that the output can be closed until the next cue.
class CueMixer {
public:
    struct Format {
        int rate = 0;
        int channels = 0;
    };
    using Samples = std::vector<std::int16_t>;

    CueMixer(Format output, int idleAfterMs);

    const Format& format() const { return m_format; }
    // The sound in the mixer's format: channels mapped (mono spread to both sides, several
    // averaged to one) and the rate changed by linear interpolation.
    std::shared_ptr<const Samples> convert(const WavSound& sound) const;

    void start(Player player, std::shared_ptr<const Samples> cue);
    void stop(Player player);
    // Fills `frames` frames (interleaved by channel); silence where no cue sounds.
    void mix(std::int16_t* out, size_t frames);

    bool sounding() const;
    bool idle() const;

private:
    struct Voice {
        std::shared_ptr<const Samples> cue;
        size_t at = 0; // the next sample
    };
    static size_t index(Player player) { return player == Player::MP ? 0 : 1; }

    Format m_format;
    size_t m_idleFrames;
    size_t m_silentFrames = 0;
    std::array<Voice, 2> m_voices;
};

} // namespace talvir
