// An event posted from a written bank is heard: its sound becomes a voice that pulls the bank's
// media through its pipeline and mixes through the master bus into the WAV file output.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "ToneMedia.h"
#include "WavWriter.h"

#include "Api/SoundEnginePlugins.h"
#include "Base/CSePluginRegistry.h"
#include "Base/SeDbConversion.h"
#include "ByteWriter.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace SoundPlaysTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID PlayTone = 0x310;
constexpr SeUniqueID PlayAndStopTone = 0x311;

std::atomic<int> g_endOfEvent{0};

void CountEnds(SeUInt32 type, void*)
{
    if (type == SeCallback_EndOfEvent)
        ++g_endOfEvent;
}

constexpr SeUniqueID ShiftedBus = 0x101;
constexpr SeUniqueID Shifter = 0x600;

} // namespace

class SoundPlays : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        // Real voices: nothing records them.
        LEngine::SetRecorder(nullptr);
        g_endOfEvent = 0;
    }

    // The tone sound on the master bus (or a bus with an effect under it), 2D, its pans,
    // speaker-panning flag and loop count as given.
    void LoadTone(bool speakerPanning, float panLeftRight, double frequency = 1000.0,
        const BankBusParams* bus = nullptr, const BankEffectObject* effect = nullptr, SeInt32 loopCount = 1,
        const BankAdvancedSettings* advanced = nullptr)
    {
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        if (bus)
            init.items.push_back(BankItems::Bus(ShiftedBus, *bus));
        if (effect)
            init.items.push_back(BankItems::CustomEffect(Shifter, *effect));
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankNodeParams sound;
        sound.outputBusId = bus ? ShiftedBus : MasterBus;
        sound.positioning.overridesParent = true;
        sound.positioning.panning2D = speakerPanning;
        if (advanced)
            sound.advanced = *advanced;
        sound.properties = {
            BankProperty::Float(11, panLeftRight), BankProperty::Float(13, 0.0f), BankProperty::Int(7, loopCount)};
        BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
        source.pluginId = BankItems::PcmCodec;
        BankAction stop;
        stop.type = 0x0103;
        stop.targetId = Tone;
        BankDescription game;
        game.media = {{ToneMedia, ToneWav(frequency)}};
        game.items = {BankItems::Sound(Tone, source, sound), BankItems::PlayAction(0x401, Tone),
            BankItems::PlayAction(0x402, Tone), BankItems::Action(0x403, stop),
            BankWriter::EventItem(PlayTone, {0x401}), BankWriter::EventItem(PlayAndStopTone, {0x402, 0x403})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    // Posts the tone, renders until its event has ended and a little more, and reads the file.
    RenderedWav PlayAndRender(SeUInt32 frames, SeUniqueID event = PlayTone)
    {
        const SePlayingID id = SoundEngine::PostEvent(event, 7, SeCallback_EndOfEvent, &CountEnds, nullptr);
        EXPECT_NE(id, SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(frames));
        Stop();
        return RenderedWav::Read(s_wavPath);
    }
};

TEST_F(SoundPlays, AnEventRendersItsToneThroughTheMasterBus)
{
    LoadTone(false, 0.0f);
    const RenderedWav wav = PlayAndRender(60);
    ASSERT_EQ(wav.channels, 2u);
    const size_t first = wav.FirstSound();
    ASSERT_LT(first, wav.Frames());
    EXPECT_EQ(first % CSeAudioClock::FrameLength, 1u) << "the sine's first sample is 0, its second is not";

    // A mono voice centred without speaker panning: half power on each side, at 0.5, through the
    // master's 0 dB (which the fast conversion makes 0.999039).
    const double expected = 0.5 * std::sqrt(0.5) * DbToLinear(0.0f) * 32767.0;
    EXPECT_NEAR(wav.PeakOf(0), expected, 1.0);
    EXPECT_NEAR(wav.PeakOf(1), expected, 1.0);
    for (unsigned side : {0u, 1u})
        EXPECT_NEAR(TestSupport::PeakFrequency(wav.Channel(side, first + 1024, 32768), 48000.0), 1000.0, 0.5);

    // One second of media, then silence, and the event ends once.
    EXPECT_EQ(wav.FirstSound(first + 48000), wav.Frames());
    EXPECT_GT(wav.Frames(), first + 48000 + 1024);
    EXPECT_EQ(g_endOfEvent.load(), 1);
}

TEST_F(SoundPlays, ASoundOverItsInstanceLimitThatGoesVirtualIsNotHeard)
{
    // Two voices of the tone start in one frame, in phase; the limit of one sends the second to
    // virtual: it lives on, and only a single tone is heard.
    BankAdvancedSettings limit;
    limit.maxInstances = 1;
    limit.useVirtualBehaviour = true;
    limit.virtualBehaviour = 2;
    limit.virtualResumeMode = 1;
    limit.limitOverridesParent = limit.virtualOverridesParent = true;
    LoadTone(false, 0.0f, 1000.0, nullptr, nullptr, 1, &limit);
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(SoundEngine::PostEvent(PlayTone, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(12));
    EXPECT_EQ(Locked([] { return CSeVoiceManager::LiveCount(); }), 2u);
    EXPECT_EQ(Locked([] { return CSeVoiceManager::VirtualCount(); }), 1u);
    Stop();
    const RenderedWav wav = RenderedWav::Read(s_wavPath);
    const size_t first = wav.FirstSound();
    ASSERT_LT(first + 8 * 1024, wav.Frames());
    const double single = 0.5 * std::sqrt(0.5) * DbToLinear(0.0f) * 32767.0;
    EXPECT_NEAR(wav.PeakOf(0, first + 4 * 1024), single, 1.0);
}

TEST_F(SoundPlays, ASoundPlaysItsMediaAsManyTimesAsItsLoopCountSays)
{
    LoadTone(false, 0.0f, 1000.0, nullptr, nullptr, 3);
    const RenderedWav wav = PlayAndRender(160);
    const size_t first = wav.FirstSound();
    ASSERT_LT(first + 3 * 48000 + 1024, wav.Frames());
    // Each pass is the tone again, sample for sample, and the third is the last.
    for (size_t pass : {1u, 2u})
        for (size_t f = 0; f < 4096; ++f)
            ASSERT_EQ(wav.At(first + pass * 48000 + f, 0), wav.At(first + f, 0)) << pass << " " << f;
    EXPECT_GT(wav.PeakOf(0, first + 3 * 48000 - 48, first + 3 * 48000), 0);
    EXPECT_EQ(wav.FirstSound(first + 3 * 48000), wav.Frames());
    EXPECT_EQ(g_endOfEvent.load(), 1);
}

TEST_F(SoundPlays, ASoundWhoseLoopCountIsZeroPlaysOn)
{
    LoadTone(false, 0.0f, 1000.0, nullptr, nullptr, 0);
    const RenderedWav wav = PlayAndRender(160);
    ASSERT_GT(wav.Frames(), 150u * CSeAudioClock::FrameLength);
    EXPECT_GT(wav.PeakOf(0, wav.Frames() - CSeAudioClock::FrameLength), 11000);
}

TEST_F(SoundPlays, SpeakerPanningFullLeftLeavesTheRightSilent)
{
    LoadTone(true, -100.0f);
    const RenderedWav wav = PlayAndRender(10);
    EXPECT_GT(wav.PeakOf(0), 11000);
    EXPECT_EQ(wav.PeakOf(1), 0);
}

TEST_F(SoundPlays, PlayAndStopInOneFrameRenderNothingAndEndTheEventOnce)
{
    LoadTone(false, 0.0f);
    const RenderedWav wav = PlayAndRender(5, PlayAndStopTone);
    EXPECT_GT(wav.Frames(), 4u * CSeAudioClock::FrameLength);
    EXPECT_EQ(wav.FirstSound(), wav.Frames());
    EXPECT_EQ(g_endOfEvent.load(), 1);
}

TEST_F(SoundPlays, APitchShifterOnABusMovesTheToneUpAFifth)
{
    ASSERT_EQ(SoundEngine::RegisterPlugin(SePluginTypeEffect, 0, CSePitchShiftEffect::PluginId,
                  &CSePitchShiftEffect::Create, &CSePitchShiftParams::Create),
        SE_Success);
    BankEffectObject effect;
    effect.pluginId = CSePluginRegistry::ClassKey(SePluginTypeEffect, 0, CSePitchShiftEffect::PluginId);
    // All channels but the LFE, no dry signal, the wet at 0 dB, 50 ms of delay, +700 cents.
    ByteWriter block;
    block.U32(0).F32(-200.0f).F32(0.0f).F32(50.0f).U8(0).U8(0).F32(700.0f).U32(0).F32(1.0f).F32(1000.0f).F32(1.0f);
    effect.params = block.Take();
    BankBusParams bus = BankBusParams::Under(MasterBus);
    bus.effects = {{0, Shifter, false, false}};
    LoadTone(false, 0.0f, 440.0, &bus, &effect);
    const RenderedWav wav = PlayAndRender(30);
    const size_t first = wav.FirstSound();
    ASSERT_LT(first + 16384 + 8192, wav.Frames());
    EXPECT_NEAR(TestSupport::PeakFrequency(wav.Channel(0, first + 8192, 16384), 48000.0),
        440.0 * std::exp2(700.0 / 1200.0), 1.0);
}

TEST_F(SoundPlays, TheSourcePlayPositionIsTheStartOfTheLastRenderedBuffer)
{
    LoadTone(false, 0.0f);
    const SePlayingID id = SoundEngine::PostEvent(PlayTone, 7, SeCallback_EnableGetSourcePlayPosition);
    ASSERT_NE(id, SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(10));
    SeTimeMs position = 0;
    ASSERT_EQ(SoundEngine::GetSourcePlayPosition(id, &position, false), SE_Success);
    const SeUInt64 rendered = static_cast<CSeFileOutput*>(LEngine::CurrentOutput())->FramesWritten();
    Stop();
    const RenderedWav wav = RenderedWav::Read(s_wavPath);
    // The sine's first sample is 0: the voice started the frame before its first sound.
    const size_t start = wav.FirstSound() - 1;
    EXPECT_NEAR(position, (rendered - CSeAudioClock::FrameLength - start) * 1000.0 / 48000.0, 1.0);
}

TEST_F(SoundPlays, ThePlayPositionStandsStillWhileTheVoiceIsPausedAndRunsOnWhenResumed)
{
    LoadTone(false, 0.0f);
    const SePlayingID id = SoundEngine::PostEvent(PlayTone, 7, SeCallback_EnableGetSourcePlayPosition);
    ASSERT_NE(id, SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(10));
    // The extrapolated position before and after the clock ran on by far more than a millisecond.
    auto positions = [id]
    {
        SeTimeMs before = 0;
        SeTimeMs after = 0;
        SoundEngine::GetSourcePlayPosition(id, &before, true);
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(50))
            std::this_thread::yield();
        EXPECT_EQ(SoundEngine::GetSourcePlayPosition(id, &after, true), SE_Success);
        return std::make_pair(before, after);
    };
    for (SeActionOnEventType action : {SeActionOnEvent_Pause, SeActionOnEvent_Resume})
    {
        ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(PlayTone, action, 7), SE_Success);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        const auto [before, after] = positions();
        if (action == SeActionOnEvent_Pause)
            EXPECT_EQ(after, before);
        else
            EXPECT_GT(after, before);
    }
}

} // namespace SoundPlaysTestCases
