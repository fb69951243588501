// Source plug-ins: a test plug-in that makes a tone, named by a custom effect of a loaded bank and
// made through the plug-in registry; what the voice gets from it, and the plug-ins it refuses.
#include "../../Banks/BankEngineTest.h"
#include "SourceTestSupport.h"
#include "ToneSourcePlugin.h"

#include "BankItems.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/CSePluginSource.h"
#include "Objects/CSeEffectObject.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

using namespace SE;
using namespace SE::Tools;
using namespace ToneSourcePlugin;

namespace
{
constexpr SeUniqueID ToneEffectId = 0x500;

struct ToneOwner final : ISeSourceOwner
{
    SeUniqueID effect = ToneEffectId;
    SeSeekRequest seek;
    SeAudioFormat format;
    bool motion = false;

    SePlayingID PlayingID() const override { return 77; }
    void GetMedia(const SeUInt8*& data, SeUInt32& size) override
    {
        data = nullptr;
        size = 0;
    }
    SeUInt16 LoopCount() const override { return 2; }
    SeSeekRequest& SeekRequest() override { return seek; }
    void SetMediaFormat(const SeAudioFormat& value) override { format = value; }
    bool IsMotion() const override { return motion; }
    bool WantsMarkers() const override { return false; }
    bool WantsPositionReports() const override { return false; }
    SeReal32 Pitch() const override { return 0.0f; }
    SeInt32 StartOffset() const override { return -1024; }
    SeUniqueID PluginEffectID() const override { return effect; }
};

class PluginSource : public BankEngineTest
{
protected:
    void SetUp() override
    {
        BankEngineTest::SetUp();
        g_script = ToneScript{};
        // Registered once for the process: a second registration is refused, and harmless.
        CSePluginRegistry::RegisterPlugin(SePluginTypeSource, ToneCompany, TonePluginId, CreateTone, CreateToneParams);
        BankDescription bank;
        bank.bankId = 0x50;
        BankEffectObject effect;
        effect.pluginId = ToneKey;
        effect.params = ToneParamsBlock(440.0f);
        bank.items = {BankItems::CustomEffect(ToneEffectId, effect)};
        m_bank = std::make_unique<AlignedBank>(BankWriter::Write(bank));
        SeBankID bankId = 0;
        ASSERT_EQ(SoundEngine::LoadBank(m_bank->Data(), m_bank->Size(), bankId), SE_Success);
    }
    static int32_t EffectReferences()
    {
        CSeIndexedObject* object = g_pIndex->Table(SeIndexType_FxCustom).GetPtrAndAddRef(ToneEffectId);
        if (!object)
            return 0;
        const int32_t count = object->AddRef() - 1;
        object->Release();
        object->Release();
        return count - 1;
    }

    std::unique_ptr<AlignedBank> m_bank;
};
} // namespace

TEST_F(PluginSource, AToneSourceMakesItsToneForTheVoice)
{
    ToneOwner owner;
    const int32_t references = EffectReferences();
    CSePluginSource source(owner);
    ASSERT_EQ(source.StartIfNotReady(), SE_Success);
    EXPECT_EQ(g_script.frequency, 440.0f); // its own copy of the bank's parameters
    ASSERT_NE(source.GetPluginParam(), nullptr);
    EXPECT_EQ(static_cast<ToneParams*>(source.GetPluginParam())->frequency, 440.0f);
    EXPECT_EQ(owner.format.sampleRate, CSeAudioClock::SampleRate());
    EXPECT_EQ(owner.format.ChannelMask(), 0x4u);
    EXPECT_EQ(owner.format.Interleaving(), SE_NONINTERLEAVED);
    ASSERT_NE(g_script.context, nullptr);
    EXPECT_EQ(g_script.context->GetPlayingID(), 77u);
    EXPECT_EQ(g_script.context->GetLoopCount(), 2u);
    EXPECT_EQ(EffectReferences(), references + 2); // the plug-in's context and its parameter copy hold the effect

    for (SeUInt32 block = 0; block < 2; ++block)
    {
        SeVoiceRenderState state;
        state.Begin(1024);
        source.FillBuffer(state);
        ASSERT_EQ(state.status, SE_DataReady);
        ASSERT_EQ(state.buffer.validFrames, 1024);
        const float* samples = static_cast<const float*>(state.buffer.data);
        for (SeUInt32 i = 0; i < 1024; i += 97)
            EXPECT_NEAR(
                samples[i], 0.5 * std::sin(2 * Pi * 440.0 * (block * 1024 + i) / CSeAudioClock::SampleRate()), 1e-5);
        source.ReturnBuffer();
    }
    EXPECT_EQ(source.DurationMs(), 2000.0);
    EXPECT_EQ(source.EndLooping(), SE_Success);
    EXPECT_TRUE(g_script.stoppedLooping);
    owner.seek.pending = true;
    owner.seek.isFraction = true;
    owner.seek.fraction = 0.25;
    EXPECT_EQ(source.Seek(), SE_Success);
    EXPECT_EQ(g_script.soughtFrame, CSeAudioClock::SampleRate() / 2); // a quarter of 2 s
    EXPECT_FALSE(owner.seek.pending);
    source.Close();
    EXPECT_EQ(g_script.alive, 0);
    EXPECT_EQ(EffectReferences(), references);
}

TEST_F(PluginSource, PluginsTheVoiceCannotPlayAreRefusedAndReleased)
{
    struct Case
    {
        const char* what;
        SeUInt32 mask;
        SERESULT init;
        SERESULT reset;
        SeUniqueID effect;
    };
    const Case cases[] = {
        {"seven channels", 0x7F, SE_Success, SE_Success, ToneEffectId},
        {"a speaker the mixer has no place for", 0x40, SE_Success, SE_Success, ToneEffectId},
        {"no speaker", 0, SE_Success, SE_Success, ToneEffectId},
        {"Init refused", 0x3, SE_Fail, SE_Success, ToneEffectId},
        {"Reset refused", 0x3, SE_Success, SE_Fail, ToneEffectId},
        {"no such effect", 0x3, SE_Success, SE_Success, 0x501},
    };
    const int32_t references = EffectReferences();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_script = ToneScript{};
        g_script.channelMask = c.mask;
        g_script.init = c.init;
        g_script.reset = c.reset;
        ToneOwner owner;
        owner.effect = c.effect;
        CSePluginSource source(owner);
        EXPECT_EQ(source.StartIfNotReady(), SE_Fail);
        EXPECT_EQ(g_script.alive, 0);
        EXPECT_EQ(source.GetPluginParam(), nullptr);
        EXPECT_EQ(EffectReferences(), references);
        // A block left from before is cleared, and time passes without a plug-in.
        SeVoiceRenderState state;
        state.Begin(64);
        state.buffer.state = SE_DataReady;
        state.buffer.position = SeBufferPosition{5, 2.0f, 9, 48000};
        source.FillBuffer(state);
        EXPECT_EQ(state.status, SE_Fail);
        EXPECT_EQ(state.buffer.data, nullptr);
        EXPECT_EQ(state.buffer.state, SE_DataNeeded);
        EXPECT_EQ(state.buffer.position.position, -1);
        EXPECT_EQ(state.buffer.position.ratio, 1.0f);
        EXPECT_EQ(state.buffer.position.fileEnd, -1);
        EXPECT_EQ(state.buffer.position.sampleRate, 1u);
        SeUInt32 frames = 64;
        EXPECT_EQ(source.SkipFrames(frames), SE_DataReady);
    }
}

TEST_F(PluginSource, SkipsAreThePluginsOwnOrRenderedAndDropped)
{
    struct Case
    {
        const char* what;
        bool skipsHalf;
        SeUInt32 skipped;
    };
    const Case cases[] = {
        {"the plug-in leaves the skip to the source", false, 300},
        {"the plug-in skips half by itself", true, 150},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_script = ToneScript{};
        g_script.skipsHalf = c.skipsHalf;
        ToneOwner owner;
        CSePluginSource source(owner);
        ASSERT_EQ(source.StartIfNotReady(), SE_Success);
        SeUInt32 frames = 300;
        EXPECT_EQ(source.SkipFrames(frames), SE_DataReady);
        EXPECT_EQ(frames, c.skipped);
        // The tone goes on from where the skip left it.
        SeVoiceRenderState state;
        state.Begin(256);
        source.FillBuffer(state);
        ASSERT_EQ(state.status, SE_DataReady);
        const float* samples = static_cast<const float*>(state.buffer.data);
        for (SeUInt32 i = 0; i < 256; i += 51)
            EXPECT_NEAR(
                samples[i], 0.5 * std::sin(2 * Pi * 440.0 * (c.skipped + i) / CSeAudioClock::SampleRate()), 1e-5);
        source.ReturnBuffer();
        source.Close();
        EXPECT_EQ(g_script.alive, 0);
    }
}

TEST_F(PluginSource, FramesReportedBeyondTheBlockAreCut)
{
    // A plug-in counting more frames than its block holds would have the voice read past it.
    g_script.channelMask = 0x3;
    g_script.extraFrames = 300;
    ToneOwner owner;
    owner.motion = true;
    CSePluginSource source(owner);
    ASSERT_EQ(source.StartIfNotReady(), SE_Success);
    EXPECT_EQ(owner.format.sampleRate, 375u);
    SeVoiceRenderState state;
    state.Begin(8);
    source.FillBuffer(state);
    EXPECT_EQ(state.status, SE_DataReady);
    EXPECT_EQ(state.buffer.validFrames, 8);
    EXPECT_EQ(state.buffer.maxFrames, 8);
    source.ReturnBuffer();
    state.Begin(0);
    source.FillBuffer(state);
    EXPECT_EQ(state.status, SE_NoMoreData);
    source.Close();
}
