// Voices driven through the command list and rendered by the lower engine into the WAV file
// output: start offsets, paused starts, stop looping, and the virtual-voice behaviours.
#include "../Bus/TestBusNode.h"
#include "../LowerEngineTestSupport.h"
#include "RenderedWav.h"
#include "TestSupport.h"
#include "VoiceTestSupport.h"
#include "WavWriter.h"

#include "LowerEngine/LEngineCommands.h"
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/Output/CSeFileOutput.h"

#include <string>

using namespace SE;

namespace
{
std::string g_wavPath;

CSeAudioOutput* MakeOutput(const SePlatformInitSettings&)
{
    return SeNew<CSeFileOutput>(g_LEngineDefaultPoolId, g_wavPath.c_str(), 3u, CSeAudioClock::SampleRate(), false);
}

// Mono 16-bit PCM at 48 kHz; each sample says where it lies (frame % 30000 + 1), so that a
// rendered frame's source position can be read back.
std::vector<uint8_t> PositionMedia(uint32_t frames, uint32_t from = 0)
{
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>((from + i) % 30000 + 1);
    Tools::WavDescription wav;
    wav.channels = 1;
    wav.channelMask = 4;
    wav.data = Bytes(samples);
    return Tools::WriteWav(wav);
}
} // namespace

class VoicePipeline : public LowerEngineTest
{
protected:
    void SetUp() override
    {
        LowerEngineTest::SetUp();
        g_wavPath = (m_dir / "voice.wav").string();
        ASSERT_EQ(Start(&MakeOutput), SE_Success);
        ASSERT_EQ(LEngine::InitCommands(), SE_Success);
        m_master.master = true;
        owner.bus = &m_master;
        owner.media = PositionMedia(48000);
    }
    void TearDown() override
    {
        Finish();
        LowerEngineTest::TearDown();
    }

    // What the audio thread does for one frame.
    static void Frame(SeUInt32 count = 1)
    {
        for (SeUInt32 i = 0; i < count; ++i)
        {
            if (LEngine::HasPendingPlayCommands())
                LEngine::ProcessPlayCommands();
            LEngine::PerformCommands();
            LEngine::RenderFrame();
            LEngine::NextCommandBatch();
        }
    }
    void Play(SeUInt32 command = LEngine::SeLECommand_Play)
    {
        ASSERT_EQ(LEngine::EnqueueCommand(command, &owner), SE_Success);
        LEngine::NextCommandBatch();
    }
    // Two frames heard, four quiet below the threshold (two of them to decide), three loud again;
    // a quiet voice comes back where it would have played. Quiet by its gain, or silenced as an
    // instance limit silences it.
    void PlayQuietThenLoud(SeVirtualBehaviour behaviour, bool bySilence = false)
    {
        owner.startOffset = 0;
        owner.behaviour = behaviour;
        owner.resumeMode = SeVirtualResume_FromElapsedTime;
        Play();
        Frame(2);
        if (bySilence)
            owner.silenced = true;
        else
            owner.levels.gain = 1e-6f;
        Frame(4);
        owner.silenced = false;
        owner.levels.gain = 1.0f;
        Frame(3);
    }
    // Ends the lower engine and reads what it wrote.
    RenderedWav Finish()
    {
        if (m_finished)
            return RenderedWav::Read(g_wavPath);
        m_finished = true;
        LEngine::TermCommands();
        LEngine::Term();
        return RenderedWav::Read(g_wavPath);
    }
    // The source frame a rendered sample at full volume comes from, centred (half power a side).
    static long SourceFrame(int16_t sample) { return std::lround(sample / (std::sqrt(0.5) * 0.999039)) - 1; }
    // After PlayQuietThenLoud with the virtual behaviour.
    static void ExpectSilentWhileVirtualThenBack(const RenderedWav& wav);

    TestSupport::TempDir m_dir;
    TestBusNode m_master;
    TestVoiceOwner owner;
    bool m_finished = false;
};

TEST_F(VoicePipeline, AStartOffsetDelaysTheFirstSampleToTheFrameItNames)
{
    owner.startOffset = 3000;
    Play();
    Frame(4);
    EXPECT_EQ(owner.told, std::vector<std::string>{"started"});
    const RenderedWav wav = Finish();
    // Offsets 3000, 1976 and 952 before the passes: the third frame holds 952 silent frames.
    ASSERT_EQ(wav.FirstSound(), 3000u);
    EXPECT_EQ(SourceFrame(wav.At(3000, 0)), 0);
}

TEST_F(VoicePipeline, APlayPausedVoiceIsSilentUntilItsResume)
{
    owner.startOffset = 0;
    Play(LEngine::SeLECommand_PlayPaused);
    Frame(3);
    ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Resume, &owner), SE_Success);
    Frame(2);
    const RenderedWav wav = Finish();
    EXPECT_EQ(wav.FirstSound(), 3u * CSeAudioClock::FrameLength);
    EXPECT_EQ(SourceFrame(wav.At(3 * CSeAudioClock::FrameLength + 100, 0)), 100) << "it starts from the beginning";
}

TEST_F(VoicePipeline, StopLoopingEndsThePassThatPlays)
{
    // Five passes of 4000 frames; the stop reaches the voice in the third.
    owner.media = PositionMedia(4000);
    owner.loops = 5;
    owner.startOffset = 0;
    Play();
    Frame(10);
    ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_StopLooping, &owner), SE_Success);
    Frame(6);
    EXPECT_EQ(owner.told, (std::vector<std::string>{"started", "stopped", "gone"}));
    const RenderedWav wav = Finish();
    EXPECT_EQ(SourceFrame(wav.At(11999, 0)), 3999);
    EXPECT_EQ(wav.FirstSound(12000), wav.Frames());
}

TEST_F(VoicePipeline, ASourceThatCannotPlayEndsTheInstance)
{
    owner.hasMedia = false;
    Play();
    Frame();
    EXPECT_EQ(owner.told, std::vector<std::string>{"failed"});
    owner.told.clear();
    owner.hasMedia = true;
    owner.codecKey = 7u << 16; // no codec of that id is registered
    Play();
    Frame();
    EXPECT_EQ(owner.told, std::vector<std::string>{"failed"});
}

TEST_F(VoicePipeline, VirtualBehaviours)
{
    struct Case
    {
        SeVirtualBehaviour behaviour;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {SeVirtualBehaviour_KeepPlaying, {"started"}},
        {SeVirtualBehaviour_Kill, {"started", "stopped", "gone"}},
        {SeVirtualBehaviour_GoVirtual, {"started", "virtual", "audible"}},
    };
    for (const bool bySilence : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.behaviour << (bySilence ? " silenced" : " quiet"));
            owner = TestVoiceOwner{};
            owner.bus = &m_master;
            owner.media = PositionMedia(48000);
            PlayQuietThenLoud(c.behaviour, bySilence);
            EXPECT_EQ(owner.told, c.told);
            if (owner.voice)
            {
                ASSERT_EQ(LEngine::EnqueueStop(&owner), SE_Success);
                Frame();
            }
            EXPECT_EQ(owner.voice, nullptr);
        }
}

TEST_F(VoicePipeline, AVirtualVoiceComesBackAtTheElapsedPositionWithAFadeIn)
{
    PlayQuietThenLoud(SeVirtualBehaviour_GoVirtual);
    const RenderedWav wav = Finish();
    ExpectSilentWhileVirtualThenBack(wav);
}

TEST_F(VoicePipeline, AVoiceSilencedByItsInstanceGoesVirtualAndComesBackAsAQuietOne)
{
    // An instance limit sends the instance to virtual by silencing it, whatever its own levels.
    PlayQuietThenLoud(SeVirtualBehaviour_GoVirtual, true);
    EXPECT_EQ(owner.told, (std::vector<std::string>{"started", "virtual", "audible"}));
    ExpectSilentWhileVirtualThenBack(Finish());
}

void VoicePipeline::ExpectSilentWhileVirtualThenBack(const RenderedWav& wav)
{
    // Frames 2 and 3 decide and fade; 4 and 5 are silent (virtual); 6 fades in from silence.
    const size_t back = 6 * CSeAudioClock::FrameLength;
    EXPECT_EQ(wav.PeakOf(0, 4 * CSeAudioClock::FrameLength, back), 0);
    EXPECT_LT(std::abs(wav.At(back, 0)), 2) << "the fade-in starts from silence";
    // The source kept time while virtual: a frame after the fade it plays where it would have.
    EXPECT_NEAR(
        SourceFrame(wav.At(back + CSeAudioClock::FrameLength + 10, 0)), back + CSeAudioClock::FrameLength + 10, 2);
}

TEST_F(VoicePipeline, AVoiceKilledBelowTheThresholdAtItsStartNeverPlays)
{
    owner.behaviour = SeVirtualBehaviour_Kill;
    owner.belowThreshold = true;
    Play();
    Frame();
    EXPECT_EQ(owner.told, std::vector<std::string>{"failed"});
}

TEST_F(VoicePipeline, LevelsThatAreNotNumbersKeepLastFramesVolumes)
{
    owner.startOffset = 0;
    Play();
    Frame(2);
    owner.levels.gain = std::nanf("");
    owner.levels.volumeDb = INFINITY;
    owner.levels.lowPass = std::nanf("");
    owner.panning.leftRight = -INFINITY;
    owner.panning.centrePercent = std::nanf("");
    Frame(2);
    const RenderedWav wav = Finish();
    for (size_t frame : {2048u, 3000u, 4095u})
    {
        EXPECT_NEAR(SourceFrame(wav.At(frame, 0)), static_cast<long>(frame), 1);
        EXPECT_EQ(wav.At(frame, 0), wav.At(frame, 1)) << "still centred";
    }
}

TEST_F(VoicePipeline, ASecondMediaOfTheChainContinuesTheFirstSampleForSample)
{
    // Two instances of one sample-accurate chain: the second's media goes on where the first's ends.
    TestVoiceOwner second;
    owner.media = PositionMedia(3000);
    owner.chain = second.chain = 7;
    owner.startOffset = second.startOffset = 0;
    second.bus = &m_master;
    second.media = PositionMedia(2500, 3000);
    Play();
    Frame();
    ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &second), SE_Success);
    Frame(6);
    EXPECT_EQ(owner.told, (std::vector<std::string>{"started", "stopped", "gone"}));
    EXPECT_EQ(second.told, (std::vector<std::string>{"continues", "started", "stopped", "gone"}));
    const RenderedWav wav = Finish();
    for (size_t frame = 0; frame < 5500; ++frame)
        ASSERT_NEAR(SourceFrame(wav.At(frame, 0)), static_cast<long>(frame), 1) << frame;
    EXPECT_EQ(wav.FirstSound(5500), wav.Frames());
}

TEST_F(VoicePipeline, AQueuedNextMediaThatNeverPlaysStillEndsItsInstance)
{
    // The second instance of the chain waits as the voice's next source when its own loop is
    // broken, the voice is stopped, or the second itself is stopped: it never plays, and its
    // instance must still hear that its voice is gone rather than wait on a voice that no longer
    // exists.
    struct Case
    {
        const char* name;
        int how; // 0 the second's loop is broken, 1 the voice is stopped, 2 the second is stopped
    };
    const Case cases[] = {{"loop broken", 0}, {"voice stopped", 1}, {"second stopped", 2}};
    Finish();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_wavPath = (m_dir / (std::string(c.name) + ".wav")).string();
        ASSERT_EQ(Start(&MakeOutput), SE_Success);
        ASSERT_EQ(LEngine::InitCommands(), SE_Success);
        m_finished = false;
        owner = TestVoiceOwner{};
        TestVoiceOwner second;
        owner.bus = second.bus = &m_master;
        owner.media = PositionMedia(3000);
        second.media = PositionMedia(2500, 3000);
        owner.chain = second.chain = 7;
        owner.startOffset = second.startOffset = 0;
        Play();
        Frame();
        ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_Play, &second), SE_Success);
        Frame();
        ASSERT_EQ(second.told, (std::vector<std::string>{"continues"}));
        if (c.how == 1)
            ASSERT_EQ(LEngine::EnqueueStop(&owner), SE_Success);
        else if (c.how == 2)
            ASSERT_EQ(LEngine::EnqueueStop(&second), SE_Success);
        else
            ASSERT_EQ(LEngine::EnqueueCommand(LEngine::SeLECommand_StopLooping, &second), SE_Success);
        Frame(6);
        EXPECT_EQ(owner.told, (std::vector<std::string>{"started", "stopped", "gone"}));
        EXPECT_EQ(second.told, (std::vector<std::string>{"continues", "gone"}));
        EXPECT_EQ(second.voice, nullptr);
        const RenderedWav wav = Finish();
        // Nothing of the second media is heard.
        EXPECT_EQ(wav.FirstSound(3000), wav.Frames());
    }
}

TEST_F(VoicePipeline, TheOutputBusLowPassFiltersA3DVoiceWithoutObstruction)
{
    // Centred as the 2D voices are, and no obstruction: only the output bus's low-pass filters.
    owner.spatialized = true;
    owner.spatial.dry[0].volumes[0] = owner.spatial.dry[0].volumes[1] = static_cast<SeReal32>(std::sqrt(0.5));
    owner.levels.outputBusLowPass = 90.0f;
    owner.startOffset = 0;
    Play();
    Frame(4);
    const RenderedWav wav = Finish();
    // The filter smooths the ramp into one that lags behind it.
    EXPECT_LT(SourceFrame(wav.At(3000, 0)), 2900);
}

TEST_F(VoicePipeline, AVoiceBackFromVirtualGoesOnWhereItsInstanceSaysOrEnds)
{
    struct Case
    {
        SeSourceStart sourceStart;
        long expectedFrame; // a frame after the fade-in; -1 silent
    };
    const size_t back = 6 * CSeAudioClock::FrameLength;
    const size_t probe = back + CSeAudioClock::FrameLength + 10;
    const Case cases[] = {
        {SeSourceStart_AsResumeMode, static_cast<long>(probe)}, // where it would have played by now
        {SeSourceStart_FromSeek, 20000 + static_cast<long>(probe - back)}, // from the instance's seek
        {SeSourceStart_Fail, -1},
    };
    Finish();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sourceStart);
        // Each case renders into a file of its own.
        g_wavPath = (m_dir / ("back" + std::to_string(c.sourceStart) + ".wav")).string();
        ASSERT_EQ(Start(&MakeOutput), SE_Success);
        ASSERT_EQ(LEngine::InitCommands(), SE_Success);
        m_finished = false;
        owner = TestVoiceOwner{};
        owner.bus = &m_master;
        owner.media = PositionMedia(48000);
        owner.sourceStart = c.sourceStart;
        owner.startSeek.samples = 20000;
        owner.startSeek.pending = true;
        PlayQuietThenLoud(SeVirtualBehaviour_GoVirtual);
        const bool ended = owner.voice == nullptr;
        if (!ended)
        {
            ASSERT_EQ(LEngine::EnqueueStop(&owner), SE_Success);
            Frame();
        }
        const RenderedWav wav = Finish();
        if (c.expectedFrame < 0)
        {
            EXPECT_TRUE(ended);
            EXPECT_EQ(wav.PeakOf(0, back, back + 2 * CSeAudioClock::FrameLength), 0);
        }
        else
        {
            EXPECT_FALSE(ended);
            EXPECT_NEAR(SourceFrame(wav.At(probe, 0)), c.expectedFrame, 2);
        }
    }
}

TEST_F(VoicePipeline, ANewPanningRuleRecomputesA2DVoicesVolumes)
{
    // Panned hard to the back left: under speakers only the back-left speaker gets it (folded to
    // the left at half power), under headphones the front left takes all of it.
    owner.startOffset = 0;
    owner.panning = {-100.0f, -100.0f, 0.0f, true};
    ASSERT_EQ(LEngine::SetPanningRule(SE_PANNING_SPEAKERS), SE_Success);
    Play();
    Frame(2);
    ASSERT_EQ(LEngine::SetPanningRule(SE_PANNING_HEADPHONES), SE_Success);
    Frame(3);
    const RenderedWav wav = Finish();
    const size_t before = CSeAudioClock::FrameLength + 10;
    const size_t after = 3 * CSeAudioClock::FrameLength + 10;
    const double master = 0.999039; // the master bus's fast conversion at 0 dB
    EXPECT_NEAR(wav.At(before, 0), (before + 1) * std::sqrt(0.5) * master, 2.0);
    EXPECT_NEAR(wav.At(after, 0), (after + 1) * master, 2.0) << "the whole voice on the left";
    EXPECT_EQ(wav.At(after, 1), 0);
}
