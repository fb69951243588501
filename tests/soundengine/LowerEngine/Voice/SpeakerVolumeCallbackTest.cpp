// A post that asks for the speaker-volume callback sees its voice's volumes each frame and may
// change them before the voice is mixed.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "AudioAnalysis.h"
#include "RenderedWav.h"
#include "ToneMedia.h"
#include "WavWriter.h"

#include <atomic>

namespace SpeakerVolumeCallbackTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Tone = 0x200;
constexpr SeUniqueID ToneMedia = 0x3001;
constexpr SeUniqueID PlayTone = 0x310;

std::atomic<int> g_calls{0};
std::atomic<SeUInt32> g_mask{0};
std::atomic<bool> g_auxGiven{false};
std::atomic<bool> g_leftHeard{false};

// Silences the right speaker of every channel.
void MuteRight(SeUInt32 type, void* info)
{
    if (type != SeCallback_SpeakerVolumeMatrix)
        return;
    auto* volumes = static_cast<SeSpeakerVolumeMatrixCallbackInfo*>(info);
    ++g_calls;
    g_mask = volumes->channelMask;
    g_auxGiven = volumes->auxVolumes != nullptr;
    if (volumes->dryVolumes[0].frontLeft > 0.0f)
        g_leftHeard = true;
    volumes->dryVolumes[0].frontRight = 0.0f;
}
} // namespace

class SpeakerVolumeCallback : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        LEngine::SetRecorder(nullptr);
        g_calls = 0;
        g_mask = 0;
        g_auxGiven = false;
        g_leftHeard = false;

        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        // A mono tone, centred without speaker panning: both sides hear it.
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        sound.positioning.overridesParent = true;
        BankSourceRecord source = BankItems::InBankSource(ToneMedia, 0);
        source.pluginId = BankItems::PcmCodec;
        BankDescription game;
        game.media = {{ToneMedia, ToneWav()}};
        game.items = {BankItems::Sound(Tone, source, sound), BankItems::PlayAction(0x401, Tone),
            BankWriter::EventItem(PlayTone, {0x401})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    RenderedWav PlayAndRender(SeUInt32 flags)
    {
        EXPECT_NE(SoundEngine::PostEvent(PlayTone, 7, flags, &MuteRight, nullptr), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        EXPECT_TRUE(Pump(10));
        Stop();
        return RenderedWav::Read(s_wavPath);
    }
};

TEST_F(SpeakerVolumeCallback, ZeroingTheRightSpeakerSilencesTheRightSide)
{
    const RenderedWav wav = PlayAndRender(SeCallback_SpeakerVolumeMatrix);
    ASSERT_EQ(wav.channels, 2u);
    EXPECT_GT(wav.PeakOf(0), 11000);
    EXPECT_EQ(wav.PeakOf(1), 0);
    EXPECT_GE(g_calls.load(), 5);
    EXPECT_EQ(g_mask.load(), 4u);
    EXPECT_FALSE(g_auxGiven.load()) << "a voice without aux sends has no aux vectors";
    EXPECT_TRUE(g_leftHeard.load());
}

TEST_F(SpeakerVolumeCallback, APostThatDidNotAskIsNotCalledAndKeepsBothSides)
{
    const RenderedWav wav = PlayAndRender(SeCallback_EndOfEvent);
    EXPECT_EQ(g_calls.load(), 0);
    EXPECT_GT(wav.PeakOf(0), 11000);
    EXPECT_NEAR(wav.PeakOf(1), wav.PeakOf(0), 1.0);
}

} // namespace SpeakerVolumeCallbackTestCases
