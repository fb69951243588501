// Sources whose media lies in memory (PCM and IMA ADPCM): preparing from written media, loops,
// seeks folded into the loop, skips while virtual, markers and positions, and refused media.
#include "../LowerEngineTestSupport.h"
#include "SourceTestSupport.h"

#include "AdpcmEncoder.h"
#include "LowerEngine/Codecs/SeImaAdpcm.h"
#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Sources/SeLoopPosition.h"

#include <cmath>

namespace MemorySourceTestCases
{

using namespace SE;

namespace
{

Tools::WavDescription AdpcmMedia(const std::vector<int16_t>& samples, unsigned channels, uint32_t mask)
{
    Tools::WavDescription d;
    d.formatTag = 2;
    d.bitsPerSample = 4;
    d.channels = static_cast<uint16_t>(channels);
    d.channelMask = mask;
    d.sampleRate = 44100;
    d.data = Tools::EncodeImaAdpcm(samples, channels);
    return d;
}

// What the decoder makes of the encoded media, every block, interleaved.
std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& blocks, unsigned channels)
{
    const uint32_t blockSize = 36 * channels;
    const uint32_t count = static_cast<uint32_t>(blocks.size() / blockSize);
    std::vector<int16_t> out(static_cast<size_t>(count) * 64 * channels);
    for (unsigned c = 0; c < channels; ++c)
        DecodeImaAdpcmBlocks(blocks.data() + 36 * c, out.data() + c, count, blockSize, channels);
    return out;
}

class MemorySource : public LowerEnginePoolTest
{
protected:
    TestSourceOwner owner;
};

} // namespace

TEST(LoopPosition, SeeksFoldIntoTheLoopAndCountThePassesLeft)
{
    struct Case
    {
        uint64_t position;
        uint32_t loopStart, loopEnd;
        uint16_t loops;
        uint64_t expectedPosition;
        uint16_t expectedLoops;
    };
    const Case cases[] = {
        // 2.5 loop lengths past the loop start: one pass left of three; with two, past the loop.
        {350, 100, 199, 3, 150, 1},
        {350, 100, 199, 2, 250, 1},
        {350, 100, 199, 0, 150, 0},
        {150, 100, 199, 3, 150, 3},
        {350, 100, 199, 1, 350, 1},
        // A loop of a million frames 65534 times: the position lies far beyond 32 bits.
        {65533ull * 1000000 + 5, 0, 999999, 65534, 5, 1},
        {65534ull * 1000000 + 7, 0, 999999, 65534, 1000007, 1},
        {40000ull * 1000000 + 9, 0, 999999, 65534, 9, 25534},
    };
    for (const Case& c : cases)
    {
        uint64_t position = 0;
        uint16_t loops = 0;
        WrapPositionInLoop(c.position, c.loopStart, c.loopEnd, c.loops, position, loops);
        EXPECT_EQ(position, c.expectedPosition) << c.position << " with " << c.loops;
        EXPECT_EQ(loops, c.expectedLoops) << c.position << " with " << c.loops;
    }
}

TEST_F(MemorySource, PcmHandsOutTheMediaInPlaceAndEndsWithItsLastFrame)
{
    owner.media = Tools::WriteWav(CountingPcm(3000));
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.StartIfNotReady(), SE_Success);
    EXPECT_TRUE(source.IsReady());
    EXPECT_EQ(owner.format.sampleRate, 48000u);
    EXPECT_EQ(owner.format.ChannelMask(), 4u);
    EXPECT_EQ(owner.format.BitsPerSample(), 16u);
    EXPECT_EQ(owner.format.BlockAlign(), 2u);

    std::vector<SERESULT> statuses;
    const auto out = Drain(source, 1, 1024, &statuses);
    EXPECT_EQ(out, CountingFrames(3000, 1));
    EXPECT_EQ(statuses, (std::vector<SERESULT>{SE_DataReady, SE_DataReady, SE_NoMoreData}));
    // The block points into the media: no copy.
    SeVoiceRenderState state;
    state.Begin(16);
    CSeMemoryPCMSource again(owner);
    ASSERT_EQ(again.Prepare(), SE_Success);
    again.FillBuffer(state);
    EXPECT_GE(static_cast<const uint8_t*>(state.buffer.data), owner.media.data());
    EXPECT_LT(static_cast<const uint8_t*>(state.buffer.data), owner.media.data() + owner.media.size());
    again.Close();
    source.Close();
}

TEST_F(MemorySource, LoopedPcmPlaysItsLoopAgainForEachPassWithoutASeam)
{
    auto media = CountingPcm(1000, 2, 3);
    media.hasLoop = true;
    media.loopStart = 200;
    media.loopEnd = 699;
    owner.media = Tools::WriteWav(media);
    owner.loops = 3;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    EXPECT_NEAR(source.DurationMs(), (1000.0 + 2 * 500) * 1000.0 / 48000, 1e-9);

    // Odd request sizes so that blocks straddle the loop end.
    const auto out = Drain(source, 2, 333);
    std::vector<int16_t> expected;
    const auto frames = CountingFrames(1000, 2);
    auto append = [&](uint32_t from, uint32_t to)
    { expected.insert(expected.end(), frames.begin() + 2 * from, frames.begin() + 2 * to); };
    append(0, 700);
    append(200, 700);
    append(200, 1000);
    EXPECT_EQ(out.size(), (1000u + 2 * 500) * 2);
    EXPECT_EQ(out, expected);
    source.Close();
}

TEST_F(MemorySource, AnInfiniteLoopNeverEndsAndStopLoopingFinishesThePassInProgress)
{
    auto media = CountingPcm(400);
    media.hasLoop = true;
    media.loopStart = 100;
    media.loopEnd = 299;
    owner.media = Tools::WriteWav(media);
    owner.loops = 0;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    EXPECT_EQ(source.DurationMs(), 0.0);
    std::vector<SERESULT> statuses;
    auto out = Drain(source, 1, 128, &statuses, 20);
    EXPECT_EQ(statuses.size(), 20u);
    EXPECT_EQ(statuses.back(), SE_DataReady);

    // Five passes; stop looping in the third: that pass ends, then the tail after the loop.
    owner.loops = 5;
    CSeMemoryPCMSource five(owner);
    ASSERT_EQ(five.Prepare(), SE_Success);
    out = Drain(five, 1, 100, nullptr, 6); // 600 frames: 300 + 200 + 100 of the third pass
    ASSERT_EQ(out.size(), 600u);
    EXPECT_EQ(five.EndLooping(), SE_Success);
    out = Drain(five, 1, 100);
    const auto frames = CountingFrames(400, 1);
    std::vector<int16_t> expected(frames.begin() + 200, frames.end());
    EXPECT_EQ(out, expected);
    five.Close();
    source.Close();
}

TEST_F(MemorySource, SeeksLandOnTheirSourceFrame)
{
    auto media = CountingPcm(24000, 1, 4, 24000);
    media.hasLoop = true;
    media.loopStart = 1000;
    media.loopEnd = 10999;
    media.markers = {{1, 2000, "a"}, {2, 9000, ""}};
    owner.media = Tools::WriteWav(media);
    owner.loops = 3;

    struct Case
    {
        const char* what;
        void (*request)(TestSourceOwner&);
        SERESULT result;
        uint32_t position;
        uint16_t loopsLeft;
    };
    const Case cases[] = {
        // Samples at the engine's 48 kHz: half as many source frames at 24 kHz.
        {"samples", [](TestSourceOwner& o) { o.SeekToSample(5000); }, SE_Success, 2500, 3},
        {"samples into the second pass", [](TestSourceOwner& o) { o.SeekToSample(2 * 12000); }, SE_Success, 2000, 2},
        {"snap to the nearest marker", [](TestSourceOwner& o) { o.SeekToSample(2 * 8000, true); }, SE_Success, 9000, 3},
        // Half of 24000 + 2 x 10000 frames lies in the third pass.
        {"fraction of the whole duration", [](TestSourceOwner& o) { o.SeekToFraction(0.5); }, SE_Success, 2000, 1},
        {"past the end", [](TestSourceOwner& o) { o.SeekToSample(2 * 44001); }, SE_Fail, 0, 1},
    };
    for (const Case& c : cases)
    {
        CSeMemoryPCMSource source(owner);
        owner.seek = SeSeekRequest{};
        ASSERT_EQ(source.Prepare(), SE_Success) << c.what;
        c.request(owner);
        EXPECT_EQ(source.ApplyPendingSeek(), c.result) << c.what;
        EXPECT_FALSE(owner.seek.pending) << c.what;
        if (c.result == SE_Success)
        {
            EXPECT_EQ(source.Position(), c.position) << c.what;
            EXPECT_EQ(source.RemainingLoops(), c.loopsLeft) << c.what;
        }
        source.Close();
    }

    // With an infinite loop a fraction is of one pass; a seek asked before Prepare is applied by it.
    owner.loops = 0;
    owner.SeekToFraction(0.25);
    CSeMemoryPCMSource infinite(owner);
    ASSERT_EQ(infinite.Prepare(), SE_Success);
    EXPECT_EQ(infinite.Position(), 6000u);
    EXPECT_EQ(owner.seek.dropFrames, 0u);
    infinite.Close();
}

TEST_F(MemorySource, SkippingKeepsTimeAcrossTheLoopAndTheEnd)
{
    auto media = CountingPcm(1000);
    media.hasLoop = true;
    media.loopStart = 100;
    media.loopEnd = 599;
    owner.media = Tools::WriteWav(media);
    owner.loops = 2;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);

    SeUInt32 frames = 400;
    EXPECT_EQ(source.SkipFrames(frames), SE_DataReady);
    EXPECT_EQ(frames, 400u);
    // Across the loop end: only the frames up to it, and the loop starts again.
    frames = 400;
    EXPECT_EQ(source.SkipFrames(frames), SE_DataReady);
    EXPECT_EQ(frames, 200u);
    EXPECT_EQ(source.Position(), 100u);
    EXPECT_EQ(source.RemainingLoops(), 1);
    frames = 850;
    EXPECT_EQ(source.SkipFrames(frames), SE_DataReady);
    EXPECT_EQ(source.Position(), 950u);
    frames = 400;
    EXPECT_EQ(source.SkipFrames(frames), SE_NoMoreData);
    EXPECT_EQ(frames, 50u);
    source.Close();
}

TEST_F(MemorySource, BlocksCarryTheirMarkersAndPositionWhenTheInstanceWantsThem)
{
    auto media = CountingPcm(3000);
    media.markers = {{10, 0, "start"}, {11, 1023, "edge"}, {12, 1024, ""}, {13, 2999, "last"}};
    owner.media = Tools::WriteWav(media);
    owner.markers = true;
    owner.positions = true;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);

    struct Expected
    {
        std::vector<std::pair<uint32_t, uint32_t>> markers; // cue id, offset into the block
        int32_t position;
    };
    const Expected expected[] = {{{{10, 0}, {11, 1023}}, 0}, {{{12, 0}}, 1024}, {{{13, 2999 - 2048}}, 2048}};
    for (const Expected& e : expected)
    {
        SeVoiceRenderState state;
        state.Begin(1024);
        source.FillBuffer(state);
        ASSERT_EQ(state.buffer.markerCount, e.markers.size());
        for (size_t i = 0; i < e.markers.size(); ++i)
        {
            EXPECT_EQ(state.buffer.markers[i].cueId, e.markers[i].first);
            EXPECT_EQ(state.buffer.markers[i].offset, e.markers[i].second);
            EXPECT_EQ(state.buffer.markers[i].instance, static_cast<void*>(static_cast<ISeSourceOwner*>(&owner)));
        }
        EXPECT_EQ(state.buffer.position.position, e.position);
        EXPECT_EQ(state.buffer.position.fileEnd, 3000);
        EXPECT_EQ(state.buffer.position.sampleRate, 48000u);
        state.buffer.FreeMarkers();
    }
    EXPECT_EQ(source.Position(), 3000u);
    source.Close();

    // Not wanted: none attached, no position.
    owner.markers = owner.positions = false;
    CSeMemoryPCMSource quiet(owner);
    ASSERT_EQ(quiet.Prepare(), SE_Success);
    SeVoiceRenderState state;
    state.Begin(1024);
    quiet.FillBuffer(state);
    EXPECT_EQ(state.buffer.markerCount, 0);
    EXPECT_EQ(state.buffer.position.position, -1);
    quiet.Close();
}

TEST_F(MemorySource, MediaTheVoiceCannotPlayIsRefused)
{
    struct Case
    {
        const char* what;
        SERESULT result;
        void (*change)(TestSourceOwner&);
    };
    const Case cases[] = {
        {"no media", SE_Fail, [](TestSourceOwner& o) { o.hasMedia = false; }},
        {"not a RIFF header", SE_InvalidFile, [](TestSourceOwner& o) { o.media[0] = 'X'; }},
        {"bytes after the data", SE_Fail,
            [](TestSourceOwner& o)
            {
                o.media.push_back(0);
                o.media.push_back(0);
            }},
        {"32-bit integer samples have no kernel", SE_InvalidFile,
            [](TestSourceOwner& o)
            {
                auto d = CountingPcm(100);
                d.bitsPerSample = 32;
                d.data.resize(400);
                o.media = Tools::WriteWav(d);
                // The writer marks 32-bit as float; the media format reads integer.
            }},
        {"seven channels", SE_InvalidFile,
            [](TestSourceOwner& o) { o.media = Tools::WriteWav(CountingPcm(100, 7, 0x7F)); }},
        {"a speaker above the back right", SE_InvalidFile,
            [](TestSourceOwner& o) { o.media = Tools::WriteWav(CountingPcm(100, 2, 0x41)); }},
        {"loop end past the data", SE_Fail,
            [](TestSourceOwner& o)
            {
                auto d = CountingPcm(100);
                d.hasLoop = true;
                d.loopStart = 10;
                d.loopEnd = 100;
                o.media = Tools::WriteWav(d);
                o.loops = 2;
            }},
        {"loop start after its end", SE_Fail,
            [](TestSourceOwner& o)
            {
                auto d = CountingPcm(100);
                d.hasLoop = true;
                d.loopStart = 60;
                d.loopEnd = 50;
                o.media = Tools::WriteWav(d);
                o.loops = 2;
            }},
        {"ADPCM media", SE_InvalidFile,
            [](TestSourceOwner& o) { o.media = Tools::WriteWav(AdpcmMedia(Wave(64, 1), 1, 4)); }},
    };
    for (const Case& c : cases)
    {
        TestSourceOwner o;
        o.media = Tools::WriteWav(CountingPcm(100));
        c.change(o);
        CSeMemoryPCMSource source(o);
        EXPECT_EQ(source.StartIfNotReady(), c.result) << c.what;
        EXPECT_FALSE(source.IsReady()) << c.what;
        source.Close();
    }
}

TEST_F(MemorySource, AdpcmDecodesWholeBlocksAndServesShortRequestsFromTheLastOne)
{
    const auto samples = Wave(64 * 40, 2);
    const auto media = AdpcmMedia(samples, 2, 3);
    const auto reference = ReferenceDecode(media.data, 2);
    owner.media = Tools::WriteWav(media);
    CSeMemoryADPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    EXPECT_EQ(owner.format.sampleRate, 44100u);
    EXPECT_EQ(owner.format.BitsPerSample(), 16u);
    EXPECT_EQ(owner.format.BlockAlign(), 4u);
    EXPECT_EQ(source.TotalFrames(), 64u * 40);
    std::vector<SERESULT> statuses;
    EXPECT_EQ(Drain(source, 2, 1024, &statuses), reference);
    EXPECT_EQ(statuses.back(), SE_NoMoreData);
    source.Close();

    // Motion voices ask 8 frames a pass: every frame comes, in order, and the source ends.
    CSeMemoryADPCMSource small(owner);
    ASSERT_EQ(small.Prepare(), SE_Success);
    statuses.clear();
    EXPECT_EQ(Drain(small, 2, 8, &statuses), reference);
    EXPECT_EQ(statuses.size(), 40u * 8);
    small.Close();

    // Requests that do not divide a block.
    CSeMemoryADPCMSource odd(owner);
    ASSERT_EQ(odd.Prepare(), SE_Success);
    EXPECT_EQ(Drain(odd, 2, 100), reference);
    odd.Close();
}

TEST_F(MemorySource, AdpcmSeeksToTheBlockStartAndAsksToDropTheRest)
{
    const auto media = AdpcmMedia(Wave(64 * 10, 1), 1, 4);
    const auto reference = ReferenceDecode(media.data, 1);
    owner.media = Tools::WriteWav(media);
    CSeMemoryADPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    // Frame 100 at 44.1 kHz is 48000 x 100 / 44100 samples at the engine's rate (rounded up).
    owner.SeekToSample((100ull * 48000 + 44099) / 44100);
    ASSERT_EQ(source.ApplyPendingSeek(), SE_Success);
    EXPECT_EQ(source.Position(), 64u);
    EXPECT_EQ(owner.seek.dropFrames, 36u);
    EXPECT_EQ(Drain(source, 1, 1024), std::vector<int16_t>(reference.begin() + 64, reference.end()));

    owner.SeekToSample(48000);
    EXPECT_EQ(source.ApplyPendingSeek(), SE_Fail);
    source.Close();
}

TEST_F(MemorySource, AdpcmLoopsFromBlockToBlock)
{
    auto media = AdpcmMedia(Wave(64 * 10, 1), 1, 4);
    const auto reference = ReferenceDecode(media.data, 1);
    // A loop over frames 70..300 plays whole blocks: 64..255.
    media.hasLoop = true;
    media.loopStart = 70;
    media.loopEnd = 300;
    owner.media = Tools::WriteWav(media);
    owner.loops = 2;
    CSeMemoryADPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    std::vector<int16_t> expected(reference.begin(), reference.begin() + 256);
    expected.insert(expected.end(), reference.begin() + 64, reference.end());
    EXPECT_EQ(Drain(source, 1, 1024), expected);
    source.Close();
}

TEST_F(MemorySource, AdpcmRefusesWhatPcmRefusesAndBlocksOfAnotherSize)
{
    const auto good = Tools::WriteWav(AdpcmMedia(Wave(128, 2), 2, 3));
    struct Case
    {
        const char* what;
        SERESULT result;
        void (*change)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        // The format chunk's block align sits 12 bytes into it (after RIFF, WAVE and its header).
        {"block size not 36 per channel", SE_InvalidFile, [](std::vector<uint8_t>& m) { m[20 + 12] = 40; }},
        {"no channels", SE_InvalidFile, [](std::vector<uint8_t>& m) { m[20 + 2] = 0; }},
        {"bytes after the data", SE_Fail,
            [](std::vector<uint8_t>& m)
            {
                m.push_back(0);
                m.push_back(0);
            }},
        {"PCM media", SE_InvalidFile, [](std::vector<uint8_t>& m) { m = Tools::WriteWav(CountingPcm(64)); }},
    };
    for (const Case& c : cases)
    {
        TestSourceOwner o;
        o.media = good;
        c.change(o.media);
        CSeMemoryADPCMSource source(o);
        EXPECT_EQ(source.Prepare(), c.result) << c.what;
        source.Close();
    }
}

} // namespace MemorySourceTestCases
