// IMA ADPCM blocks: the engine's decoder against ffmpeg's on the same blocks, the bank writer's
// encoder, and hostile step indexes.
#include "LowerEngineTestSupport.h"

#include "AdpcmEncoder.h"
#include "AudioAnalysis.h"
#include "ByteWriter.h"
#include "LowerEngine/Codecs/SeImaAdpcm.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "TestSupport.h"
#include "WavWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>

using namespace SE;

namespace
{
// A sweep on the left, seeded noise on the right, clicks on both.
std::vector<int16_t> TestSignal(size_t frames, unsigned channels)
{
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 6000.0);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / 48000.0;
        const double sweep = 20000 * std::sin(2 * std::numbers::pi * (50 + 4000 * t) * t);
        for (unsigned ch = 0; ch < channels; ++ch)
        {
            double x = ch % 2 == 0 ? sweep : noise(random);
            if (i % 4000 == 0)
                x = ch % 2 ? -32768 : 32767;
            samples[i * channels + ch] = static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
        }
    }
    return samples;
}

// One channel's blocks as a standard mono IMA ADPCM WAV (65 samples per 36-byte block), decoded by
// ffmpeg into 16-bit samples.
std::vector<int16_t> FfmpegDecode(
    const std::vector<uint8_t>& blocks, unsigned channels, unsigned channel, const TestSupport::TempDir& dir)
{
    Tools::ByteWriter data;
    for (size_t at = channel * 36; at < blocks.size(); at += 36 * channels)
        data.Bytes(blocks.data() + at, 36);
    Tools::ByteWriter wav;
    wav.Text("RIFF").U32(static_cast<uint32_t>(4 + 28 + 8 + data.Size())).Text("WAVE");
    wav.Text("fmt ").U32(20).U16(0x11).U16(1).U32(48000).U32(48000 * 36 / 65).U16(36).U16(4).U16(2).U16(65);
    wav.Text("data").U32(static_cast<uint32_t>(data.Size())).Bytes(data.Get());
    const auto in = dir / "ima.wav";
    const auto out = dir / "ima.raw";
    TestSupport::WriteWholeFile(in, std::string(wav.Get().begin(), wav.Get().end()));
    const std::string command =
        "ffmpeg -v error -y -i '" + in.string() + "' -f s16le -acodec pcm_s16le '" + out.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string raw = TestSupport::ReadWholeFile(out);
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}
} // namespace

TEST(ImaAdpcm, DecoderEqualsFfmpegBitForBitOnEveryChannel)
{
    TestSupport::TempDir dir;
    for (unsigned channels : {1u, 2u, 6u})
    {
        const size_t frames = 64 * 300;
        const std::vector<int16_t> input = TestSignal(frames, channels);
        const std::vector<uint8_t> blocks = Tools::EncodeImaAdpcm(input, channels);
        ASSERT_EQ(blocks.size(), frames / 64 * 36 * channels);

        std::vector<int16_t> decoded(frames * channels);
        for (unsigned ch = 0; ch < channels; ++ch)
            DecodeImaAdpcmBlocks(blocks.data() + 36 * ch, decoded.data() + ch, static_cast<SeUInt32>(frames / 64),
                36 * channels, channels);

        for (unsigned ch = 0; ch < channels; ++ch)
        {
            const std::vector<int16_t> reference = FfmpegDecode(blocks, channels, ch, dir);
            ASSERT_EQ(reference.size(), frames / 64 * 65) << "ffmpeg failed";
            size_t mismatches = 0;
            for (size_t i = 0, r = 0; r < reference.size(); ++r)
            {
                if (r % 65 == 64)
                    continue; // the code the engine's blocks leave unused
                mismatches += reference[r] != decoded[i * channels + ch];
                ++i;
            }
            EXPECT_EQ(mismatches, 0u) << channels << " channels, channel " << ch;
        }
        // The encoder follows the signal closely: the sweep channel keeps a high SNR.
        double signal = 0, error = 0;
        for (size_t i = 0; i < frames; ++i)
        {
            signal += std::pow(input[i * channels], 2.0);
            error += std::pow(input[i * channels] - decoded[i * channels], 2.0);
        }
        EXPECT_GT(10 * std::log10(signal / error), 20.0);
    }
}

TEST(ImaAdpcm, BlockLayoutAndHostileStepIndex)
{
    // First sample -1000, index 0, codes 7 then 15 repeated: the step grows and the sample saturates.
    uint8_t block[36] = {};
    block[0] = static_cast<uint8_t>(-1000 & 0xFF);
    block[1] = static_cast<uint8_t>((-1000 >> 8) & 0xFF);
    for (int i = 4; i < 36; ++i)
        block[i] = 0x77;
    int16_t out[64];
    DecodeImaAdpcmBlocks(block, out, 1, 36, 1);
    EXPECT_EQ(out[0], -1000);
    EXPECT_EQ(out[1], -1000 + 7 * 15 / 8);
    EXPECT_EQ(out[63], 32767);

    // Step indexes above 88 act as 88; the unused byte and the last high nibble change nothing.
    uint8_t hostile[36] = {};
    uint8_t clamped[36] = {};
    hostile[2] = 255;
    clamped[2] = 88;
    hostile[3] = 0xEE;
    hostile[35] = clamped[35] = 0x01;
    hostile[35] |= 0xF0;
    int16_t a[64], b[64];
    DecodeImaAdpcmBlocks(hostile, a, 1, 36, 1);
    DecodeImaAdpcmBlocks(clamped, b, 1, 36, 1);
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
}

TEST(ImaAdpcm, DiffMultipliesThenDivides)
{
    // Step 7, code 3: 7 x 7 / 8 = 6; adding shifted copies of the step bit by bit would give 4.
    struct Case
    {
        SeInt32 sample, index;
        SeUInt32 code;
        SeInt32 next;
    };
    for (const Case& c : {Case{0, 0, 3, 6}, Case{0, 0, 11, -6}, Case{0, 0, 0, 0}, Case{0, 88, 1, 12287},
             Case{32000, 88, 7, 32767}, Case{-32000, 88, 15, -32768}})
        EXPECT_EQ(ImaAdpcmNextSample(c.sample, c.index, c.code), c.next) << c.index << " " << c.code;
}
