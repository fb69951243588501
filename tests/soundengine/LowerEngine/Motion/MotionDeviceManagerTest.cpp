// Motion devices: a test device plug-in that records what it receives, attached to players that
// listen through chosen listeners; the feedback mix of a motion bus at the motion rate; the public
// calls' ranges.
#include "../../Api/EngineTestSupport.h"

#include "Api/SoundEngine.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "Memory/SeMemoryMgr.h"
#include "RecordingMotionDevice.h"

#include <cmath>
#include <vector>

using namespace SE;
using namespace SE::MotionTest;

namespace {
constexpr SeUInt32 Company = 70;
constexpr SeUInt32 DeviceId = 3;
constexpr SeUniqueID MotionBusId = 0x900;

// A mono block of a constant value, as a voice hands it to the mix.
struct Block {
    std::vector<float> samples;
    SeSampleBuffer buffer;
    SeSpeakerVector gains[1];

    Block(SeUInt16 frames, float value) : samples(frames, value)
    {
        buffer.data = samples.data();
        buffer.channelMask = 0x4;
        buffer.maxFrames = buffer.validFrames = frames;
        gains[0] = SeSpeakerVector{};
        gains[0].volumes[0] = gains[0].volumes[1] = 1.0f;
    }
};

// The pools, a lower engine at a chosen rate and the test device registered; no audio thread.
class MotionDevices : public ::testing::Test {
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
    for (const SeUInt32 rate : {48000u, 24000u}) {
        SCOPED_TRACE(rate);
        CSeMotionDeviceManager::Destroy();
        g_received[0] = Received{};
        LEngine::SetSampleRate(rate);
        ASSERT_EQ(Manager().AddPlayerDevice(0, Company, DeviceId, nullptr), SE_Success);
        const SeUInt16 frames = static_cast<SeUInt16>(384000 / rate);
        EXPECT_EQ(Manager().MotionFrames(), frames);
        for (int pass = 0; pass < 3; ++pass) {
            Block motion(frames, 0.5f);
            Manager().MixVoice(MotionBusId, Manager().PlayersForListeners(0x1), true, Key, motion.buffer, motion.gains,
                               motion.gains);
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

    struct Voice {
        SeUInt32 listeners;  // of its game object
        float value;
    };
    const Voice voices[] = {{0x8, 0.25f}, {0x1, 0.125f}, {0x8 | 0x1, 0.0625f}, {0x2, 1.0f}};
    for (const Voice& voice : voices) {
        Block audio(1024, voice.value);
        Manager().MixVoice(MotionBusId, Manager().PlayersForListeners(voice.listeners), false, Key, audio.buffer, audio.gains,
                           audio.gains);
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
    EXPECT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId + 1, nullptr), SE_Fail);  // nobody registered it
    EXPECT_FALSE(Manager().HasDevices());
    EXPECT_EQ(g_alive, 0);
    g_refuseInit = false;
    ASSERT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId, nullptr), SE_Success);
    ASSERT_EQ(Manager().AddPlayerDevice(1, Company, DeviceId, nullptr), SE_Success);  // already there
    EXPECT_EQ(g_alive, 1);
    EXPECT_TRUE(Manager().IsDeviceActive(Company, DeviceId));

    EXPECT_EQ(Manager().SetPlayerVolume(1, -6.0f), SE_Success);
    EXPECT_NEAR(g_received[1].volume, std::pow(10.0f, -6.0f / 20.0f), 1e-3);
    EXPECT_EQ(Manager().SetPlayerVolume(1, -800.0f), SE_Success);
    EXPECT_EQ(g_received[1].volume, 0.0f);

    Block audio(1024, 0.5f);
    Manager().MixVoice(MotionBusId, Manager().PlayersForListeners(0x1), false, Key, audio.buffer, audio.gains, audio.gains);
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

class MotionCalls : public EngineTest {};

TEST_F(MotionCalls, PlayersAndListenersOutOfRangeAreRefusedBeforeTheyAreQueued)
{
    SeInitSettings settings = Settings();
    ASSERT_EQ(SoundEngine::Init(&settings, nullptr), SE_Success);
    struct Case {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), SE_InvalidParameter);
    }
    EXPECT_EQ(MotionEngine::SetPlayerListener(3, 7), SE_Success);
    EXPECT_EQ(MotionEngine::SetPlayerVolume(3, -3.0f), SE_Success);
}
