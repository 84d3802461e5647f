/*
 * Tests that decodeWav turns generated WAV bytes back into the exact sample levels for each
 * supported sample format and header layout. It also checks that a data chunk cut short keeps only
 * its whole frames, and that bytes which are not a readable PCM or float wave give an empty
 * result. The level function both fills the generated files and gives the expected values.
 */
#include "support/CaseNames.h"
#include "support/WavBytes.h"
#include "talvir/core/WavFile.h"

#include <gtest/gtest.h>

namespace talvir {
namespace {
using test::SampleKind;
using test::WavLayout;

// Values every depth holds exactly: steps of 1/128 from -0.5 to just under 0.5.
double level(int frame, int channel)
{
    // A frame is never negative, so the remainder is 0..127 and the result runs from -64/128 to
    // 63/128; frame 3, channel 1 gives (15 + 37) % 128 - 64 = -12, so -0.09375.
    return ((frame * 5 + channel * 37) % 128 - 64) / 128.0;
}

struct DecodeCase {
    const char* name;
    WavLayout layout;
};

class WavFileDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(WavFileDecode, GivesEverySampleAtItsLevel)
{
    const auto& c = GetParam();
    // The bytes hold 50 frames, with every sample taken from level, so each decoded value can be
    // compared with level again.
    const auto sound = decodeWav(test::wavBytes(c.layout, 50, level));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->rate, c.layout.rate);
    EXPECT_EQ(sound->channels, c.layout.channels);
    ASSERT_EQ(sound->frames(), 50u);
    // Samples are interleaved, so frame f, channel ch sits at index f * channels + ch.
    for (int f = 0; f < 50; ++f)
        for (int ch = 0; ch < c.layout.channels; ++ch)
            EXPECT_FLOAT_EQ(sound->samples[f * c.layout.channels + ch], level(f, ch))
                << "frame " << f << ", channel " << ch;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavFileDecode,
    testing::Values(DecodeCase{"UnsignedEightBitMono", {SampleKind::Unsigned8, 11025, 1}},
                    DecodeCase{"SixteenBitStereo", {SampleKind::Signed16, 44100, 2}},
                    DecodeCase{"TwentyFourBitStereo", {SampleKind::Signed24, 48000, 2}},
                    DecodeCase{"ThirtyTwoBitMono", {SampleKind::Signed32, 8000, 1}},
                    DecodeCase{"FloatStereo", {SampleKind::Float32, 22050, 2}},
                    DecodeCase{"ExtensibleSixteenBit", {SampleKind::Signed16, 22050, 2, true}},
                    DecodeCase{"ExtensibleFloat", {SampleKind::Float32, 96000, 1, true}},
                    DecodeCase{"PaddedChunkBeforeTheData",
                               {SampleKind::Signed16, 22050, 1, false, true}}),
    test::CaseName());

TEST(WavFile, ADataChunkCutShortGivesTheWholeFramesItHolds)
{
    std::string bytes = test::wavBytes({SampleKind::Signed16, 22050, 2}, 10, level);
    bytes.resize(bytes.size() - 5); // the last frame loses one byte more than a frame
    const auto sound = decodeWav(bytes);
    ASSERT_TRUE(sound);
    // Ten stereo 16-bit frames take 40 data bytes; cutting 5 leaves 35, which is 8 whole frames
    // plus 3 bytes that are dropped, so the last sample kept is frame 7, channel 1.
    EXPECT_EQ(sound->frames(), 8u);
    EXPECT_FLOAT_EQ(sound->samples.back(), level(7, 1));
}

TEST(WavFile, WhatIsNotAWaveFileGivesNothing)
{
    const std::string good = test::wavBytes({}, 4, level);
    // Four bytes give the RIFF tag but nothing after it.
    EXPECT_FALSE(decodeWav("RIFF"));
    EXPECT_FALSE(decodeWav("ID3\x03 not a wave file at all, only some bytes"));
    std::string noData = good;
    // Renaming the only data chunk leaves a file with a format but no samples.
    noData.replace(noData.find("data"), 4, "junk");
    EXPECT_FALSE(decodeWav(noData));
    std::string compressed = good;
    // Byte 20 is the format tag of a fmt chunk placed straight after the 12-byte RIFF header; a
    // format the decoder does not read must be refused.
    compressed[20] = 2; // ADPCM
    EXPECT_FALSE(decodeWav(compressed));
}

} // namespace
} // namespace talvir
