// A bank whose media a bus effect reads can go while the bus plays: the effects let go of it, and
// the bus plays on without them.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "../Voice/ToneMedia.h"
#include "WavWriter.h"

#include "Api/SoundEnginePlugins.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <atomic>
#include <new>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID EffectBus = 0x101;
constexpr SeUniqueID Effect = 0x600;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID EffectMedia = 0x3005;
constexpr SeUniqueID PlayTone = 0x310;
constexpr SeUInt32 Company = 66;
constexpr SeUInt32 PluginId = 9;

std::atomic<int> g_live{0};
std::atomic<int> g_withMedia{0};
std::atomic<bool> g_unloaded{false};

class NoParams final : public ISePluginParam
{
public:
    SERESULT SetParameter(SePluginParamID, const void*, SeUInt32) override { return SE_Success; }
    ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) override
    {
        void* memory = allocator->Malloc(sizeof(NoParams));
        return memory ? new (memory) NoParams : nullptr;
    }
    SERESULT Init(ISePluginMemAlloc*, const void*, SeUInt32) override { return SE_Success; }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~NoParams();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void*, SeUInt32) override { return SE_Success; }
};

// Halves the bus, and holds on to its media (a gain table, say) while it lives.
class HalfGain final : public ISeInPlaceEffectPlugin
{
public:
    SERESULT Init(ISePluginMemAlloc*, ISeEffectHostContext* context, ISePluginParam*, SeAudioFormat&) override
    {
        SeUInt8* data = nullptr;
        SeUInt32 size = 0;
        context->GetPluginMedia(0, data, size);
        if (data && size > 0)
            ++g_withMedia;
        ++g_live;
        return SE_Success;
    }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        --g_live;
        this->~HalfGain();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT Reset() override { return SE_Success; }
    SERESULT DescribePlugin(SePluginInfo& info) override
    {
        info.type = SePluginTypeEffect;
        info.isInPlace = true;
        return SE_Success;
    }
    SERESULT SkipFrames(SeUInt32&) override { return SE_Success; }
    void Process(SeSampleBuffer& buffer) override
    {
        for (SeUInt32 plane = 0; plane < buffer.NumChannels(); ++plane)
            for (SeUInt32 i = 0; i < buffer.validFrames; ++i)
                buffer.Plane(plane)[i] *= 0.5f;
    }
};

ISePlugin* CreateHalfGain(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(HalfGain));
    return memory ? new (memory) HalfGain : nullptr;
}

ISePluginParam* CreateNoParams(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(NoParams));
    return memory ? new (memory) NoParams : nullptr;
}

void OnUnloaded(SeBankID, SERESULT result, SeMemPoolId, void*)
{
    if (result == SE_Success)
        g_unloaded = true;
}
} // namespace

class BusEffectBankUnload : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        LEngine::SetRecorder(nullptr);
        g_live = 0;
        g_withMedia = 0;
        g_unloaded = false;
        ASSERT_EQ(SoundEngine::RegisterPlugin(SePluginTypeEffect, Company, PluginId, &CreateHalfGain, &CreateNoParams),
            SE_Success);
    }
};

TEST_F(BusEffectBankUnload, UnloadingTheEffectsMediaBankReleasesTheBusEffectsAndTheBusPlaysOn)
{
    BankEffectObject effect;
    effect.pluginId = CSePluginRegistry::ClassKey(SePluginTypeEffect, Company, PluginId);
    effect.media = {{0, EffectMedia}};
    BankBusParams bus = BankBusParams::Under(MasterBus);
    bus.effects = {{0, Effect, false, false}};
    BankDescription init;
    init.items = {BankItems::Bus(MasterBus), BankItems::Bus(EffectBus, bus), BankItems::CustomEffect(Effect, effect)};
    ASSERT_EQ(Load("Init", init), SE_Success);
    BankDescription media;
    media.media = {{EffectMedia, std::vector<uint8_t>(64, 7)}};
    ASSERT_EQ(Load("EffectMedia", media), SE_Success);

    BankNodeParams sound;
    sound.outputBusId = EffectBus;
    BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
    source.pluginId = BankItems::PcmCodec;
    BankDescription game;
    game.media = {{ToneMedia, ToneWav()}};
    game.items = {BankItems::Sound(Tone, source, sound), BankItems::PlayAction(0x401, Tone),
        BankWriter::EventItem(PlayTone, {0x401})};
    ASSERT_EQ(Load("Game", game), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);

    ASSERT_NE(SoundEngine::PostEvent(PlayTone, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(10));
    EXPECT_EQ(g_live.load(), 1);
    EXPECT_EQ(g_withMedia.load(), 1);

    // The bank is freed only once nothing holds its media.
    ASSERT_EQ(SoundEngine::UnloadBank("EffectMedia.bnk", &OnUnloaded, nullptr), SE_Success);
    ASSERT_TRUE(WaitFor(
        []
        {
            Pump(1);
            return g_unloaded.load();
        }));
    EXPECT_EQ(g_live.load(), 0);
    ASSERT_TRUE(Pump(10));
    Stop();

    // Halved while the effect ran, whole after: the tone went on through the bus.
    const RenderedWav out = RenderedWav::Read(s_wavPath);
    const size_t first = out.FirstSound();
    ASSERT_LT(first + 5 * CSeAudioClock::FrameLength, out.Frames());
    const int before = out.PeakOf(0, first + CSeAudioClock::FrameLength, first + 3 * CSeAudioClock::FrameLength);
    const int after =
        out.PeakOf(0, out.Frames() - 4 * CSeAudioClock::FrameLength, out.Frames() - 2 * CSeAudioClock::FrameLength);
    EXPECT_GT(before, 1000);
    EXPECT_NEAR(after, 2 * before, 0.02 * after);
}
