// Voices feed the motion devices through the engine: a motion node's voice its own device at the
// motion rate (and not the speakers), a sound routed to a motion bus every device, each for the players whose listener
// hears the voice's game object; a sound without a motion bus feeds nothing.
#include "../../Hierarchy/HierarchyTestSupport.h"
#include "../Sources/ToneSourcePlugin.h"
#include "RenderedWav.h"
#include "RecordingMotionDevice.h"

#include "Api/SoundEnginePlugins.h"
#include "Base/CSePluginRegistry.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"

#include <algorithm>

namespace MotionVoicesTestCases
{

using namespace SE;
using namespace SE::MotionTest;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID MotionBus = 0x110;
constexpr SeUniqueID QuietMotionBus = 0x111; // motion bus volume -6 dB
constexpr SeUniqueID LowPassMotionBus = 0x112; // motion bus low-pass 50
constexpr SeUniqueID Rumble = 0x220;
constexpr SeUniqueID Tone = 0x230;
constexpr SeUniqueID PlainTone = 0x231;
constexpr SeUniqueID QuietTone = 0x232; // motion volume -6 dB
constexpr SeUniqueID QuietBusTone = 0x233;
constexpr SeUniqueID HighTone = 0x234; // 4 kHz
constexpr SeUniqueID LowPassHighTone = 0x235; // 4 kHz, motion low-pass 50
constexpr SeUniqueID Tone3D = 0x236; // positioned by its game object
constexpr SeUniqueID HighToneOnLowPassBus = 0x237; // 4 kHz
constexpr SeUniqueID ToneEffect = 0x3002;
constexpr SeUniqueID HighToneEffect = 0x3003;
constexpr SeUniqueID PlayHighTone = 0x505;
constexpr SeUniqueID PlayLowPassHighTone = 0x506;
constexpr SeUniqueID PlayTone3D = 0x507;
constexpr SeUniqueID PlayHighToneOnLowPassBus = 0x508;
constexpr SeUniqueID PlayRumble = 0x500;
constexpr SeUniqueID PlayTone = 0x501;
constexpr SeUniqueID PlayPlainTone = 0x502;
constexpr SeUniqueID PlayQuietTone = 0x503;
constexpr SeUniqueID PlayQuietBusTone = 0x504;
constexpr SeUInt16 Company = 70;
constexpr SeUInt16 DeviceId = 3;
constexpr SeUInt16 OtherDevice = 4;
constexpr SeGameObjectID OnListener0 = 7;
constexpr SeGameObjectID OnListener3 = 8;
constexpr SeGameObjectID OnBoth = 9; // listeners 0 and 3
constexpr float HalfDb = -6.0206f;

BankSourceRecord ToneSource(SeUniqueID effect = ToneEffect)
{
    BankSourceRecord source;
    source.pluginId = ToneSourcePlugin::ToneKey;
    source.sourceId = effect;
    return source;
}
} // namespace

class MotionVoices : public HierarchyTest
{
protected:
    void SetUp() override { StartAt(0); }

    // The engine at 48000 Hz (0) or 24000 Hz (1) with the banks loaded: a rumble motion node with
    // sources for the recording device and one nobody has, a tone on the motion bus and one without.
    void StartAt(SeUInt32 rateSelector)
    {
        Stop();
        Start(rateSelector);
        LEngine::SetRecorder(nullptr);
        for (Received& received : g_received)
            received = Received{};
        ToneSourcePlugin::g_script = ToneSourcePlugin::ToneScript{};
        CSePluginRegistry::RegisterPlugin(SePluginTypeSource, ToneSourcePlugin::ToneCompany,
            ToneSourcePlugin::TonePluginId, ToneSourcePlugin::CreateTone, ToneSourcePlugin::CreateToneParams);
        for (SeUInt16 device : {DeviceId, OtherDevice})
            MotionEngine::RegisterMotionDevice(Company, device, &CreateRecordingDevice);

        BankDescription init;
        init.feedback = 1;
        BankBusParams buses;
        buses.motionBusId = 0;
        BankBusParams quietBus = buses;
        quietBus.properties = {BankProperty::Float(0, HalfDb)};
        // A motion bus's low-pass is the property where an audio bus keeps its pitch.
        BankBusParams lowPassBus = buses;
        lowPassBus.properties = {BankProperty::Float(2, 50.0f)};
        init.items = {BankItems::Bus(MasterBus, buses), BankItems::MotionBus(MotionBus, buses),
            BankItems::MotionBus(QuietMotionBus, quietBus), BankItems::MotionBus(LowPassMotionBus, lowPassBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);

        BankEffectObject effect;
        effect.pluginId = ToneSourcePlugin::ToneKey;
        effect.params = ToneSourcePlugin::ToneParamsBlock(100.0f);
        BankNodeParams routed;
        routed.outputBusId = MasterBus;
        routed.motionBusId = MotionBus;
        routed.positioning.overridesParent = true;
        BankNodeParams plain = routed;
        plain.motionBusId = 0;
        BankNodeParams quiet = routed;
        quiet.properties = {BankProperty::Float(8, HalfDb)};
        BankNodeParams onQuietBus = routed;
        onQuietBus.motionBusId = QuietMotionBus;
        BankNodeParams lowPassed = routed;
        lowPassed.properties = {BankProperty::Float(9, 50.0f)};
        BankNodeParams onLowPassBus = routed;
        onLowPassBus.motionBusId = LowPassMotionBus;
        BankNodeParams positioned = routed;
        positioned.positioning.is3D = true;
        positioned.positioning.kind = 3;
        positioned.positioning.spatialize = true;
        BankEffectObject highEffect = effect;
        highEffect.params = ToneSourcePlugin::ToneParamsBlock(4000.0f);
        BankMotionSource rumble;
        rumble.companyId = Company;
        rumble.deviceId = DeviceId;
        rumble.source = ToneSource();
        BankMotionSource other = rumble;
        other.deviceId = OtherDevice;
        BankDescription game;
        game.feedback = 1;
        game.items = {BankItems::CustomEffect(ToneEffect, effect), BankItems::CustomEffect(HighToneEffect, highEffect),
            BankItems::Sound(HighTone, ToneSource(HighToneEffect), routed),
            BankItems::Sound(LowPassHighTone, ToneSource(HighToneEffect), lowPassed),
            BankItems::Sound(Tone3D, ToneSource(), positioned), BankItems::PlayAction(0x306, HighTone),
            BankItems::PlayAction(0x307, LowPassHighTone), BankItems::PlayAction(0x308, Tone3D),
            BankWriter::EventItem(PlayHighTone, {0x306}), BankWriter::EventItem(PlayLowPassHighTone, {0x307}),
            BankWriter::EventItem(PlayTone3D, {0x308}),
            BankItems::Sound(HighToneOnLowPassBus, ToneSource(HighToneEffect), onLowPassBus),
            BankItems::PlayAction(0x309, HighToneOnLowPassBus),
            BankWriter::EventItem(PlayHighToneOnLowPassBus, {0x309}),
            BankItems::MotionNode(Rumble, {rumble, other}, routed), BankItems::Sound(Tone, ToneSource(), routed),
            BankItems::Sound(PlainTone, ToneSource(), plain), BankItems::Sound(QuietTone, ToneSource(), quiet),
            BankItems::Sound(QuietBusTone, ToneSource(), onQuietBus), BankItems::PlayAction(0x304, QuietTone),
            BankItems::PlayAction(0x305, QuietBusTone), BankWriter::EventItem(PlayQuietTone, {0x304}),
            BankWriter::EventItem(PlayQuietBusTone, {0x305}), BankItems::PlayAction(0x301, Rumble),
            BankItems::PlayAction(0x302, Tone), BankItems::PlayAction(0x303, PlainTone),
            BankWriter::EventItem(PlayRumble, {0x301}), BankWriter::EventItem(PlayTone, {0x302}),
            BankWriter::EventItem(PlayPlainTone, {0x303})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(OnListener0), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(OnListener3), SE_Success);
        ASSERT_EQ(SoundEngine::SetActiveListeners(OnListener3, 0x8), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(OnBoth), SE_Success);
        ASSERT_EQ(SoundEngine::SetActiveListeners(OnBoth, 0x9), SE_Success);
        ASSERT_TRUE(Flush());
    }

    static void Post(SeUniqueID event, SeGameObjectID object)
    {
        ASSERT_NE(SoundEngine::PostEvent(event, object), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
    }

    // Devices for players 0 and 2, player 2 listening through listener 3.
    static void AddTwoPlayers()
    {
        ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
        ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(2, Company, DeviceId), SE_Success);
        ASSERT_EQ(MotionEngine::SetPlayerListener(2, 3), SE_Success);
    }

    // What the devices receive over the frames after the voices settled in for two.
    static void Settle(SeUInt32 frames)
    {
        ASSERT_TRUE(Pump(2));
        ClearReceived();
        ASSERT_TRUE(Pump(frames));
    }

    static void ClearReceived()
    {
        Locked(
            []
            {
                for (Received& received : g_received)
                    received = Received{};
                return 0;
            });
    }
};

TEST_F(MotionVoices, AMotionNodesVoiceFeedsItsDeviceTheMotionRatesFramesEachPass)
{
    for (const SeUInt32 selector : {0u, 1u})
    {
        const SeUInt16 frames = selector == 0 ? 8 : 16;
        SCOPED_TRACE(frames);
        if (selector == 1)
            StartAt(selector);
        ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
        ASSERT_TRUE(Flush());
        Post(PlayRumble, OnListener0);
        Settle(4);
        const Received got = Locked([] { return g_received[0]; });
        EXPECT_EQ(got.motionFrames, std::vector<SeUInt16>(4, frames));
        EXPECT_EQ(got.renders, 4);
        for (float peak : got.motionPeaks)
            EXPECT_GT(peak, 0.01f);
        // A motion voice is not audio: neither for the devices nor for the speakers.
        EXPECT_TRUE(got.audioFrames.empty());
        Stop();
        const RenderedWav wav = RenderedWav::Read(s_wavPath);
        ASSERT_GT(wav.Frames(), 0u);
        EXPECT_EQ(wav.FirstSound(), wav.Frames());
    }
}

// The volume offset of a motion source is its voice's motion volume: the device feels a change of it
// at once, though the voice's audio gains, which the device's gains are scaled from, do not move.
TEST_F(MotionVoices, AMotionSourcesVolumeOffsetScalesWhatItsDeviceReceives)
{
    ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
    ASSERT_TRUE(Flush());
    Post(PlayRumble, OnListener0);
    auto loudest = []
    {
        Settle(6);
        const Received got = Locked([] { return g_received[0]; });
        return got.motionPeaks.empty() ? 0.0f : *std::max_element(got.motionPeaks.begin(), got.motionPeaks.end());
    };
    const float full = loudest();
    ASSERT_GT(full, 0.1f);
    Locked(
        []
        {
            auto* node = static_cast<CSeMotionNode*>(g_pIndex->GetNodePtrAndAddRef(Rumble, false));
            ASSERT_NE(node, nullptr);
            node->SetSourceVolumeOffset(node->SourceAt(0)->m_sourceId, HalfDb);
            node->Release();
        });
    EXPECT_NEAR(loudest() / full, 0.5f, 0.02f);
}

// A motion voice mixes on its motion bus: the audio bus its node routes to mixes the sounds as it
// would without it, whether the rumble started before the sound or in the same frame.
TEST_F(MotionVoices, AMotionVoiceLeavesTheAudioBusOfItsNodeToTheSounds)
{
    struct Case
    {
        const char* what;
        bool rumble;
        SeUInt32 framesBefore; // of the rumble
    };
    const Case cases[] = {
        {"the sound alone", false, 0},
        {"after a rumble", true, 2},
        {"with a rumble in the same frame", true, 0},
    };
    int alone = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartAt(0);
        ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
        ASSERT_TRUE(Flush());
        if (c.rumble)
        {
            ASSERT_NE(SoundEngine::PostEvent(PlayRumble, OnListener0), SE_INVALID_PLAYING_ID);
            if (c.framesBefore > 0)
            {
                ASSERT_TRUE(Flush());
                ASSERT_TRUE(Pump(c.framesBefore));
            }
        }
        Post(PlayPlainTone, OnListener0);
        Settle(3);
        const size_t felt = Locked([] { return g_received[0].motionFrames.size(); });
        EXPECT_EQ(felt, c.rumble ? 3u : 0u) << "the rumble reaches its device";
        Stop();
        const int heard = RenderedWav::Read(s_wavPath).PeakOf(0);
        if (!c.rumble)
            alone = heard;
        ASSERT_GT(alone, 1000);
        EXPECT_NEAR(heard, alone, alone / 100);
    }
}

TEST_F(MotionVoices, APlayerIsFedOnlyByTheVoicesOfObjectsOnItsListener)
{
    AddTwoPlayers();
    ASSERT_TRUE(Flush());

    // The tone on listener 3's object: player 2 only.
    Post(PlayTone, OnListener3);
    Settle(3);
    Received player0 = Locked([] { return g_received[0]; });
    Received player2 = Locked([] { return g_received[2]; });
    EXPECT_TRUE(player0.audioFrames.empty());
    EXPECT_EQ(player0.renders, 3);
    EXPECT_EQ(player2.audioFrames, std::vector<SeUInt16>(3, 1024));
    for (float peak : player2.audioPeaks)
        EXPECT_GT(peak, 0.1f);
    EXPECT_TRUE(player2.motionFrames.empty());

    // A rumble on listener 0's object: player 0's device, and not player 2's.
    Post(PlayRumble, OnListener0);
    Settle(3);
    player0 = Locked([] { return g_received[0]; });
    player2 = Locked([] { return g_received[2]; });
    EXPECT_EQ(player0.motionFrames, std::vector<SeUInt16>(3, 8));
    EXPECT_TRUE(player0.audioFrames.empty());
    EXPECT_TRUE(player2.motionFrames.empty());
    EXPECT_EQ(player2.audioFrames.size(), 3u);
}

TEST_F(MotionVoices, ASoundWithoutAMotionBusFeedsNoDevice)
{
    ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
    ASSERT_TRUE(Flush());
    Post(PlayPlainTone, OnListener0);
    ASSERT_TRUE(Pump(4));
    const Received got = Locked([] { return g_received[0]; });
    EXPECT_TRUE(got.audioFrames.empty());
    EXPECT_TRUE(got.motionFrames.empty());
    EXPECT_EQ(got.renders, 4);
}

TEST_F(MotionVoices, TheMotionVolumeAndTheMotionBusVolumeScaleWhatTheDevicesReceive)
{
    // The same tone on both players at once: full on player 0, the quieted one on player 2.
    for (const SeUniqueID quietEvent : {PlayQuietTone, PlayQuietBusTone})
    {
        SCOPED_TRACE(quietEvent);
        StartAt(0);
        AddTwoPlayers();
        ASSERT_TRUE(Flush());
        Post(PlayTone, OnListener0);
        Post(quietEvent, OnListener3);
        Settle(3);
        const Received full = Locked([] { return g_received[0]; });
        const Received quiet = Locked([] { return g_received[2]; });
        ASSERT_EQ(full.audioPeaks.size(), 3u);
        ASSERT_EQ(quiet.audioPeaks.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            ASSERT_GT(full.audioPeaks[i], 0.1f);
            EXPECT_NEAR(quiet.audioPeaks[i] / full.audioPeaks[i], 0.5f, 0.01f);
        }
    }
}

TEST_F(MotionVoices, TheMotionLowPassReachesTheDevicesAndNotTheSpeakers)
{
    struct Heard
    {
        float device = 0.0f;
        int speakers = 0;
    };
    std::vector<Heard> heard;
    for (const SeUniqueID event : {PlayHighTone, PlayLowPassHighTone, PlayHighToneOnLowPassBus})
    {
        SCOPED_TRACE(event);
        StartAt(0);
        ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
        ASSERT_TRUE(Flush());
        Post(event, OnListener0);
        Settle(3);
        const Received got = Locked([] { return g_received[0]; });
        ASSERT_EQ(got.audioPeaks.size(), 3u);
        Stop();
        const RenderedWav wav = RenderedWav::Read(s_wavPath);
        heard.push_back({*std::max_element(got.audioPeaks.begin(), got.audioPeaks.end()), wav.PeakOf(0)});
    }
    // A 4 kHz tone through a cutoff near 94 Hz, the sound's or its motion bus's: more than 40 dB
    // down for the devices.
    ASSERT_GT(heard[0].device, 0.1f);
    ASSERT_GT(heard[0].speakers, 1000);
    for (size_t i = 1; i < heard.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(heard[i].device, heard[0].device * 0.01f);
        EXPECT_EQ(heard[i].speakers, heard[0].speakers);
    }
}

namespace
{
// Listener 0 at the origin, listener 3 twenty to its right, both facing ahead; the object between.
void PlaceBetweenTwoListeners()
{
    const SeListenerPosition at0{{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    SeListenerPosition at3 = at0;
    at3.position = {20.0f, 0.0f, 0.0f};
    ASSERT_EQ(SoundEngine::SetListenerPosition(at0, 0), SE_Success);
    ASSERT_EQ(SoundEngine::SetListenerPosition(at3, 3), SE_Success);
    ASSERT_EQ(SoundEngine::SetPosition(OnBoth, SeSoundPosition{{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}), SE_Success);
}
} // namespace

TEST_F(MotionVoices, ASoundPositionedByItsObjectIsFeltByEachPlayerThroughItsOwnListener)
{
    AddTwoPlayers();
    PlaceBetweenTwoListeners();
    ASSERT_TRUE(Flush());

    // To player 0's right and to player 2's left: mirrored gains.
    Post(PlayTone3D, OnBoth);
    Settle(2);
    Received player0 = Locked([] { return g_received[0]; });
    Received player2 = Locked([] { return g_received[2]; });
    ASSERT_EQ(player0.rightPeaks.size(), 2u);
    ASSERT_EQ(player2.leftPeaks.size(), 2u);
    EXPECT_GT(player0.rightPeaks.back(), 0.1f);
    EXPECT_LT(player0.leftPeaks.back(), player0.rightPeaks.back() * 0.5f);
    EXPECT_LT(player2.rightPeaks.back(), player2.leftPeaks.back() * 0.5f);
    EXPECT_NEAR(player2.leftPeaks.back(), player0.rightPeaks.back(), 0.01f);
    EXPECT_NEAR(player2.rightPeaks.back(), player0.leftPeaks.back(), 0.01f);
    SoundEngine::StopAll(OnBoth);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));

    // A sound that is not positioned: one row, the same for both.
    Post(PlayTone, OnBoth);
    Settle(2);
    player0 = Locked([] { return g_received[0]; });
    player2 = Locked([] { return g_received[2]; });
    ASSERT_EQ(player0.leftPeaks.size(), 2u);
    ASSERT_GT(player0.leftPeaks.back(), 0.1f);
    EXPECT_EQ(player2.leftPeaks, player0.leftPeaks);
    EXPECT_EQ(player2.rightPeaks, player0.rightPeaks);
}

TEST_F(MotionVoices, ADeviceAddedWhileASoundPlaysGetsItsPlayersRow)
{
    ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, Company, DeviceId), SE_Success);
    ASSERT_EQ(MotionEngine::SetPlayerListener(2, 3), SE_Success);
    PlaceBetweenTwoListeners();
    ASSERT_TRUE(Flush());
    Post(PlayTone3D, OnBoth);
    ASSERT_TRUE(Pump(3));

    // The voice's rows were made for one player; player 2 comes and feels it from its side.
    ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(2, Company, DeviceId), SE_Success);
    ASSERT_TRUE(Flush());
    ClearReceived();
    ASSERT_TRUE(Pump(3));
    const Received player0 = Locked([] { return g_received[0]; });
    const Received player2 = Locked([] { return g_received[2]; });
    ASSERT_EQ(player2.leftPeaks.size(), 3u);
    EXPECT_GT(player2.leftPeaks.back(), 0.1f);
    EXPECT_LT(player2.rightPeaks.back(), player2.leftPeaks.back() * 0.5f);
    ASSERT_EQ(player0.rightPeaks.size(), 3u);
    EXPECT_NEAR(player0.rightPeaks.back(), player2.leftPeaks.back(), 0.01f);
}

} // namespace MotionVoicesTestCases
