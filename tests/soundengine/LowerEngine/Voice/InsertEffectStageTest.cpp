// Insert-effect stages driven by a test input stage: in place and out of place, bypass (one reset,
// bit-identical buffers), the effect's tail after the input, pending input, markers carried into
// the output, seeks and virtual periods passed on, and the plug-ins a voice refuses.
#include "../../Banks/BankEngineTest.h"

#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/CSeInsertEffectStage.h"
#include "LowerEngine/Voice/CSeOutOfPlaceEffectStage.h"
#include "LowerEngine/Voice/ISeStageInput.h"
#include "LowerEngine/Voice/SeInsertEffectFactory.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"
#include "Objects/CSeEffectObject.h"

#include <memory>
#include <new>
#include <vector>

using namespace SE;

namespace
{
constexpr SeUniqueID EffectId = 0x700;
constexpr SeUInt32 Company = 65;

// What the test plug-ins were asked.
struct EffectLog
{
    int resets = 0;
    int alive = 0;
    int processed = 0;
    SeUInt32 tailFrames = 0; // frames the in-place effect adds after its input ended
    bool asynchronous = false;
    bool inPlace = true;
    SERESULT init = SE_Success;
};
EffectLog g_log;

class Params final : public ISePluginParam
{
public:
    SERESULT SetParameter(SePluginParamID, const void*, SeUInt32) override { return SE_Success; }
    ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) override
    {
        void* memory = allocator->Malloc(sizeof(Params));
        return memory ? new (memory) Params : nullptr;
    }
    SERESULT Init(ISePluginMemAlloc*, const void*, SeUInt32) override { return SE_Success; }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~Params();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void*, SeUInt32) override { return SE_Success; }
};

template <class TInterface>
class CountedEffect : public TInterface
{
public:
    CountedEffect() { ++g_log.alive; }
    ~CountedEffect() override { --g_log.alive; }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~CountedEffect();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT Reset() override
    {
        ++g_log.resets;
        return SE_Success;
    }
    SERESULT DescribePlugin(SePluginInfo& info) override
    {
        info.type = SePluginTypeEffect;
        info.isInPlace = g_log.inPlace;
        info.isAsynchronous = g_log.asynchronous;
        return SE_Success;
    }
    SERESULT Init(ISePluginMemAlloc*, ISeEffectHostContext*, ISePluginParam*, SeAudioFormat&) override
    {
        return g_log.init;
    }
    SERESULT SkipFrames(SeUInt32&) override { return SE_Success; }
};

// Halves every sample; after its input ends it writes tailFrames of 0.25 and then ends.
class HalfGain final : public CountedEffect<ISeInPlaceEffectPlugin>
{
public:
    void Process(SeSampleBuffer& buffer) override
    {
        ++g_log.processed;
        if (buffer.state == SE_NoMoreData && buffer.validFrames == 0)
        {
            const SeUInt32 frames = std::min<SeUInt32>(g_log.tailFrames - m_tailDone, buffer.maxFrames);
            for (SeUInt32 plane = 0; plane < buffer.NumChannels(); ++plane)
                for (SeUInt32 i = 0; i < frames; ++i)
                    buffer.Plane(plane)[i] = 0.25f;
            buffer.validFrames = static_cast<SeUInt16>(frames);
            m_tailDone += frames;
            buffer.state = m_tailDone >= g_log.tailFrames ? SE_NoMoreData : SE_DataReady;
            return;
        }
        for (SeUInt32 plane = 0; plane < buffer.NumChannels(); ++plane)
            for (SeUInt32 i = 0; i < buffer.validFrames; ++i)
                buffer.Plane(plane)[i] *= 0.5f;
    }

private:
    SeUInt32 m_tailDone = 0;
};

// Twice as long: every input frame written twice, as far as the output has room.
class Stretch final : public CountedEffect<ISeOutOfPlaceEffectPlugin>
{
public:
    void Process(SeSampleBuffer& input, SeUInt32 offset, SeSampleBuffer& output) override
    {
        ++g_log.processed;
        while (input.validFrames > 0 && output.validFrames + 2 <= output.maxFrames)
        {
            for (SeUInt32 plane = 0; plane < output.NumChannels(); ++plane)
            {
                const float value = input.Plane(plane)[offset];
                output.Plane(plane)[output.validFrames] = value;
                output.Plane(plane)[output.validFrames + 1] = value;
            }
            output.validFrames = static_cast<SeUInt16>(output.validFrames + 2);
            ++offset;
            --input.validFrames;
        }
        if (input.state == SE_NoMoreData && input.validFrames == 0)
            output.state = SE_NoMoreData;
        else
            output.state = output.validFrames == output.maxFrames ? SE_DataReady : SE_DataNeeded;
    }
};

template <class T>
ISePlugin* Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(T));
    return memory ? new (memory) T : nullptr;
}

ISePluginParam* CreateParams(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(Params));
    return memory ? new (memory) Params : nullptr;
}

// The stage before: hands out nothing itself, records what it is told.
struct TestInput final : ISeStageInput
{
    int released = 0;
    int seeks = 0;
    std::vector<SeUInt32> virtualOn;
    SeUInt32 skipped = 0;

    void ReleaseBuffer() override { ++released; }
    SERESULT SkipFrames(SeUInt32& frames) override
    {
        skipped += frames;
        return SE_DataReady;
    }
    void VirtualOn(SeUInt32 mode) override { virtualOn.push_back(mode); }
    SERESULT VirtualOff(SeUInt32, bool) override { return SE_Success; }
    SERESULT Seek() override
    {
        ++seeks;
        return SE_Success;
    }
};

// Planar float frames whose value is plane x 1000 + frame + from, with optional markers.
struct Planes
{
    std::vector<float> samples;
    SeSampleBuffer buffer;

    Planes(SeUInt32 mask, SeUInt16 frames, float from = 0.0f)
    {
        const SeUInt32 channels = SeChannelCount(mask);
        samples.resize(static_cast<size_t>(channels) * frames);
        for (SeUInt32 plane = 0; plane < channels; ++plane)
            for (SeUInt32 i = 0; i < frames; ++i)
                samples[plane * frames + i] = static_cast<float>(plane * 1000 + i) + from;
        buffer.data = samples.data();
        buffer.channelMask = mask;
        buffer.maxFrames = buffer.validFrames = frames;
        buffer.position.position = static_cast<SeInt32>(from);
    }
    ~Planes() { buffer.FreeMarkers(); }
    void Mark(SeUInt32 offset, SeUInt32 cue)
    {
        auto* markers = static_cast<SeBufferMarker*>(MemoryMgr::Malloc(g_LEngineDefaultPoolId, sizeof(SeBufferMarker)));
        markers[0] = SeBufferMarker{};
        markers[0].offset = offset;
        markers[0].cueId = cue;
        buffer.FreeMarkers();
        buffer.markers = markers;
        buffer.markerCount = 1;
    }
};

class InsertEffectStage : public BankEngineTest
{
protected:
    void SetUp() override
    {
        BankEngineTest::SetUp();
        g_log = EffectLog{};
        CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, Company, 1, Create<HalfGain>, CreateParams);
        CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, Company, 2, Create<Stretch>, CreateParams);
        m_effect = CSeCustomEffect::Create(EffectId);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override
    {
        m_stage.reset();
        if (m_effect)
            m_effect->Release();
        BankEngineTest::TearDown();
    }
    // The stage for plug-in 1 (in place) or 2 (out of place) on a format of the mask.
    CSeInsertEffectStage* Make(SeUInt32 plugin, SeUInt32 mask)
    {
        m_effect->SetPluginParams(
            plugin << 16 | Company << 4 | SePluginTypeEffect, CreateParams(&CSePluginMemAlloc::ForParams()));
        SeAudioFormat format;
        format.Set(48000, mask, 32, 4 * SeChannelCount(mask), SE_SAMPLE_TYPE_FLOAT, SE_NONINTERLEAVED);
        SERESULT result = SE_Fail;
        m_stage.reset(LEngine::CreateInsertEffectStage(m_effect, nullptr, 0, format, &m_input, result));
        return m_stage.get();
    }

    CSeEffectObject* m_effect = nullptr;
    TestInput m_input;
    struct Destroy
    {
        void operator()(CSeInsertEffectStage* stage) const { LEngine::DestroyInsertEffectStage(stage); }
    };
    std::unique_ptr<CSeInsertEffectStage, Destroy> m_stage;
};

// One pull: GetBuffer, and when it asks for input, the buffer handed in with the status.
void Pull(CSeInsertEffectStage& stage, SeVoiceRenderState& state, const SeSampleBuffer* input,
    SERESULT status = SE_DataReady, SeUInt16 wanted = 1024)
{
    state.Begin(wanted);
    stage.GetBuffer(state);
    if (state.status != SE_DataNeeded)
        return;
    if (input)
        state.buffer = *input;
    state.status = status;
    stage.ConsumeBuffer(state);
}
} // namespace

TEST_F(InsertEffectStage, BypassResetsOnceAndPassesBuffersBitIdentically)
{
    CSeInsertEffectStage* stage = Make(1, 0x3);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(dynamic_cast<CSeOutOfPlaceEffectStage*>(stage), nullptr);
    const int resetsAtInit = g_log.resets;
    Planes planes(0x3, 256);
    const std::vector<float> original = planes.samples;
    SeVoiceRenderState state;
    Pull(*stage, state, &planes.buffer);
    EXPECT_EQ(state.status, SE_DataReady);
    EXPECT_EQ(planes.samples[256 + 9], 0.5f * original[256 + 9]); // in place

    planes.samples = original;
    stage->SetBypass(true);
    for (int pass = 0; pass < 3; ++pass)
    {
        Pull(*stage, state, &planes.buffer);
        EXPECT_EQ(state.status, SE_DataReady);
        EXPECT_EQ(planes.samples, original);
    }
    EXPECT_EQ(g_log.resets, resetsAtInit + 1);
    stage->SetBypass(false);
    Pull(*stage, state, &planes.buffer);
    EXPECT_EQ(planes.samples[7], 0.5f * original[7]);
    stage->SetBypass(true);
    Pull(*stage, state, &planes.buffer);
    EXPECT_EQ(g_log.resets, resetsAtInit + 2);
}

TEST_F(InsertEffectStage, AnInPlaceEffectPlaysItsTailOnABufferOfItsOwn)
{
    g_log.tailFrames = 1500;
    CSeInsertEffectStage* stage = Make(1, 0x4);
    ASSERT_NE(stage, nullptr);
    Planes last(0x4, 100);
    SeVoiceRenderState state;
    Pull(*stage, state, &last.buffer, SE_NoMoreData);
    EXPECT_TRUE(stage->InputEnded());
    stage->ReleaseBuffer();
    EXPECT_EQ(m_input.released, 1); // the input's own buffer goes back to it
    SeUInt32 tail = 0;
    state.status = SE_DataReady;
    for (int pass = 0; pass < 5 && state.status != SE_NoMoreData; ++pass)
    {
        Pull(*stage, state, nullptr);
        ASSERT_NE(state.buffer.data, nullptr);
        EXPECT_EQ(static_cast<const float*>(state.buffer.data)[0], 0.25f);
        tail += state.buffer.validFrames;
        stage->ReleaseBuffer();
    }
    EXPECT_EQ(state.status, SE_NoMoreData);
    EXPECT_EQ(tail, 1500u);
    EXPECT_EQ(m_input.released, 1); // its own buffer is not the input's
    SeUInt32 frames = 1024;
    EXPECT_EQ(stage->SkipFrames(frames), SE_NoMoreData);
    EXPECT_EQ(stage->Seek(), SE_Success);
    EXPECT_FALSE(stage->InputEnded());
    EXPECT_EQ(m_input.seeks, 1);
}

TEST_F(InsertEffectStage, AnOutOfPlaceEffectUsesItsPendingInputBeforeAskingForMore)
{
    g_log.inPlace = false;
    CSeInsertEffectStage* stage = Make(2, 0x3);
    ASSERT_NE(stage, nullptr);
    auto* outOfPlace = dynamic_cast<CSeOutOfPlaceEffectStage*>(stage);
    ASSERT_NE(outOfPlace, nullptr);
    // 300 frames fill 600 of the 1024 wanted: more input is asked for; its marker goes along.
    Planes first(0x3, 300);
    first.Mark(10, 1);
    SeVoiceRenderState state;
    Pull(*stage, state, &first.buffer);
    EXPECT_EQ(state.status, SE_DataNeeded);
    EXPECT_EQ(m_input.released, 1);
    // 1000 more: 212 of them complete the block, 788 stay pending; the marker at 5 is in it too.
    Planes second(0x3, 1000, 300.0f);
    second.Mark(5, 2);
    state.status = SE_DataReady;
    state.buffer = second.buffer;
    stage->ConsumeBuffer(state);
    ASSERT_EQ(state.status, SE_DataReady);
    EXPECT_EQ(state.buffer.validFrames, 1024);
    EXPECT_EQ(outOfPlace->PendingInput(), 1000u - 212u);
    EXPECT_EQ(m_input.released, 1); // still in use
    ASSERT_EQ(state.buffer.markerCount, 2);
    EXPECT_EQ(state.buffer.markers[0].cueId, 1u);
    EXPECT_EQ(state.buffer.markers[1].cueId, 2u);
    EXPECT_EQ(state.buffer.markers[0].offset, 0u);
    EXPECT_EQ(state.buffer.markers[1].offset, 0u);
    const float* out = static_cast<const float*>(state.buffer.data);
    EXPECT_EQ(out[599], 299.0f);
    EXPECT_EQ(out[600], 300.0f);
    EXPECT_EQ(out[1024 + 1023], 1000.0f + 300.0f + 211.0f);
    state.buffer.FreeMarkers();
    stage->ReleaseBuffer();

    // The next pull is served from what is pending, without input.
    Pull(*stage, state, nullptr);
    EXPECT_EQ(state.status, SE_DataReady);
    EXPECT_EQ(static_cast<const float*>(state.buffer.data)[0], 300.0f + 212.0f);
    EXPECT_EQ(outOfPlace->PendingInput(), 788u - 512u);
    stage->ReleaseBuffer();

    // A seek drops what is pending and gives it back.
    EXPECT_EQ(stage->Seek(), SE_Success);
    EXPECT_EQ(outOfPlace->PendingInput(), 0u);
    EXPECT_EQ(m_input.released, 2);
    EXPECT_EQ(m_input.seeks, 1);
    stage->VirtualOn(SeVirtualResume_FromElapsedTime);
    EXPECT_EQ(m_input.virtualOn, std::vector<SeUInt32>{SeVirtualResume_FromElapsedTime});
}

TEST_F(InsertEffectStage, ABypassedOutOfPlaceStageCopiesBySpeakerAndFillsTheMissingOnesWithSilence)
{
    g_log.inPlace = false;
    CSeInsertEffectStage* stage = Make(2, 0x7);
    ASSERT_NE(stage, nullptr);
    stage->SetBypass(true);
    const int resets = g_log.resets;
    Planes stereo(0x3, 1024);
    SeVoiceRenderState state;
    Pull(*stage, state, &stereo.buffer);
    ASSERT_EQ(state.status, SE_DataReady);
    EXPECT_EQ(state.buffer.channelMask, 0x7u);
    const float* out = static_cast<const float*>(state.buffer.data);
    EXPECT_TRUE(std::equal(out, out + 2048, stereo.samples.begin()));
    EXPECT_TRUE(std::all_of(out + 2048, out + 3072, [](float v) { return v == 0.0f; }));
    EXPECT_EQ(g_log.resets, resets + 1);
    EXPECT_EQ(g_log.processed, 0);
    stage->ReleaseBuffer();
}

TEST_F(InsertEffectStage, EffectsAVoiceCannotRunAreRefusedAndReleased)
{
    struct Case
    {
        const char* what;
        bool asynchronous;
        SERESULT init;
        SeUInt32 plugin;
    };
    const Case cases[] = {
        {"asynchronous", true, SE_Success, 1},
        {"Init refused", false, SE_Fail, 1},
        {"Init refused out of place", false, SE_Fail, 2},
        {"no such plug-in", false, SE_Success, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_log = EffectLog{};
        g_log.asynchronous = c.asynchronous;
        g_log.init = c.init;
        g_log.inPlace = c.plugin != 2;
        EXPECT_EQ(Make(c.plugin, 0x3), nullptr);
        EXPECT_EQ(g_log.alive, 0);
    }
}
