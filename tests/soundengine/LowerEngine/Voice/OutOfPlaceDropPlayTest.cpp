// An out-of-place insert effect holds input across passes; when its slot (or the slot before it)
// changes while the voice plays, that input goes back to the stage it came from, and the voice
// plays on from the next frames of its source: no block heard twice, none lost but the ones held.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "../Sources/SourceTestSupport.h"
#include "RenderedWav.h"
#include "ScaleEffectPlugin.h"
#include "WavWriter.h"

#include "Base/CSePluginRegistry.h"

#include <cstring>
#include <string>
#include <new>

namespace OutOfPlaceDropPlayTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Ramp = 0x200;
constexpr SeUniqueID RampMedia = 0x3001;
constexpr SeUniqueID LatencyEffect = 0x3002;
constexpr SeUniqueID UnityEffect = 0x3003;
constexpr SeUniqueID PlayRamp = 0x310;
constexpr SeUInt32 LatencyId = 5;
constexpr SeUInt32 Lead = 24;

// Copies its input one to one after Lead frames of silence, so that it always ends a pass with
// Lead input frames still pending.
class Latency final : public ISeOutOfPlaceEffectPlugin
{
public:
    SERESULT Init(ISePluginMemAlloc*, ISeEffectHostContext*, ISePluginParam*, SeAudioFormat&) override
    {
        return SE_Success;
    }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~Latency();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT Reset() override
    {
        m_lead = Lead;
        return SE_Success;
    }
    SERESULT DescribePlugin(SePluginInfo& info) override
    {
        info.type = SePluginTypeEffect;
        info.isInPlace = false;
        return SE_Success;
    }
    SERESULT SkipFrames(SeUInt32&) override { return SE_Success; }
    void Process(SeSampleBuffer& input, SeUInt32 offset, SeSampleBuffer& output) override
    {
        for (; m_lead > 0 && output.validFrames < output.maxFrames; --m_lead)
        {
            for (SeUInt32 plane = 0; plane < output.NumChannels(); ++plane)
                output.Plane(plane)[output.validFrames] = 0.0f;
            ++output.validFrames;
        }
        const SeUInt32 frames = std::min<SeUInt32>(input.validFrames, output.maxFrames - output.validFrames);
        for (SeUInt32 plane = 0; plane < output.NumChannels(); ++plane)
            std::memcpy(output.Plane(plane) + output.validFrames, input.Plane(plane) + offset, frames * sizeof(float));
        output.validFrames = static_cast<SeUInt16>(output.validFrames + frames);
        input.validFrames = static_cast<SeUInt16>(input.validFrames - frames);
        if (input.state == SE_NoMoreData && input.validFrames == 0)
            output.state = SE_NoMoreData;
        else
            output.state = output.validFrames == output.maxFrames ? SE_DataReady : SE_DataNeeded;
    }

private:
    SeUInt32 m_lead = Lead;
};

ISePlugin* CreateLatency(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(Latency));
    return memory ? new (memory) Latency : nullptr;
}

// Two seconds of mono 16-bit PCM rising by 3 a frame, from 1 up to 30001 and again.
std::vector<uint8_t> RampWav()
{
    WavDescription wav;
    wav.channels = 1;
    wav.channelMask = 4;
    std::vector<int16_t> samples(96000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i % 10000 * 3 + 1);
    wav.data = Bytes(samples);
    return WriteWav(wav);
}

// The steps between rendered frames that do not follow the ramp (a rise of 3 at the centre's
// level, 2 or 3 once rounded, or its wrap), as {frame, step}.
std::vector<std::pair<size_t, int>> Breaks(const RenderedWav& wav, size_t from, size_t to)
{
    std::vector<std::pair<size_t, int>> breaks;
    for (size_t frame = from + 1; frame < to; ++frame)
    {
        const int step = wav.At(frame, 0) - wav.At(frame - 1, 0);
        const bool wrap = step < -20000;
        if (!wrap && (step < 1 || step > 3))
            breaks.emplace_back(frame, step);
    }
    return breaks;
}
} // namespace

class OutOfPlaceDropPlay : public HierarchyTest
{
protected:
    void Begin()
    {
        LEngine::SetRecorder(nullptr);
        CSePluginRegistry::RegisterPlugin(
            SePluginTypeEffect, ScaleEffectPlugin::Company, LatencyId, CreateLatency, ScaleEffectPlugin::CreateParams);
        CSePluginRegistry::RegisterPlugin(SePluginTypeEffect, ScaleEffectPlugin::Company, ScaleEffectPlugin::PluginId,
            ScaleEffectPlugin::Create, ScaleEffectPlugin::CreateParams);
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
    }

    // Plays the ramp through the effects, empties slot `emptied` after a few frames, and returns
    // the rendered mix.
    RenderedWav Play(std::vector<BankEffect> effects, SeUInt32 emptied)
    {
        BankEffectObject latency;
        latency.pluginId = LatencyId << 16 | ScaleEffectPlugin::Company << 4 | SePluginTypeEffect;
        latency.params = ScaleEffectPlugin::ParamsBlock(1.0f);
        BankEffectObject unity;
        unity.pluginId = ScaleEffectPlugin::Key;
        unity.params = ScaleEffectPlugin::ParamsBlock(1.0f);
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.effects = std::move(effects);
        BankSourceRecord source = BankItems::InBankSource(RampMedia, 0);
        source.pluginId = BankItems::PcmCodec;
        BankDescription game;
        game.media = {{RampMedia, RampWav()}};
        game.items = {BankItems::CustomEffect(LatencyEffect, latency), BankItems::CustomEffect(UnityEffect, unity),
            BankItems::Sound(Ramp, source, sound), BankItems::PlayAction(0x401, Ramp),
            BankWriter::EventItem(PlayRamp, {0x401})};
        EXPECT_EQ(Load("Game", game), SE_Success);
        EXPECT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
        EXPECT_NE(SoundEngine::PostEvent(PlayRamp, 7), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(6));
        EXPECT_EQ(SoundEngine::SetActorMixerEffect(Ramp, emptied, 0), SE_Success);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(12));
        Stop();
        return RenderedWav::Read(s_wavPath);
    }
};

TEST_F(OutOfPlaceDropPlay, TheInputAnOutOfPlaceEffectHeldGoesBackAndTheVoicePlaysOnFromTheNextFrames)
{
    struct Case
    {
        const char* what;
        std::vector<BankEffect> effects;
        SeUInt32 emptied;
    };
    const Case cases[] = {
        {"the out-of-place effect's own slot", {BankEffect{0, LatencyEffect, false, false}}, 0},
        {"the in-place slot before it",
            {BankEffect{0, UnityEffect, false, false}, BankEffect{1, LatencyEffect, false, false}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0])
        {
            Stop();
            Start();
        }
        Begin();
        const RenderedWav wav = Play(c.effects, c.emptied);
        // The voice starts with the effect's lead of silence, then the ramp; once the slot changes,
        // the frames still held are gone and the ramp goes on from the next ones, and nothing else
        // breaks it.
        const size_t start = wav.FirstSound() - Lead;
        ASSERT_LT(start + 16 * CSeAudioClock::FrameLength, wav.Frames());
        const std::vector<std::pair<size_t, int>> breaks =
            Breaks(wav, start + Lead, start + 16 * CSeAudioClock::FrameLength);
        std::string seen;
        for (const auto& [frame, step] : breaks)
            seen += std::to_string(frame - start) + ": " + std::to_string(step) + "; ";
        ASSERT_EQ(breaks.size(), 1u) << seen;
        EXPECT_NEAR(breaks[0].second, 3 * 0.70710678 * (Lead + 1), 2.0);
        EXPECT_EQ((breaks[0].first - start) % CSeAudioClock::FrameLength, 0u) << "at a frame's start";
    }
}

} // namespace OutOfPlaceDropPlayTestCases
