/*
 * Converts WAV sounds into the mixer's 16-bit format ahead of time and mixes one voice per player
 * into each pulled buffer, summing in 32 bits and clipping. A count of silent frames pulled,
 * capped at the idle threshold, decides idle(); start resets it and mix raises it only while
 * nothing sounds.
 */
#include "talvir/core/CueMixer.h"

#include <algorithm>
#include <cmath>

namespace talvir {
namespace {

// A sample within full scale; a float file may hold more, or no number at all.
float inRange(float value)
{
    // NaN becomes silence; any other value is clamped to [-1, 1].
    return std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

std::int16_t toSample(float value)
{
    // 1.0 maps to 32767 and -1.0 to -32767.
    return static_cast<std::int16_t>(std::lround(inRange(value) * 32767.0f));
}

// One output frame's channel taken from an input frame.
float channelOf(const float* frame, int inChannels, int outChannels, int channel)
{
    // Several channels into one are averaged; otherwise the channel index is clamped to the last
    // input channel, so a mono sound gives the same sample to every output channel.
    if (outChannels == 1 && inChannels > 1) {
        float sum = 0;
        for (int c = 0; c < inChannels; ++c)
            sum += inRange(frame[c]);
        return sum / inChannels;
    }
    return inRange(frame[std::min(channel, inChannels - 1)]);
}

} // namespace

CueMixer::CueMixer(Format output, int idleAfterMs)
    : m_format(output),
      m_idleFrames(static_cast<size_t>(std::max(0, idleAfterMs)) * output.rate / 1000),
      m_silentFrames(m_idleFrames)
{
}

std::shared_ptr<const CueMixer::Samples> CueMixer::convert(const WavSound& sound) const
{
    auto out = std::make_shared<Samples>();
    const size_t inFrames = sound.frames();
    if (inFrames == 0 || sound.rate <= 0)
        return out;
    const int outChannels = m_format.channels;
    // The last output frame falls on or before the last input frame.
    const double step = static_cast<double>(sound.rate) / m_format.rate;
    // Example: 3 input frames from 22050 Hz into 44100 Hz give step 0.5 and floor(2 / 0.5) + 1 = 5
    // frames, at positions 0, 0.5, 1, 1.5 and 2.
    const auto outFrames = static_cast<size_t>(std::floor((inFrames - 1) / step)) + 1;
    out->resize(outFrames * outChannels);
    for (size_t f = 0; f < outFrames; ++f) {
        const double position = f * step;
        const auto left = std::min(static_cast<size_t>(position), inFrames - 1);
        // At the last input frame the right neighbour is the same frame, so interpolation never
        // reads past the end.
        const size_t right = std::min(left + 1, inFrames - 1);
        const auto weight = static_cast<float>(position - left);
        const float* a = &sound.samples[left * sound.channels];
        const float* b = &sound.samples[right * sound.channels];
        for (int c = 0; c < outChannels; ++c) {
            const float from = channelOf(a, sound.channels, outChannels, c);
            const float to = channelOf(b, sound.channels, outChannels, c);
            (*out)[f * outChannels + c] = toSample(from + (to - from) * weight);
        }
    }
    return out;
}

void CueMixer::start(Player player, std::shared_ptr<const Samples> cue)
{
    m_voices[index(player)] = Voice{std::move(cue), 0};
    // The silent count goes back to zero so idle() stays false until silence has been pulled
    // again.
    m_silentFrames = 0;
}

void CueMixer::stop(Player player)
{
    m_voices[index(player)] = Voice{};
}

void CueMixer::mix(std::int16_t* out, size_t frames)
{
    const size_t count = frames * m_format.channels;
    // Summing in 32 bits keeps two full-scale cues from overflowing before they are clipped.
    std::vector<std::int32_t> sum(count, 0);
    bool any = false;
    for (auto& voice : m_voices) {
        if (!voice.cue)
            continue;
        // Counted in samples, not frames; a cue that ends within the buffer leaves the rest of its
        // share at zero.
        const size_t take = std::min(count, voice.cue->size() - voice.at);
        for (size_t i = 0; i < take; ++i)
            sum[i] += (*voice.cue)[voice.at + i];
        voice.at += take;
        any = any || take > 0;
        // A finished cue is dropped, so sounding() turns false for that player.
        if (voice.at >= voice.cue->size())
            voice = Voice{};
    }
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], -32768, 32767));
    // `any` covers a cue that ended within this buffer, so that buffer does not count as silence.
    if (any || sounding())
        m_silentFrames = 0;
    else
        m_silentFrames = std::min(m_silentFrames + frames, m_idleFrames);
}

bool CueMixer::sounding() const
{
    return m_voices[0].cue || m_voices[1].cue;
}

bool CueMixer::idle() const
{
    return !sounding() && m_silentFrames >= m_idleFrames;
}

} // namespace talvir
