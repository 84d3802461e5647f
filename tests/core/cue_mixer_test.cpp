/*
 * Checks the mixer that plays two players' cues, each a shared buffer of interleaved 16-bit
 * samples, into the output buffers it is pulled for. Each pull sums what both players have left
 * for those frames, clips the sum to the 16-bit range and writes zeros where nothing plays; a cue
 * started between pulls begins at the first frame of the next pull. convert turns a decoded WAV
 * sound into the mixer's rate and channel count, and idle reports whether the silence given to the
 * constructor has passed since the last cue ended.
 */
#include "support/CaseNames.h"
#include "support/WavBytes.h"
#include "talvir/core/CueMixer.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace talvir {
namespace {
using test::SampleKind;
using test::WavLayout;
using Samples = CueMixer::Samples;

std::shared_ptr<const Samples> cue(std::initializer_list<std::int16_t> samples)
{
    // start takes a shared buffer, so literal samples are wrapped in one.
    return std::make_shared<const Samples>(samples);
}

Samples pull(CueMixer& mixer, size_t frames)
{
    // A value mix would never write by chance, so any sample it skips shows up in the comparison.
    Samples out(frames * mixer.format().channels, 12345); // never left as it was
    mixer.mix(out.data(), frames);
    return out;
}

// Two players at once, each cue a few frames of mono 16-bit; what one pull gives.
struct OverlapCase {
    const char* name;
    std::int16_t mp;
    std::int16_t mp2;
    std::int16_t heard;
};

class CueMixerOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(CueMixerOverlap, ThePlayersAreSummedAndClipped)
{
    const auto& c = GetParam();
    CueMixer mixer({22050, 1}, 100);
    mixer.start(Player::MP, cue({c.mp, c.mp, c.mp}));
    mixer.start(Player::MP2, cue({c.mp2, c.mp2}));
    // MP has three frames and MP2 two: two summed frames, then MP alone, then silence as 0.
    EXPECT_EQ(pull(mixer, 4), (Samples{c.heard, c.heard, c.mp, 0}));
}

// The sums are clipped, not wrapped: 20000 + 20000 = 40000 gives 32767, while 32767 + -32768 = -1
// already fits.
INSTANTIATE_TEST_SUITE_P(Cases, CueMixerOverlap,
                         testing::Values(OverlapCase{"Quiet", 1000, -3000, -2000},
                                         OverlapCase{"LoudClipsHigh", 20000, 20000, 32767},
                                         OverlapCase{"LoudClipsLow", -20000, -20000, -32768},
                                         OverlapCase{"JustInRange", 32767, 0, 32767},
                                         OverlapCase{"Opposed", 32767, -32768, -1}),
                         test::CaseName());

TEST(CueMixer, ACueOnTheSamePlayerCutsOffTheOldOneAndStartsAtTheNextFrame)
{
    CueMixer mixer({22050, 1}, 100);
    mixer.start(Player::MP, cue({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pull(mixer, 2), (Samples{1, 2}));
    // The old cue still has 3, 4, 5, 6 left, and none of it is heard after the restart.
    mixer.start(Player::MP, cue({100, 200}));
    EXPECT_EQ(pull(mixer, 4), (Samples{100, 200, 0, 0})) << "nothing of the first cue is left";
}

TEST(CueMixer, ACueOnTheOtherPlayerStartsAtTheNextFrameOverTheOneStillPlaying)
{
    CueMixer mixer({22050, 1}, 100);
    mixer.start(Player::MP, cue({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pull(mixer, 2), (Samples{1, 2}));
    mixer.start(Player::MP2, cue({100, 200}));
    // Frames 3 and 4 of MP's cue are still due, so they sum with MP2's cue as 103 and 204, and
    // then MP plays on alone.
    EXPECT_EQ(pull(mixer, 4), (Samples{103, 204, 5, 6}));
}

TEST(CueMixer, AStoppedPlayerFallsSilentAndTheOtherPlaysOn)
{
    // Two channels, so one frame is two samples: the first pull gives 1 + 10 and 1 + 20.
    CueMixer mixer({22050, 2}, 100);
    mixer.start(Player::MP, cue({1, 1, 2, 2, 3, 3}));
    mixer.start(Player::MP2, cue({10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(pull(mixer, 1), (Samples{11, 21}));
    mixer.stop(Player::MP2);
    // MP's remaining frames (2, 2) and (3, 3) play out, then silence.
    EXPECT_EQ(pull(mixer, 3), (Samples{2, 2, 3, 3, 0, 0}));
}

// Typing at 0.08 s a key while the output pulls uneven pieces of about 20 ms: each click
// is heard whole, from the first pull after its key.
TEST(CueMixer, TenClicksAtTypingSpeedAreAllInTheStream)
{
    // The build supplies the source folder, so the test reads the program's own keyboard sound.
    std::ifstream in(TALVIR_SOURCE_DIR "/data/Sound/KeyBoard.wav", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto sound = decodeWav(bytes);
    ASSERT_TRUE(sound);
    CueMixer mixer({sound->rate, sound->channels}, 1000);
    const auto click = mixer.convert(*sound);
    ASSERT_GT(click->size(), 100u);

    // Frames in 80 ms; at 22050 frames a second this is 1764.
    const size_t every = sound->rate * 8 / 100;
    const std::vector<size_t> pieces{441, 300, 512, 97};
    Samples stream;
    std::vector<size_t> heardFrom;
    // The pull sizes cycle through the pieces, and at counts the frames pulled so far; the step
    // adds the size of the piece just pulled before moving to the next.
    for (size_t at = 0, n = 0; at < every * 11; at += pieces[n++ % pieces.size()]) {
        // A click starts on the first pull boundary at or after each multiple of every, ten clicks
        // at most.
        if (heardFrom.size() < 10 && heardFrom.size() * every <= at) {
            mixer.start(Player::MP, click);
            heardFrom.push_back(at);
        }
        const Samples part = pull(mixer, pieces[n % pieces.size()]);
        stream.insert(stream.end(), part.begin(), part.end());
    }
    ASSERT_EQ(heardFrom.size(), 10u);
    Samples expected(stream.size(), 0);
    for (size_t from : heardFrom) {
        // Each start lags its ideal moment by less than the largest piece.
        EXPECT_LT(from % every, 512u) << "a click waited longer than one pull";
        // The same click restarted on MP cuts off the one before it, and since both clicks have
        // the same length, copying the later one over the earlier one's tail gives the same
        // result.
        std::copy(click->begin(), click->end(), expected.begin() + static_cast<long>(from));
    }
    EXPECT_EQ(stream, expected);
}

TEST(CueMixer, IsIdleOnlyAfterTheSilenceItWasGiven)
{
    // At 1000 frames a second, 50 frames of silence must pass after a cue before the mixer is
    // idle.
    CueMixer mixer({1000, 1}, 50); // 50 frames of silence
    EXPECT_TRUE(mixer.idle()) << "a mixer that never played";
    mixer.start(Player::MP2, cue({7, 7, 7}));
    EXPECT_FALSE(mixer.idle()) << "a cue waits to be pulled";
    pull(mixer, 2);
    EXPECT_FALSE(mixer.idle());
    // One frame of the three is left, so the cue ends at the start of this pull; the 29 silent
    // frames after it in the same pull do not count toward the 50.
    pull(mixer, 30); // the cue ends in this pull: its silence counts from the next
    EXPECT_FALSE(mixer.sounding());
    // 49 of the 50 frames of silence, so the mixer is not yet idle.
    pull(mixer, 49);
    EXPECT_FALSE(mixer.idle());
    pull(mixer, 1);
    EXPECT_TRUE(mixer.idle());
    mixer.start(Player::MP, cue({1}));
    EXPECT_FALSE(mixer.idle()) << "a new cue wakes it";
}

// A sound in another format: every value is a straight line in time (so linear
// interpolation is exact), the left channel rising, the right falling twice as fast.
double line(double frame, int channel)
{
    // Over frames 0 to 63 the left channel stays within about plus or minus 0.25 and the right
    // within plus or minus 0.5, so no sample reaches full scale.
    return channel == 0 ? (frame - 32) / 128 : -2 * (frame - 32) / 128;
}

struct ConvertCase {
    const char* name;
    WavLayout from;
    CueMixer::Format to;
};

class CueMixerConvert : public testing::TestWithParam<ConvertCase> {};

TEST_P(CueMixerConvert, TheSoundIsConvertedToTheMixersFormat)
{
    const auto& c = GetParam();
    const int frames = 64;
    const auto sound =
        decodeWav(test::wavBytes(c.from, frames, [](int f, int ch) { return line(f, ch); }));
    ASSERT_TRUE(sound);
    const CueMixer mixer(c.to, 100);
    const auto out = mixer.convert(*sound);
    // Source frames per output frame; from 11025 to 22050 the step is 0.5.
    const double step = static_cast<double>(c.from.rate) / c.to.rate;
    // The last output frame falls at or before source frame 63: with a step of 0.5 that is
    // floor(63 / 0.5) + 1 = 127 frames.
    const auto outFrames = static_cast<size_t>(std::floor((frames - 1) / step)) + 1;
    ASSERT_EQ(out->size(), outFrames * c.to.channels);
    for (size_t f = 0; f < outFrames; ++f) {
        for (int ch = 0; ch < c.to.channels; ++ch) {
            const double at = f * step;
            // A mono source is copied to every output channel.
            double value = c.from.channels == 1 ? line(at, 0) : line(at, ch);
            // A stereo source mixed to mono is the average of its two channels.
            if (c.to.channels == 1 && c.from.channels == 2)
                value = (line(at, 0) + line(at, 1)) / 2;
            // Full scale is 32767; one unit of error allows for rounding to the nearest integer.
            EXPECT_NEAR((*out)[f * c.to.channels + ch], value * 32767, 1.0)
                << "frame " << f << ", channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CueMixerConvert,
    testing::Values(
        ConvertCase{"EightBitMonoToTwiceTheRate", {SampleKind::Unsigned8, 11025, 1}, {22050, 1}},
        ConvertCase{
            "SixteenBitStereoToMonoAtHalfTheRate", {SampleKind::Signed16, 44100, 2}, {22050, 1}},
        ConvertCase{"TwentyFourBitMonoToStereo", {SampleKind::Signed24, 22050, 1}, {44100, 2}},
        ConvertCase{"ThirtyTwoBitStereoKept", {SampleKind::Signed32, 22050, 2}, {22050, 2}},
        ConvertCase{"FloatStereoFromAnUnevenRate", {SampleKind::Float32, 48000, 2}, {22050, 2}},
        ConvertCase{"SixteenBitMonoKept", {SampleKind::Signed16, 22050, 1}, {22050, 1}}),
    test::CaseName());

TEST(CueMixer, FloatSamplesBeyondFullScaleAreClippedNotWrapped)
{
    // Full scale is symmetric at 32767: -3.0 clips to -32767, not -32768, 0.5 gives 16384 (16383.5
    // rounded up), 0.25 gives 8192 (8191.75 rounded up), and NaN gives 0.
    WavSound sound{8000, 1, {1.5f, -3.0f, 0.5f, std::nanf(""), 0.25f}};
    const CueMixer mixer({8000, 1}, 100);
    EXPECT_EQ(*mixer.convert(sound), (Samples{32767, -32767, 16384, 0, 8192}));
}

} // namespace
} // namespace talvir
