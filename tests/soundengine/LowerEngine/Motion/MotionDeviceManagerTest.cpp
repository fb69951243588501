// Motion devices: a test device plug-in that records what it receives, attached to players that
// listen through chosen listeners; the feedback mix of a motion bus at the motion rate; the public
// calls' ranges.
#include "../../Api/EngineTestSupport.h"

#include "Api/SoundEngine.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/Motion/SeMotionVoiceParams.h"
#include "Memory/SeMemoryMgr.h"
#include "RecordingMotionDevice.h"

#include <cmath>
#include <vector>

using namespace SE;
using namespace SE::MotionTest;

namespace
{
constexpr SeUInt32 Company = 70;
constexpr SeUInt32 DeviceId = 3;
constexpr SeUniqueID MotionBusId = 0x900;
constexpr float HalfDb = -6.0206f;

// A mono block of a constant value, as a voice hands it to the mix, with the motion data of a
// voice its game object does not position (one shared row of gains).
struct Block
{
    std::vector<float> samples;
    SeSampleBuffer buffer;
    SeSpeakerVector gains[1];
    SeMotionVoiceParams* params;

    Block(SeUInt16 frames, float value) : samples(frames, value), params(SeMotionVoiceParams::Create(1, 0x4, 0))
    {
        buffer.data = samples.data();
        buffer.channelMask = 0x4;
        buffer.maxFrames = buffer.validFrames = frames;
        gains[0] = SeSpeakerVector{};
        gains[0].volumes[0] = gains[0].volumes[1] = 1.0f;
    }
    ~Block() { SeMotionVoiceParams::Destroy(params); }

    void Mix(CSeMotionDeviceManager& manager, SeUInt32 players, bool motionVoice, SeUInt32 deviceKey)
    {
        params->ComputeVolumes(players, gains, SeVoiceLevels{});
        manager.MixVoice(MotionBusId, players, motionVoice, deviceKey, buffer, *params);
    }
};

// The pools, a lower engine at a chosen rate and the test device registered; no audio thread.
class MotionDevices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SePoolTableSettings table{8};
        ASSERT_EQ(MemoryMgr::Init(&table), SE_Success);
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 20, 256, SeMallocAlloc, 0);
        SePlatformInitSettings settings;
        LEngine::GetDefaultPlatformSettings(settings);
        settings.lowerEnginePoolSize = 2 << 20;
        LEngine::SetPlatformSettings(settings);
        ASSERT_EQ(LEngine::CreatePool(), SE_Success);
        LEngine::SetSampleRate(48000);
        CSePluginRegistry::RegisterMotionDevice(Company, DeviceId, CreateRecordingDevice);
        for (Received& received : g_received)
            received = Received{};
        g_refuseInit = false;
    }
    void TearDown() override
    {
        CSeMotionDeviceManager::Destroy();
        EXPECT_EQ(g_alive, 0);
        CSePluginRegistry::Term();
        LEngine::Term();
        LEngine::SetSampleRate(48000);
        MemoryMgr::Term();
        g_DefaultPoolId = SE_INVALID_POOL_ID;
    }
    static CSeMotionDeviceManager& Manager() { return *CSeMotionDeviceManager::GetOrCreate(); }
    static const SeUInt32 Key = Company | DeviceId << 16;
};
} // namespace

TEST_F(MotionDevices, ADeviceGetsTheMotionRatesFramesEachPass)
{
    for (const SeUInt32 rate : {48000u, 24000u})
    {
        SCOPED_TRACE(rate);
        CSeMotionDeviceManager::Destroy();
        g_received[0] = Received{};
        LEngine::SetSampleRate(rate);
        ASSERT_EQ(Manager().AddPlayerDevice(0, Company, DeviceId, nullptr), SE_Success);
        const SeUInt16 frames = static_cast<SeUInt16>(384000 / rate);
        EXPECT_EQ(Manager().MotionFrames(), frames);
        for (int pass = 0; pass < 3; ++pass)
        {
            Block motion(frames, 0.5f);
            motion.Mix(Manager(), Manager().PlayersForListeners(0x1), true, Key);
            Manager().RenderFrame();
        }
        EXPECT_EQ(g_received[0].motionFrames, std::vector<SeUInt16>(3, frames));
        EXPECT_EQ(g_received[0].renders, 3);
        // A frame without motion gives the device nothing to mix, and it still renders.
        Manager().RenderFrame();
        EXPECT_EQ(g_received[0].motionFrames.size(), 3u);
        EXPECT_EQ(g_received[0].renders, 4);
    }
}

TEST_F(MotionDevices, APlayerIsFedOnlyByObjectsOnItsListener)
{
    ASSERT_EQ(Manager().AddPlayerDevice(0, Company, DeviceId, nullptr), SE_Success);
    ASSERT_EQ(Manager().AddPlayerDevice(2, Company, DeviceId, nullptr), SE_Success);
    EXPECT_EQ(Manager().PlayerMask(), 0x5u);
    EXPECT_EQ(Manager().PlayerCount(), 3u);
    // Player 2 moves from listener 0 (every player's at the start) to listener 3.
    EXPECT_EQ(Manager().ListenerPlayers(0), 0xFu);
    ASSERT_EQ(Manager().SetPlayerListener(2, 3), SE_Success);
    EXPECT_EQ(Manager().ListenerPlayers(0), 0xBu);
    EXPECT_EQ(Manager().ListenerPlayers(3), 0x4u);

    struct Voice
    {
        SeUInt32 listeners; // of its game object
        float value;
    };
    const Voice voices[] = {{0x8, 0.25f}, {0x1, 0.125f}, {0x8 | 0x1, 0.0625f}, {0x2, 1.0f}};
    for (const Voice& voice : voices)
    {
        Block audio(1024, voice.value);
        audio.Mix(Manager(), Manager().PlayersForListeners(voice.listeners), false, Key);
    }
    Manager().RenderFrame();
    // Player 2 hears the voices on listener 3, player 0 those on listener 0; nobody listener 1.
    ASSERT_EQ(g_received[2].firstAudioSample.size(), 1u);
    EXPECT_FLOAT_EQ(g_received[2].firstAudioSample[0], 0.25f + 0.0625f);
    ASSERT_EQ(g_received[0].firstAudioSample.size(), 1u);
    EXPECT_FLOAT_EQ(g_received[0].firstAudioSample[0], 0.125f + 0.0625f);
    EXPECT_EQ(g_received[2].audioFrames, std::vector<SeUInt16>{1024});
    EXPECT_TRUE(g_received[1].firstAudioSample.empty());
    EXPECT_TRUE(g_received[2].motionFrames.empty());
}

TEST_F(MotionDevices, DevicesComeAndGoWithTheirCellsAndVolumes)
{
    g_refuseInit = true;
    EXPECT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId, nullptr), SE_Fail);
    EXPECT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId + 1, nullptr), SE_Fail); // nobody registered it
    EXPECT_FALSE(Manager().HasDevices());
    EXPECT_EQ(g_alive, 0);
    g_refuseInit = false;
    ASSERT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId, nullptr), SE_Success);
    ASSERT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId, nullptr), SE_Success); // already there
    EXPECT_EQ(g_alive, 1);
    EXPECT_TRUE(Manager().IsDeviceActive(Company, DeviceId));

    // A cut is its linear value, a boost the inverse of the matching cut; both ends are bounded.
    struct Volume
    {
        float db;
        float linear;
        float tolerance;
    };
    const Volume volumes[] = {{-6.0f, 0.5012f, 1e-3f}, {0.0f, 1.0f, 1e-3f}, {6.0f, 1.9953f, 4e-3f},
        {-800.0f, 0.0f, 0.0f}, {800.0f, 65535.0f, 0.0f}};
    for (const Volume& v : volumes)
    {
        SCOPED_TRACE(v.db);
        EXPECT_EQ(Manager().SetPlayerVolume(1, v.db), SE_Success);
        EXPECT_NEAR(g_received[1].volume, v.linear, v.tolerance);
    }

    Block audio(1024, 0.5f);
    audio.Mix(Manager(), Manager().PlayersForListeners(0x1), false, Key);
    Manager().RemovePlayerDevice(1, Company, DeviceId);
    EXPECT_EQ(g_received[1].stops, 1);
    EXPECT_EQ(g_alive, 0);
    EXPECT_FALSE(Manager().HasDevices());
    Manager().RenderFrame();
    EXPECT_TRUE(g_received[1].audioFrames.empty());

    // Out of range: refused, nothing indexed past the tables.
    EXPECT_EQ(Manager().AddPlayerDevice(4, Company, DeviceId, nullptr), SE_InvalidParameter);
    EXPECT_EQ(Manager().SetPlayerListener(4, 0), SE_InvalidParameter);
    EXPECT_EQ(Manager().SetPlayerListener(0, 8), SE_InvalidParameter);
    EXPECT_EQ(Manager().SetPlayerVolume(4, 0.0f), SE_InvalidParameter);
}

class MotionCalls : public EngineTest
{
};

TEST_F(MotionCalls, PlayersAndListenersOutOfRangeAreRefusedBeforeTheyAreQueued)
{
    SeInitSettings settings = Settings();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    struct Case
    {
        const char* what;
        SERESULT (*call)();
    };
    const Case cases[] = {
        {"listener of player 4", [] { return MotionEngine::SetPlayerListener(4, 0); }},
        {"listener 8", [] { return MotionEngine::SetPlayerListener(0, 8); }},
        {"listener 255", [] { return MotionEngine::SetPlayerListener(1, 255); }},
        {"device of player 4", [] { return MotionEngine::AddPlayerMotionDevice(4, Company, DeviceId); }},
        {"device of player 255 removed", [] { return MotionEngine::RemovePlayerMotionDevice(255, Company, DeviceId); }},
        {"volume of player 4", [] { return MotionEngine::SetPlayerVolume(4, -3.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), SE_InvalidParameter);
    }
    EXPECT_EQ(MotionEngine::SetPlayerListener(3, 7), SE_Success);
    EXPECT_EQ(MotionEngine::SetPlayerVolume(3, -3.0f), SE_Success);
}

TEST_F(MotionDevices, AChangedMotionLevelRampsOverTheBlockFromWhereTheFirstStarted)
{
    ASSERT_EQ(Manager().AddPlayerDevice(0, Company, DeviceId, nullptr), SE_Success);
    Block audio(1024, 1.0f);
    // The first block comes at its level at once: no ramp up from silence.
    audio.Mix(Manager(), 0x1, false, Key);
    Manager().RenderFrame();
    ASSERT_EQ(g_received[0].lastLeft.size(), 1024u);
    EXPECT_FLOAT_EQ(g_received[0].lastLeft.front(), 1.0f);
    EXPECT_FLOAT_EQ(g_received[0].lastLeft.back(), 1.0f);

    // Down 6 dB: the block glides from the old gain to the new one, without a step.
    audio.params->motionVolumeDb = HalfDb;
    audio.Mix(Manager(), 0x1, false, Key);
    Manager().RenderFrame();
    const std::vector<float> ramp = g_received[0].lastLeft;
    ASSERT_EQ(ramp.size(), 1024u);
    EXPECT_NEAR(ramp.front(), 1.0f, 0.002f);
    EXPECT_NEAR(ramp[512], 0.75f, 0.005f);
    EXPECT_NEAR(ramp.back(), 0.5f, 0.002f);
    for (size_t i = 1; i < ramp.size(); ++i)
    {
        ASSERT_LE(ramp[i], ramp[i - 1]) << i;
        ASSERT_LT(ramp[i - 1] - ramp[i], 0.001f) << i;
    }

    // And stays there.
    audio.Mix(Manager(), 0x1, false, Key);
    Manager().RenderFrame();
    EXPECT_NEAR(g_received[0].lastLeft.front(), 0.5f, 1e-4);
    EXPECT_NEAR(g_received[0].lastLeft.back(), 0.5f, 1e-4);

    // Down to silence: the fade out still reaches the device, then nothing is mixed at all.
    audio.params->motionVolumeDb = -200.0f;
    audio.Mix(Manager(), 0x1, false, Key);
    Manager().RenderFrame();
    ASSERT_EQ(g_received[0].audioFrames.size(), 4u);
    EXPECT_NEAR(g_received[0].lastLeft.front(), 0.5f, 1e-3);
    EXPECT_NEAR(g_received[0].lastLeft.back(), 0.0f, 1e-3);
    audio.Mix(Manager(), 0x1, false, Key);
    Manager().RenderFrame();
    EXPECT_EQ(g_received[0].audioFrames.size(), 4u);
    // And back: it fades in from silence.
    audio.params->motionVolumeDb = 0.0f;
    audio.Mix(Manager(), 0x1, false, Key);
    Manager().RenderFrame();
    ASSERT_EQ(g_received[0].audioFrames.size(), 5u);
    EXPECT_NEAR(g_received[0].lastLeft.front(), 0.0f, 1e-3);
    EXPECT_NEAR(g_received[0].lastLeft.back(), 1.0f, 2e-3);
}

TEST_F(MotionDevices, EachListeningPlayerGetsItsOwnRowScaledToItsBusiestSpeaker)
{
    // Two channels; rows as the spatialisation leaves them for players 0, 1 and 2.
    SeMotionVoiceParams* params =
        SeMotionVoiceParams::Create(3, SE_CHANNEL_MASK_STEREO, SeMotionVoiceParams::GameDefinedPositioning);
    ASSERT_NE(params, nullptr);
    ASSERT_TRUE(params->IsPerPlayer());
    ASSERT_EQ(params->Rows(), 3u);
    const auto raw = [&]
    {
        for (SeUInt32 row = 0; row < 3; ++row)
            for (SeUInt32 c = 0; c < SeMotionVoiceParams::MaxChannels; ++c)
                params->Next(row)[c] = SeSpeakerVector{};
        params->Next(0)[0].volumes[SeSpeaker_FrontLeft] = 1.0f;
        params->Next(0)[0].volumes[SeSpeaker_FrontRight] = 0.5f;
        params->Next(0)[1].volumes[SeSpeaker_LowFrequency] = 0.25f;
        params->Next(1)[0].volumes[SeSpeaker_FrontLeft] = 0.5f;
        params->Next(1)[1].volumes[SeSpeaker_LowFrequency] = 2.0f; // the LFE speaker is its busiest
        params->Next(2)[0].volumes[SeSpeaker_FrontRight] = 1.0f;
    };
    // Motion level 0 dB, the audio bus at -3 dB taken back out, the instance at -6 dB and half gain:
    // 0.25 for the busiest speaker.
    params->motionVolumeDb = 0.0f;
    params->busVolumeDb = -3.0f;
    SeVoiceLevels levels;
    levels.busVolumeDb = -3.0f;
    levels.volumeDb = HalfDb;
    levels.gain = 0.5f;
    raw();
    params->ComputeVolumes(0x3, nullptr, levels);
    EXPECT_FALSE(params->IsSilent());
    EXPECT_NEAR(params->Next(0)[0].volumes[SeSpeaker_FrontLeft], 0.25f, 1e-3);
    EXPECT_NEAR(params->Next(0)[0].volumes[SeSpeaker_FrontRight], 0.125f, 1e-3);
    EXPECT_NEAR(params->Next(0)[1].volumes[SeSpeaker_LowFrequency], 0.0625f, 1e-3);
    EXPECT_NEAR(params->Next(1)[0].volumes[SeSpeaker_FrontLeft], 0.0625f, 1e-3);
    EXPECT_NEAR(params->Next(1)[1].volumes[SeSpeaker_LowFrequency], 0.25f, 1e-3);
    // Player 2 does not listen: nothing of its row is left to ramp from later.
    EXPECT_EQ(params->Next(2)[0].volumes[SeSpeaker_FrontRight], 0.0f);
    // The first computation: the ramps start where they end.
    for (SeUInt32 row = 0; row < 3; ++row)
        for (SeUInt32 c = 0; c < 2; ++c)
            for (SeUInt32 s = 0; s < 8; ++s)
                EXPECT_EQ(params->Previous(row)[c].volumes[s], params->Next(row)[c].volumes[s]);

    // Later computations leave the previous gains to the mix.
    levels.gain = 1.0f;
    raw();
    params->ComputeVolumes(0x1, nullptr, levels);
    EXPECT_NEAR(params->Next(0)[0].volumes[SeSpeaker_FrontLeft], 0.5f, 1e-3);
    EXPECT_NEAR(params->Previous(0)[0].volumes[SeSpeaker_FrontLeft], 0.25f, 1e-3);

    // A gain or level that is not a number or infinite, or rows with nothing in them, give silence.
    struct Hostile
    {
        const char* what;
        float gain;
        float motionVolumeDb;
        bool emptyRow;
    };
    const Hostile hostile[] = {{"gain NaN", std::nanf(""), 0.0f, false}, {"gain infinite", INFINITY, 0.0f, false},
        {"motion volume +inf dB", 1.0f, INFINITY, false}, {"motion volume NaN", 1.0f, std::nanf(""), false},
        {"empty row", 1.0f, 0.0f, true}};
    for (const Hostile& h : hostile)
    {
        SCOPED_TRACE(h.what);
        levels.gain = h.gain;
        params->motionVolumeDb = h.motionVolumeDb;
        raw();
        if (h.emptyRow)
            params->Next(0)[0] = params->Next(0)[1] = SeSpeakerVector{};
        params->ComputeVolumes(0x1, nullptr, levels);
        EXPECT_TRUE(params->IsSilent());
        for (const SeSpeakerVector& channel : {params->Next(0)[0], params->Next(0)[1]})
            for (const float volume : channel.volumes)
                EXPECT_EQ(volume, 0.0f);
    }
    SeMotionVoiceParams::Destroy(params);

    // One shared row from the voice's own gains: how loud the voice is does not matter; the
    // motion level less the audio bus volume does.
    struct Shared
    {
        float motionVolumeDb;
        float busVolumeDb;
        float busiest;
    };
    const Shared sharedCases[] = {{HalfDb, 0.0f, 0.5f}, {HalfDb, HalfDb, 1.0f}, {0.0f, -HalfDb, 0.5f}};
    for (const Shared& c : sharedCases)
    {
        SCOPED_TRACE(testing::Message() << c.motionVolumeDb << " dB less " << c.busVolumeDb << " dB");
        SeMotionVoiceParams* shared = SeMotionVoiceParams::Create(4, 0x4, 0);
        ASSERT_NE(shared, nullptr);
        EXPECT_FALSE(shared->IsPerPlayer());
        EXPECT_EQ(shared->RowOf(3), 0u);
        shared->motionVolumeDb = c.motionVolumeDb;
        shared->busVolumeDb = c.busVolumeDb;
        SeSpeakerVector quiet[1];
        quiet[0].volumes[SeSpeaker_FrontLeft] = 0.3f;
        quiet[0].volumes[SeSpeaker_FrontRight] = 0.1f;
        shared->ComputeVolumes(0x5, quiet, SeVoiceLevels{});
        EXPECT_NEAR(shared->Next(0)[0].volumes[SeSpeaker_FrontLeft], c.busiest, 1e-4);
        EXPECT_NEAR(shared->Next(0)[0].volumes[SeSpeaker_FrontRight], c.busiest / 3.0f, 1e-4);
        SeMotionVoiceParams::Destroy(shared);
    }
}

TEST_F(MotionDevices, AVoicesLfeChannelIsNoPartOfTheFeedback)
{
    ASSERT_EQ(Manager().AddPlayerDevice(0, Company, DeviceId, nullptr), SE_Success);
    // Centre and LFE planes, gains as the pipeline gives them: the centre at half on both front
    // speakers, the LFE channel at full on the LFE speaker alone. Left out, the LFE channel does
    // not make the LFE speaker the busiest: the centre is scaled to the full motion level.
    std::vector<float> samples(2 * 1024, 0.5f);
    std::fill(samples.begin() + 1024, samples.end(), 1.0f);
    SeSampleBuffer buffer;
    buffer.data = samples.data();
    buffer.channelMask = 0x4 | 0x8;
    buffer.maxFrames = buffer.validFrames = 1024;
    SeSpeakerVector gains[2];
    gains[0].volumes[SeSpeaker_FrontLeft] = gains[0].volumes[SeSpeaker_FrontRight] = 0.5f;
    gains[1].volumes[SeSpeaker_LowFrequency] = 1.0f;

    const SeUInt32 positionings[] = {0, SeMotionVoiceParams::GameDefinedPositioning};
    for (const SeUInt32 positioning : positionings)
    {
        SCOPED_TRACE(positioning);
        g_received[0] = Received{};
        SeMotionVoiceParams* params = SeMotionVoiceParams::Create(1, buffer.channelMask, positioning);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->ChannelMask(), 0x4u);
        if (params->IsPerPlayer())
            std::copy(gains, gains + 2, params->Next(0)); // as a spatialisation that wrote both would
        params->ComputeVolumes(0x1, gains, SeVoiceLevels{});
        for (const SeSpeakerVector& lfe : {params->Next(0)[1], params->Previous(0)[1]})
            for (const float volume : lfe.volumes)
                EXPECT_EQ(volume, 0.0f);
        Manager().MixVoice(MotionBusId, 0x1, false, Key, buffer, *params);
        Manager().RenderFrame();
        // (The per-player row takes the instance's levels through the fast conversion.)
        ASSERT_EQ(g_received[0].leftPeaks.size(), 1u);
        EXPECT_NEAR(g_received[0].leftPeaks[0], 0.5f, 2e-3);
        EXPECT_NEAR(g_received[0].rightPeaks[0], 0.5f, 2e-3);
        SeMotionVoiceParams::Destroy(params);
    }
}

TEST_F(MotionDevices, TheMotionLowPassFiltersACopyAndLeavesTheVoicesBlockAlone)
{
    struct Case
    {
        float frequency;
        float lowPass;
        float minShare; // of the block's energy the devices get
        float maxShare;
    };
    // Value 50: a cutoff near 94 Hz.
    const Case cases[] = {{4000.0f, 50.0f, 0.0f, 1e-3f}, {40.0f, 50.0f, 0.7f, 1.1f}, {4000.0f, 0.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz, low-pass " << c.lowPass);
        Block voice(1024, 0.0f);
        voice.params->lowPass = c.lowPass;
        double voiceEnergy = 0.0;
        double fedEnergy = 0.0;
        // Two blocks: the second shows the filter settled, its memory carried over.
        for (SeUInt32 block = 0; block < 2; ++block)
        {
            for (SeUInt32 i = 0; i < 1024; ++i)
                voice.samples[i] =
                    0.5f * std::sin(6.2831853f * c.frequency * static_cast<float>(block * 1024 + i) / 48000.0f);
            const std::vector<float> before = voice.samples;
            SeSampleBuffer& fed = CSeMotionDeviceManager::CaptureVoiceAudio(*voice.params, voice.buffer);
            CSeMotionDeviceManager::FilterVoiceAudio(*voice.params, fed);
            EXPECT_EQ(voice.samples, before);
            EXPECT_EQ(&fed == &voice.buffer, c.lowPass == 0.0f);
            ASSERT_EQ(fed.validFrames, 1024);
            voiceEnergy = fedEnergy = 0.0;
            for (SeUInt32 i = 0; i < 1024; ++i)
            {
                voiceEnergy += double(before[i]) * before[i];
                fedEnergy += double(fed.Plane(0)[i]) * fed.Plane(0)[i];
            }
        }
        EXPECT_GE(fedEnergy / voiceEnergy, c.minShare);
        EXPECT_LE(fedEnergy / voiceEnergy, c.maxShare);
    }
}
