// The pitch stage over real in-memory sources: conversion in bypass, steps and ramps of the pitch,
// the start offset's silence, frames a seek drops, 5.1 planes, markers and positions carried
// across, and time skipped while virtual.
#include "../LowerEngineTestSupport.h"
#include "../Sources/SourceTestSupport.h"

#include "AdpcmEncoder.h"
#include "LowerEngine/Codecs/SeImaAdpcm.h"
#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Voice/CSePitchStage.h"

#include <cmath>

using namespace SE;

namespace
{

// One pass of the pull the voice makes: the stage answers, the source fills what it asks for.
struct Pass
{
    SERESULT status = SE_DataNeeded;
    std::vector<std::vector<float>> planes; // valid frames of each plane
    SeBufferPosition position;
    std::vector<SeBufferMarker> markers;
};

Pass Pull(CSePitchStage& stage, CSeVoiceSource& source, SeUInt16 frames)
{
    SeVoiceRenderState state;
    state.Begin(frames);
    stage.GetBuffer(state);
    for (int guard = 0; guard < 1000 && state.status == SE_DataNeeded; ++guard)
    {
        state.Begin(frames);
        source.FillBuffer(state);
        if (state.status != SE_DataReady && state.status != SE_NoMoreData && state.status != SE_NoDataReady)
            break;
        stage.ConsumeBuffer(state);
    }
    Pass pass;
    pass.status = state.status;
    if (state.status == SE_DataReady || state.status == SE_NoMoreData)
    {
        for (SeUInt32 p = 0; p < state.buffer.NumChannels(); ++p)
            pass.planes.emplace_back(state.buffer.Plane(p), state.buffer.Plane(p) + state.buffer.validFrames);
        pass.position = state.buffer.position;
        pass.markers.assign(state.buffer.markers, state.buffer.markers + state.buffer.markerCount);
    }
    stage.ReleaseBuffer();
    return pass;
}

// Every plane of every pass until the stage says 17, joined.
std::vector<std::vector<float>> PullAll(
    CSePitchStage& stage, CSeVoiceSource& source, SeUInt16 frames, std::vector<SERESULT>* statuses = nullptr)
{
    std::vector<std::vector<float>> out;
    for (int pass = 0; pass < 10000; ++pass)
    {
        const Pass p = Pull(stage, source, frames);
        if (statuses)
            statuses->push_back(p.status);
        out.resize(std::max(out.size(), p.planes.size()));
        for (size_t c = 0; c < p.planes.size(); ++c)
            out[c].insert(out[c].end(), p.planes[c].begin(), p.planes[c].end());
        if (p.status != SE_DataReady)
            break;
    }
    return out;
}

class PitchStage : public LowerEnginePoolTest
{
protected:
    TestSourceOwner owner;
};

} // namespace

TEST_F(PitchStage, AtUnityItConvertsTheSamplesUnchanged)
{
    owner.media = Tools::WriteWav(CountingPcm(3000, 1, 4, 48000));
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    std::vector<SERESULT> statuses;
    const auto out = PullAll(stage, source, 1024, &statuses);
    EXPECT_EQ(statuses, (std::vector<SERESULT>{SE_DataReady, SE_DataReady, SE_NoMoreData}));
    const auto input = CountingFrames(3000, 1);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].size(), 3000u);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(out[0][i], input[i] * (1.0f / 32768.0f)) << i;
    EXPECT_EQ(stage.PlaybackRatio(), 1.0f);
    source.Close();
}

TEST_F(PitchStage, PitchAndSourceRateSetTheStep)
{
    struct Case
    {
        const char* what;
        uint32_t rate;
        float cents;
        uint32_t step;
        float ratio;
    };
    const Case cases[] = {
        {"an octave up", 48000, 1200, 0x20000, 2.0f},
        {"44.1 kHz at pitch 0", 44100, 0, 60211, 1.0f},
        {"past the top", 48000, 3000, 0x40000, 4.0f},
        {"past the bottom", 48000, -5000, 0x4000, 0.25f},
    };
    for (const Case& c : cases)
    {
        TestSourceOwner o;
        o.media = Tools::WriteWav(CountingPcm(20000, 1, 4, c.rate));
        o.pitch = c.cents;
        CSeMemoryPCMSource source(o);
        ASSERT_EQ(source.Prepare(), SE_Success) << c.what;
        CSePitchStage stage;
        ASSERT_EQ(stage.Init(o.format, &source, 48000), SE_Success) << c.what;
        const Pass pass = Pull(stage, source, 1024);
        ASSERT_EQ(pass.status, SE_DataReady) << c.what;
        EXPECT_EQ(stage.Resampler().currentStep, c.step) << c.what;
        EXPECT_NEAR(stage.PlaybackRatio(), c.ratio, 1e-4) << c.what;
        // Frames count up by one: output k reads input k x step, interpolated exactly.
        for (size_t k = 0; k < 1024; ++k)
        {
            const double at = static_cast<double>(k) * c.step / 65536.0;
            ASSERT_NEAR(pass.planes[0][k] * 32768.0, at, 1e-2) << c.what << " frame " << k;
        }
        source.Close();
    }
}

TEST_F(PitchStage, APitchChangeRampsTheStepOverOneFrameAtTheVoiceRate)
{
    for (const uint32_t voiceRate : {48000u, 24000u})
    {
        TestSourceOwner o;
        o.media = Tools::WriteWav(CountingPcm(20000, 1, 4, voiceRate));
        CSeMemoryPCMSource source(o);
        ASSERT_EQ(source.Prepare(), SE_Success);
        CSePitchStage stage;
        ASSERT_EQ(stage.Init(o.format, &source, voiceRate), SE_Success);
        Pull(stage, source, 1024);
        o.pitch = 1200;
        const Pass ramp = Pull(stage, source, 1024);
        // Each output's step grows linearly from 1.0 toward 2.0 over 1024 frames at 48 kHz, 512 at 24.
        const double increment = 48000.0 / voiceRate;
        const uint32_t rampFrames = static_cast<uint32_t>(1024 / increment);
        for (uint32_t k = 1; k < rampFrames; ++k)
        {
            const double step = (ramp.planes[0][k] - ramp.planes[0][k - 1]) * 32768.0;
            ASSERT_NEAR(step, 1.0 + (k - 1) * increment / 1024.0, 2e-2) << voiceRate << " frame " << k;
        }
        // After the ramp the step is 2.0.
        if (rampFrames < 1023)
        {
            EXPECT_NEAR((ramp.planes[0][1023] - ramp.planes[0][1022]) * 32768.0, 2.0, 1e-2) << voiceRate;
        }
        EXPECT_EQ(stage.Resampler().currentStep, 0x20000u);
        source.Close();
    }
}

TEST_F(PitchStage, TheStartOffsetIsSilenceBeforeTheFirstFrame)
{
    owner.media = Tools::WriteWav(CountingPcm(3000, 1, 4, 48000));
    // Due 952 frames into this pass: the offset left after the pass's reduction is -72.
    owner.startOffset = -72;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    const Pass first = Pull(stage, source, 1024);
    ASSERT_EQ(first.planes[0].size(), 1024u);
    for (size_t i = 0; i < 952; ++i)
        ASSERT_EQ(first.planes[0][i], 0.0f) << i;
    for (size_t i = 952; i < 1024; ++i)
        ASSERT_EQ(first.planes[0][i] * 32768.0f, static_cast<float>(i - 952)) << i;
    // Placed once: the next pass continues the source.
    const Pass second = Pull(stage, source, 1024);
    EXPECT_EQ(second.planes[0][0] * 32768.0f, 72.0f);

    // An offset still in the future is clamped to the frames wanted: a pass of silence.
    TestSourceOwner later;
    later.media = owner.media;
    later.startOffset = 5000;
    CSeMemoryPCMSource waiting(later);
    ASSERT_EQ(waiting.Prepare(), SE_Success);
    CSePitchStage waitingStage;
    ASSERT_EQ(waitingStage.Init(later.format, &waiting, 48000), SE_Success);
    const Pass silent = Pull(waitingStage, waiting, 1024);
    ASSERT_EQ(silent.status, SE_DataReady);
    ASSERT_EQ(silent.planes[0].size(), 1024u);
    for (float x : silent.planes[0])
        ASSERT_EQ(x, 0.0f);
    waiting.Close();
    source.Close();
}

TEST_F(PitchStage, FramesASeekDropsNeverSound)
{
    // ADPCM seeks to its block start and asks for the rest to be dropped.
    std::vector<int16_t> samples(64 * 20);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(9000 * std::sin(0.05 * i));
    Tools::WavDescription d;
    d.formatTag = 2;
    d.channels = 1;
    d.channelMask = 4;
    d.sampleRate = 48000;
    d.data = Tools::EncodeImaAdpcm(samples, 1);
    std::vector<int16_t> decoded(64 * 20);
    DecodeImaAdpcmBlocks(d.data.data(), decoded.data(), 20, 36, 1);
    owner.media = Tools::WriteWav(d);
    CSeMemoryADPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    owner.SeekToSample(100);
    ASSERT_EQ(stage.Seek(), SE_Success);
    EXPECT_EQ(owner.seek.dropFrames, 36u);
    const auto out = PullAll(stage, source, 1024);
    ASSERT_EQ(out[0].size(), decoded.size() - 100);
    for (size_t i = 0; i < out[0].size(); ++i)
        ASSERT_EQ(out[0][i] * 32768.0f, decoded[100 + i]) << i;
    EXPECT_EQ(owner.seek.dropFrames, 0u);
    source.Close();
}

TEST_F(PitchStage, A51SourceComesOutInPipelinePlanesWithTheLowFrequencyLast)
{
    owner.media = Tools::WriteWav(CountingPcm(2000, 6, 0x3F, 48000));
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    // Mask order FL, FR, C, LFE, BL, BR; planes FL, FR, C, BL, BR, LFE.
    const unsigned channelOfPlane[6] = {0, 1, 2, 4, 5, 3};
    for (const float cents : {0.0f, 700.0f})
    {
        owner.pitch = cents;
        const Pass pass = Pull(stage, source, 512);
        ASSERT_EQ(pass.planes.size(), 6u);
        for (unsigned p = 0; p < 6; ++p)
        {
            // Channel c counts from 1000 x c: the plane's channel shows in every sample's thousands.
            const float first = pass.planes[p][0] * 32768.0f;
            EXPECT_NEAR(std::floor(first / 1000.0f), channelOfPlane[p], 0.0) << "plane " << p << " at " << cents;
        }
    }
    source.Close();
}

TEST_F(PitchStage, AFullPoolFailsTheDeinterleavingPassInsteadOfHandingOutInterleavedFrames)
{
    // The 5.1 samples are converted interleaved and then need a second buffer for the planes.
    owner.media = Tools::WriteWav(CountingPcm(4000, 6, 0x3F, 48000));
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    ASSERT_EQ(Pull(stage, source, 512).status, SE_DataReady);
    // The pass gave both its buffers back to the cache: hold one, and take everything the pool has.
    const SeUInt32 bytes = 6 * 512 * sizeof(SeReal32);
    void* held = LEngine::GetCachedBuffer(bytes);
    ASSERT_NE(held, nullptr);
    std::vector<void*> taken;
    while (void* block = MemoryMgr::Malloc(g_LEngineDefaultPoolId, 1024))
        taken.push_back(block);
    EXPECT_EQ(Pull(stage, source, 512).status, SE_Fail);
    for (void* block : taken)
        MemoryMgr::Free(g_LEngineDefaultPoolId, block);
    LEngine::ReleaseCachedBuffer(bytes, held);
    source.Close();
}

TEST_F(PitchStage, MarkersAndPositionsFollowTheFramesThatSound)
{
    auto media = CountingPcm(3000, 1, 4, 48000);
    media.markers = {{1, 100, "a"}, {2, 1500, "b"}};
    owner.media = Tools::WriteWav(media);
    owner.markers = owner.positions = true;
    owner.pitch = 1200;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    // An octave up a pass of 512 reads 1024 source frames.
    const Pass first = Pull(stage, source, 512);
    ASSERT_EQ(first.markers.size(), 1u);
    EXPECT_EQ(first.markers[0].cueId, 1u);
    EXPECT_EQ(first.position.position, 0);
    EXPECT_FLOAT_EQ(first.position.ratio, 2.0f);
    const Pass second = Pull(stage, source, 512);
    ASSERT_EQ(second.markers.size(), 1u);
    EXPECT_EQ(second.markers[0].cueId, 2u);
    EXPECT_EQ(second.position.position, 1024);
    source.Close();
}

TEST_F(PitchStage, SkippingWhileVirtualTakesTheFramesThePitchWouldHave)
{
    owner.media = Tools::WriteWav(CountingPcm(8000, 1, 4, 48000));
    owner.pitch = 1200;
    CSeMemoryPCMSource source(owner);
    ASSERT_EQ(source.Prepare(), SE_Success);
    CSePitchStage stage;
    ASSERT_EQ(stage.Init(owner.format, &source, 48000), SE_Success);
    SeUInt32 frames = 1000;
    EXPECT_EQ(stage.SkipFrames(frames), SE_DataReady);
    EXPECT_EQ(frames, 1000u);
    EXPECT_EQ(source.Position(), 2000u);
    // Past the end: only what was left, and the end.
    frames = 4000;
    EXPECT_EQ(stage.SkipFrames(frames), SE_NoMoreData);
    EXPECT_EQ(frames, 3000u);
    source.Close();
}
