/*
 * Builds a RIFF wave file in memory: a format chunk from the layout, optionally an odd-sized LIST
 * chunk, then a data chunk of samples in frame order with channels interleaved. Every size and
 * field is written little-endian.
 */
#include "support/WavBytes.h"

#include <cmath>
#include <cstring>

namespace talvir::test {
namespace {

// The low `bytes` bytes of v, lowest first: le(0x1234, 2) gives 0x34 then 0x12.
std::string le(std::uint64_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

int widthOf(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Unsigned8:
        return 1;
    case SampleKind::Signed16:
        return 2;
    case SampleKind::Signed24:
        return 3;
    default:
        return 4;
    }
}

std::string sampleBytes(SampleKind kind, double value)
{
    const int width = widthOf(kind);
    if (kind == SampleKind::Float32) {
        const auto f = static_cast<float>(value);
        std::uint32_t raw = 0;
        std::memcpy(&raw, &f, sizeof raw);
        return le(raw, 4);
    }
    if (kind == SampleKind::Unsigned8)
        return le(static_cast<std::uint64_t>(std::lround(value * 128 + 128)), 1);
    // Signed kinds scale by 2 to the width's bits less one: for Signed16, 0.5 × 32768 = 16384,
    // written 0x00 0x40; negatives keep their two's-complement low bytes.
    const double full = std::ldexp(1.0, 8 * width - 1);
    const auto v = static_cast<std::int64_t>(std::llround(value * full));
    return le(static_cast<std::uint64_t>(v), width);
}

} // namespace

std::string wavBytes(const WavLayout& layout, int frames,
                     const std::function<double(int frame, int channel)>& value)
{
    const int width = widthOf(layout.kind);
    const int tag = layout.kind == SampleKind::Float32 ? 3 : 1;
    const int block = width * layout.channels;
    // For mono Signed16 at 22050 Hz the block is 2 bytes and the byte rate 44100.
    std::string fmt = le(layout.extensible ? 0xFFFE : tag, 2) + le(layout.channels, 2) +
                      le(layout.rate, 4) + le(layout.rate * block, 4) + le(block, 2) +
                      le(8 * width, 2);
    if (layout.extensible)
        fmt += le(22, 2) + le(8 * width, 2) + le(layout.channels == 2 ? 3 : 4, 4) + le(tag, 2) +
               std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    std::string data;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < layout.channels; ++c)
            data += sampleBytes(layout.kind, value(f, c));
    std::string body = "WAVE" + std::string("fmt ") + le(fmt.size(), 4) + fmt;
    if (layout.listBefore)
        body += "LIST" + le(3, 4) + std::string("abc\0", 4);
    body += "data" + le(data.size(), 4) + data;
    return "RIFF" + le(body.size(), 4) + body;
}

} // namespace talvir::test
