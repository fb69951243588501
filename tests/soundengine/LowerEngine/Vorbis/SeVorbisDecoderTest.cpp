// The Vorbis decoder against libvorbis on converted media: every sample within 2 of the
// reference, the exact length, decoding from seek entries, loop points and begin skips.
#include "VorbisTestSupport.h"

using namespace SE;

namespace
{
class VorbisDecoderTest : public LowerEnginePoolTest
{
};

struct Comparison
{
    size_t frames = 0;
    int maxError = 0;
    double snrDb = 0;
};

Comparison Compare(
    const std::vector<int16_t>& ours, const std::vector<int16_t>& reference, size_t referenceOffset, unsigned channels)
{
    Comparison c;
    c.frames = ours.size() / channels;
    double signal = 0, error = 0;
    for (size_t i = 0; i < ours.size() && referenceOffset + i < reference.size(); ++i)
    {
        const int r = reference[referenceOffset + i];
        const int d = ours[i] - r;
        c.maxError = std::max(c.maxError, std::abs(d));
        signal += static_cast<double>(r) * r;
        error += static_cast<double>(d) * d;
    }
    c.snrDb = error == 0 ? 200 : 10 * std::log10(signal / error);
    return c;
}
} // namespace

TEST_F(VorbisDecoderTest, MatchesLibvorbisOnEveryLayoutAndRate)
{
    for (unsigned channels : {1u, 2u, 6u})
    {
        for (uint32_t rate : {44100u, 48000u})
        {
            const std::vector<float> signal = VorbisTestSignal(channels, rate, rate * 3 / 2);
            const std::vector<uint8_t> ogg = Tools::EncodeOggVorbis(signal, channels, rate, 0.5f);
            VorbisMedia media;
            ASSERT_EQ(media.Load(ogg), "") << channels << " ch " << rate;
            const std::vector<int16_t> reference = ReferenceDecode(ogg, channels);
            const std::vector<int16_t> ours = media.Decode(media.FirstPacket(), 0);
            EXPECT_EQ(ours.size() / channels, media.media.totalFrames) << channels << " ch " << rate;
            EXPECT_EQ(ours.size(), reference.size()) << channels << " ch " << rate;
            const Comparison c = Compare(ours, reference, 0, channels);
            EXPECT_LE(c.maxError, 2) << channels << " ch " << rate;
            EXPECT_GE(c.snrDb, 90.0) << channels << " ch " << rate;
        }
    }
}

TEST_F(VorbisDecoderTest, SeekEntriesAndBeginSkipStartAtTheirFrames)
{
    const std::vector<float> signal = VorbisTestSignal(2, 48000, 96000);
    const std::vector<uint8_t> ogg = Tools::EncodeOggVorbis(signal, 2, 48000, 0.4f);
    VorbisMedia media;
    Tools::EngineMediaOptions options;
    options.seekSpacing = 4096;
    ASSERT_EQ(media.Load(ogg, options), "");
    ASSERT_GT(media.media.seekEntries, 3u);
    const std::vector<int16_t> reference = ReferenceDecode(ogg, 2);

    // Every seek entry: the first frame decoded from its offset is the entry's frame.
    uint32_t frame = 0, offset = 0;
    for (uint32_t e = 0; e < media.media.seekEntries; ++e)
    {
        uint16_t frames, bytes;
        std::memcpy(&frames, media.data + 4 * e, 2);
        std::memcpy(&bytes, media.data + 4 * e + 2, 2);
        frame += frames;
        offset += bytes;
        const std::vector<int16_t> ours = media.Decode(media.SeekTableSize() + offset, 0);
        ASSERT_EQ(ours.size() / 2, media.media.totalFrames - frame) << "entry " << e;
        EXPECT_LE(Compare(ours, reference, 2 * static_cast<size_t>(frame), 2).maxError, 2) << "entry " << e;
    }

    // A begin skip of 3000 frames (more than a long block's half) from the first packet.
    const std::vector<int16_t> skipped = media.Decode(media.FirstPacket(), 3000);
    ASSERT_EQ(skipped.size() / 2, media.media.totalFrames - 3000);
    EXPECT_LE(Compare(skipped, reference, 2 * 3000, 2).maxError, 2);
}

TEST_F(VorbisDecoderTest, LoopStartWithItsExtraFramesAndLoopEndTrim)
{
    const std::vector<float> signal = VorbisTestSignal(1, 44100, 66150);
    const std::vector<uint8_t> ogg = Tools::EncodeOggVorbis(signal, 1, 44100, 0.3f);
    VorbisMedia media;
    Tools::EngineMediaOptions options;
    options.hasLoop = true;
    options.loopStart = 20000;
    options.loopEnd = 50000;
    ASSERT_EQ(media.Load(ogg, options), "");
    const std::vector<int16_t> reference = ReferenceDecode(ogg, 1);
    const uint32_t loopStart = media.U32(28), loopEnd = media.U32(32);
    const uint16_t beginExtra = media.U16(36), endExtra = media.U16(38);

    SeVorbisDecoder decoder;
    ASSERT_EQ(decoder.Init(&media.setup, 1), 0);
    decoder.Reset(beginExtra, endExtra);
    const uint32_t from = media.SeekTableSize() + loopStart, to = media.SeekTableSize() + loopEnd;
    std::vector<int16_t> pass(40000);
    const SeVorbisDecodeResult r =
        decoder.DecodeFrames(media.MaxPacket(), media.data + from, to - from, true, 40000, pass.data());
    EXPECT_EQ(r.status, SE_NoMoreData);
    ASSERT_EQ(r.framesWritten, 50000u - 20000u + 1u);
    pass.resize(r.framesWritten);
    EXPECT_LE(Compare(pass, reference, 20000, 1).maxError, 2);
}

TEST_F(VorbisDecoderTest, LoudMediaSaturatesAtBothEndsAsLibvorbisDoes)
{
    for (unsigned channels : {1u, 2u, 6u})
    {
        const uint32_t rate = 48000;
        std::vector<float> signal(static_cast<size_t>(channels) * rate / 2);
        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] = 1.6f * static_cast<float>(std::sin(0.01 * static_cast<double>(i / channels) + (i % channels)));
        const std::vector<uint8_t> ogg = Tools::EncodeOggVorbis(signal, channels, rate, 0.5f);
        VorbisMedia media;
        ASSERT_EQ(media.Load(ogg), "") << channels << " ch";
        const std::vector<int16_t> reference = ReferenceDecode(ogg, channels);
        const std::vector<int16_t> ours = media.Decode(media.FirstPacket(), 0);
        ASSERT_EQ(ours.size(), reference.size()) << channels << " ch";
        EXPECT_LE(Compare(ours, reference, 0, channels).maxError, 2) << channels << " ch";
        EXPECT_NE(std::find(ours.begin(), ours.end(), 32767), ours.end()) << channels << " ch";
        EXPECT_NE(std::find(ours.begin(), ours.end(), -32768), ours.end()) << channels << " ch";
    }
}
