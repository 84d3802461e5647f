/*
 * Recognises and decodes RIFF/WAVE files held in memory. One chunk walker hands each chunk to a
 * visitor. isPlayableWav uses it to check the format chunk's codec, channel count, rate and bit
 * depth, and to require a data chunk after it. decodeWav runs isPlayableWav first, then walks
 * again to read the format fields and convert the data chunk to floats. Every multi-byte field is
 * read byte by byte, little-endian, so the host's byte order does not matter.
 */
#include "talvir/core/WavFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace talvir {
namespace {

std::uint32_t le32(std::string_view b, size_t at)
{
    // Each byte is cast through unsigned char first, so a byte above 0x7F does not sign-extend
    // into the higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(std::string_view b, size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Walks the RIFF chunks after the header, handing each one's id, declared size and body
// offset to `visit` until it returns false; a chunk that claims more than the file ends it.
template <typename Visit> void walkChunks(std::string_view bytes, Visit&& visit)
{
    // Chunks start after the 12-byte RIFF header; the loop stops once fewer than 8 bytes remain
    // for a chunk header.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes, at + 4);
        // The visitor sees a chunk before its size is checked, so it guards its own reads; a size
        // larger than the whole file ends the walk after that visit.
        if (!visit(bytes.substr(at, 4), size, at + 8) || size > bytes.size())
            return;
        // Bodies are padded to an even length: a 5-byte chunk at offset 12 puts the next chunk at
        // 12 + 8 + 5 + 1 = 26.
        at = at + 8 + size + (size & 1);
    }
}

} // namespace

bool isPlayableWav(std::string_view bytes)
{
    // Only "RIFF" at 0 and "WAVE" at 8 are checked; the RIFF size field is not read.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return false;
    bool formatOk = false;
    bool playable = false;
    walkChunks(bytes, [&](std::string_view id, std::uint32_t size, size_t body) {
        if (id == "fmt ") {
            // A format chunk too short for its 16 fixed bytes stops the walk, so the file is not
            // playable.
            if (size < 16 || body + 16 > bytes.size())
                return false;
            const std::uint16_t format = le16(bytes, body);
            const std::uint16_t channels = le16(bytes, body + 2);
            const std::uint32_t rate = le32(bytes, body + 4);
            const std::uint16_t bits = le16(bytes, body + 14);
            // Formats 1, 3 and 0xFFFE are accepted; a later format chunk replaces the verdict of
            // an earlier one.
            formatOk = (format == 1 || format == 3 || format == 0xFFFE) && channels >= 1 &&
                       channels <= 8 && rate >= 1000 && rate <= 384000 && bits >= 8 && bits <= 32;
        } else if (id == "data") {
            // Only the format seen before the first data chunk counts; the walk ends at that data
            // chunk.
            playable = formatOk;
            return false;
        }
        return true;
    });
    return playable;
}

namespace {

// A sample of `width` bytes at `at`: unsigned with 8 bits, signed little-endian above.
float intSample(const unsigned char* at, int width)
{
    // 8-bit samples are unsigned with 128 as silence: 0 gives -1.0, 255 gives about 0.992.
    if (width == 1)
        return (static_cast<int>(at[0]) - 128) / 128.0f;
    std::uint32_t raw = 0;
    for (int i = 0; i < width; ++i)
        raw |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    // A 16-bit 0x8000 shifts to 0x80000000, which is -2147483648 and gives -1.0.
    const int shift = 32 - 8 * width;
    const auto value = static_cast<std::int32_t>(raw << shift); // the sign bit on top
    return static_cast<float>(value / 2147483648.0);
}

} // namespace

std::optional<WavSound> decodeWav(std::string_view bytes)
{
    if (!isPlayableWav(bytes))
        return std::nullopt;
    std::uint16_t format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    std::optional<WavSound> decoded;
    walkChunks(bytes, [&](std::string_view id, std::uint32_t size, size_t body) {
        if (id == "fmt ") {
            format = le16(bytes, body);
            channels = le16(bytes, body + 2);
            rate = static_cast<int>(le32(bytes, body + 4));
            blockAlign = le16(bytes, body + 12);
            bits = le16(bytes, body + 14);
            // The extensible chunk names its kind in the first two bytes of a GUID.
            if (format == 0xFFFE)
                format = size >= 26 && body + 26 <= bytes.size() ? le16(bytes, body + 24) : 1;
        } else if (id == "data") {
            const bool isFloat = format == 3;
            // Returning false only ends the walk, so `decoded` stays empty and no sound is given.
            if (isFloat && bits != 32)
                return false;
            // Each sample sits in a container of whole bytes; the block holds one per channel.
            int width = (bits + 7) / 8;
            // The container width follows blockAlign when that is a whole per-channel width:
            // 24-bit stereo with blockAlign 8 reads 4-byte samples, and blockAlign 0 keeps (bits +
            // 7) / 8.
            if (blockAlign >= channels * width && blockAlign % channels == 0)
                width = blockAlign / channels;
            if (width > 4 || (isFloat && width != 4))
                return false;
            const size_t frameBytes = static_cast<size_t>(width) * channels;
            // A declared size beyond the end is clamped to the bytes present, and a trailing
            // partial frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
            const size_t present = std::min<size_t>(size, bytes.size() - body);
            const size_t frames = present / frameBytes;
            WavSound sound;
            sound.rate = rate;
            sound.channels = channels;
            sound.samples.resize(frames * channels);
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data() + body);
            for (size_t i = 0; i < sound.samples.size(); ++i) {
                const unsigned char* sample = data + i * width;
                if (isFloat) {
                    // The four bytes are reinterpreted bit for bit, not scaled, so float values
                    // outside -1..1 pass through unchanged.
                    const std::uint32_t raw = sample[0] | sample[1] << 8 | sample[2] << 16 |
                                              static_cast<std::uint32_t>(sample[3]) << 24;
                    sound.samples[i] = std::bit_cast<float>(raw);
                } else {
                    sound.samples[i] = intSample(sample, width);
                }
            }
            decoded = std::move(sound);
            return false;
        }
        return true;
    });
    return decoded;
}

} // namespace talvir
