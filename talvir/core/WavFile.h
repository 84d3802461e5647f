#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace talvir {

// True for a RIFF/WAVE file with a PCM (or IEEE float) format chunk and a data chunk,
// the only kind of file a cue player opens.
bool isPlayableWav(std::string_view bytes);

// The samples of a wave file, interleaved by channel and scaled to -1..1.
struct WavSound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Reads every file that isPlayableWav accepts: integer samples of 8 (unsigned) to 32 bits,
// 32-bit floats, plain or in the extensible format chunk. A data chunk that the file cuts
// short gives the whole frames it holds. Nothing for any other file.
std::optional<WavSound> decodeWav(std::string_view bytes);

} // namespace talvir
