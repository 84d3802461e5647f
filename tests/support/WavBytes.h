#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace talvir::test {

// How a made-up wave file stores its samples.
enum class SampleKind { Unsigned8, Signed16, Signed24, Signed32, Float32 };

struct WavLayout {
    SampleKind kind = SampleKind::Signed16;
    int rate = 22050;
    int channels = 1;
    bool extensible = false; // the format chunk of 40 bytes with the kind in a GUID
    bool listBefore = false; // an odd-sized LIST chunk (padded) between format and data
};

// A wave file of `frames` frames whose sample of frame f, channel c is value(f, c), in -1..1.
std::string wavBytes(const WavLayout& layout, int frames,
                     const std::function<double(int frame, int channel)>& value);

} // namespace talvir::test
