// Motion nodes: sources per motion device started for the devices a player has active, volume
// offsets that reach the instances of their source, the same node read again by a second bank,
// and the master motion bus taken on the first play.
#include "HierarchyTestSupport.h"
#include "../LowerEngine/Motion/RecordingMotionDevice.h"

#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Api/SoundEnginePlugins.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"

#include <set>
#include <utility>

namespace MotionNodeTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID MotionTop = 0x110;
constexpr SeUniqueID MotionNodeM = 0x220;
constexpr SeUniqueID Unrouted = 0x221;
constexpr SeUniqueID SourceRumble = 0x901;
constexpr SeUniqueID SourceShake = 0x902;
constexpr SeUniqueID PlayM = 0x500;
constexpr SeUniqueID PlayUnrouted = 0x501;

BankMotionSource MotionSource(SeUniqueID id, SeUInt16 device, float offset)
{
    BankMotionSource source;
    source.companyId = 1;
    source.deviceId = device;
    source.volumeOffset = offset;
    source.source.pluginId = 5;
    source.source.sourceId = id;
    source.source.params = {7, 7};
    return source;
}

BankBuiltItem MotionNodeItem(float rumbleOffset, std::optional<uint32_t> motionBus)
{
    BankNodeParams params;
    params.outputBusId = MasterBus;
    params.motionBusId = motionBus;
    return BankItems::MotionNode(
        MotionNodeM, {MotionSource(SourceRumble, 2, rumbleOffset), MotionSource(SourceShake, 3, 0.0f)}, params);
}

class MotionNodeTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        for (SeUInt16 company : {1, 2})
            for (SeUInt16 device : {2, 3})
                MotionEngine::RegisterMotionDevice(company, device, &MotionTest::CreateRecordingDevice);
        BankDescription init;
        init.feedback = 1;
        BankBusParams master;
        master.motionBusId = 0;
        init.items = {BankItems::Bus(MasterBus, master), BankItems::MotionBus(MotionTop, master)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankDescription game;
        game.feedback = 1;
        BankNodeParams unrouted;
        unrouted.outputBusId = MasterBus;
        unrouted.motionBusId = 0;
        game.items = {MotionNodeItem(-2.0f, MotionTop),
            BankItems::MotionNode(Unrouted, {MotionSource(0x903, 2, 0.0f)}, unrouted),
            BankItems::PlayAction(0x301, MotionNodeM), BankItems::PlayAction(0x302, Unrouted),
            BankWriter::EventItem(PlayM, {0x301}), BankWriter::EventItem(PlayUnrouted, {0x302})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }
    // Player 0 has exactly these devices.
    void SetDevices(const std::set<std::pair<SeUInt16, SeUInt16>>& devices)
    {
        for (const auto& [company, device] : m_devices)
            ASSERT_EQ(MotionEngine::RemovePlayerMotionDevice(0, company, device), SE_Success);
        for (const auto& [company, device] : devices)
            ASSERT_EQ(MotionEngine::AddPlayerMotionDevice(0, company, device), SE_Success);
        m_devices = devices;
        ASSERT_TRUE(Flush());
    }

    void Play(SeUniqueID event)
    {
        ASSERT_NE(SoundEngine::PostEvent(event, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
    }

    // The devices of the live instances of a node, in start order.
    static std::vector<SeUInt16> PlayingDevices(SeUniqueID node)
    {
        return Locked(
            [node]
            {
                std::vector<SeUInt16> devices;
                for (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive(); instance;
                     instance = instance->m_pNextLive)
                    if (instance->Sound()->ID() == node)
                        devices.push_back(static_cast<CSeMotionSource*>(instance->Source())->m_deviceId);
                return devices;
            });
    }

    static CSeMotionNode* Node(SeUniqueID id)
    {
        auto* node = static_cast<CSeMotionNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
        if (node)
            node->Release(); // a bank holds it
        return node;
    }

    std::set<std::pair<SeUInt16, SeUInt16>> m_devices;
};
} // namespace

TEST_F(MotionNodeTest, OnlyTheSourcesOfActiveDevicesPlay)
{
    struct Case
    {
        const char* what;
        std::set<std::pair<SeUInt16, SeUInt16>> active;
        std::vector<SeUInt16> devices;
    };
    const Case cases[] = {
        {"no device active", {}, {}},
        {"one of two devices active", {{1, 2}}, {2}},
        {"another company's device of the same number", {{2, 3}}, {}},
        {"both devices active", {{1, 2}, {1, 3}}, {2, 3}},
    };
    // Before any device is added there is no motion device manager at all.
    EXPECT_EQ(Locked([] { return CSeMotionDeviceManager::Get(); }), nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetDevices(c.active);
        Play(PlayM);
        EXPECT_EQ(PlayingDevices(MotionNodeM), c.devices);
        SoundEngine::StopAll();
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(2));
        ASSERT_TRUE(WaitFor([] { return LiveVoices() == 0; }));
    }
}

// The offset is the motion volume of its source's instances: a change comes to them from the motion
// path, which leaves their audio volume alone, and stays through a recomputation.
TEST_F(MotionNodeTest, AVolumeOffsetChangeReachesTheInstancesOfItsSourceOnly)
{
    SetDevices({{1, 2}, {1, 3}});
    Play(PlayM);
    ASSERT_EQ(PlayingDevices(MotionNodeM), (std::vector<SeUInt16>{2, 3}));
    // {audio volume, motion volume} of each instance, in start order.
    auto volumes = [](bool recompute)
    {
        return Locked(
            [recompute]
            {
                std::vector<std::pair<SeReal32, SeReal32>> out;
                for (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive(); instance;
                     instance = instance->m_pNextLive)
                {
                    if (recompute)
                        instance->InvalidateParameters();
                    instance->CalcParametersIfNeeded();
                    out.emplace_back(instance->Volume(), instance->GetMotionLevels().volumeDb);
                }
                return out;
            });
    };
    const auto before = volumes(false);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].second, -2.0f) << "the rumble's offset from the bank";
    EXPECT_EQ(before[1].second, 0.0f);
    CSeMotionNode* node = Node(MotionNodeM);
    Locked(
        [&]
        {
            EXPECT_EQ(node->GetSourceVolumeOffset(node->SourceAt(0)), -2.0f);
            node->SetSourceVolumeOffset(SourceRumble, 1.0f);
            // An id the node does not have changes nothing.
            node->SetSourceVolumeOffset(0x999, 5.0f);
        });
    for (const bool recompute : {false, true})
    {
        SCOPED_TRACE(recompute ? "recomputed" : "as changed");
        const auto after = volumes(recompute);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_FLOAT_EQ(after[0].second - before[0].second, 3.0f);
        EXPECT_EQ(after[0].first, before[0].first);
        EXPECT_EQ(after[1], before[1]);
    }
}

TEST_F(MotionNodeTest, ASecondBankWithTheSameMotionNodeLoadsAndUpdatesItsOffsets)
{
    BankDescription second;
    second.feedback = 1;
    second.items = {MotionNodeItem(4.0f, MotionTop)};
    ASSERT_EQ(Load("Second", second), SE_Success);
    CSeMotionNode* node = Node(MotionNodeM);
    ASSERT_NE(node, nullptr);
    Locked(
        [&]
        {
            EXPECT_EQ(node->SourceCount(), 2u);
            EXPECT_EQ(node->GetSourceVolumeOffset(node->SourceAt(0)), 4.0f);
            EXPECT_EQ(node->Parent(), nullptr);
            EXPECT_EQ(node->ParentBus()->ID(), MasterBus);
            EXPECT_EQ(node->MotionBus()->ID(), MotionTop);
        });
    // Unloading the first bank leaves the node with the second.
    ASSERT_EQ(SoundEngine::UnloadBank("Game.bnk"), SE_Success);
    EXPECT_NE(Node(MotionNodeM), nullptr);
    ASSERT_EQ(SoundEngine::UnloadBank("Second.bnk"), SE_Success);
    EXPECT_EQ(Node(MotionNodeM), nullptr);
}

TEST_F(MotionNodeTest, ANodeWithoutAMotionBusTakesTheMasterOneOnItsFirstPlay)
{
    EXPECT_EQ(Locked([] { return Node(Unrouted)->MotionBus(); }), nullptr);
    SetDevices({{1, 2}});
    Play(PlayUnrouted);
    EXPECT_EQ(PlayingDevices(Unrouted).size(), 1u);
    EXPECT_EQ(Locked([] { return Node(Unrouted)->MotionBus()->ID(); }), MotionTop);
}

TEST_F(MotionNodeTest, HostileMotionNodeBodiesFailTheirBank)
{
    struct Case
    {
        const char* what;
        BankBuiltItem item;
        SERESULT result;
    };
    BankBuiltItem huge = BankItems::MotionNode(0x230, {MotionSource(0x904, 2, 0.0f)});
    huge.SetCount("sources", 0x10000000);
    BankBuiltItem badType = BankItems::MotionNode(0x231, {MotionSource(0x905, 2, 0.0f)});
    BankMotionSource invalid = MotionSource(0x906, 2, 0.0f);
    invalid.source.pluginId = 3;
    const Case cases[] = {
        {"a source count the body cannot hold", huge, SE_InvalidFile},
        {"a body cut inside its first source", BankItems::MotionNode(0x232, {MotionSource(0x907, 2, 0.0f)}).Cut(12),
            SE_InvalidFile},
        {"a source of an invalid plug-in type", BankItems::MotionNode(0x233, {invalid}), SE_Fail},
    };
    const uint32_t objects = Locked([] { return g_pIndex->Table(SeIndexType_Node).Count(); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BankDescription bank;
        bank.feedback = 1;
        bank.items = {c.item};
        EXPECT_EQ(Load("Hostile", bank), c.result);
        EXPECT_EQ(Locked([] { return g_pIndex->Table(SeIndexType_Node).Count(); }), objects);
    }
}

namespace
{
constexpr SeUniqueID ShakeBus = 0x112; // motion bus: volume -3 dB, low-pass 15 in its pitch slot
constexpr SeUniqueID Loud = 0x240; // motion node: volume -5, motion volume -7, motion low-pass 20
constexpr SeUniqueID Hum = 0x241; // sound with the same values
constexpr SeRtpcID ShakeFilter = 0x62; // drives the motion bus's low-pass
} // namespace

// A motion node and a sound, with the same volumes, routed to a motion bus with a volume and a
// low-pass of its own (and a game parameter on that low-pass), both playing.
class MotionLevelsTest : public MotionNodeTest
{
protected:
    void SetUp() override
    {
        MotionNodeTest::SetUp();
        BankBusParams shake;
        shake.motionBusId = 0;
        shake.properties = {BankProperty::Float(0, -3.0f), BankProperty::Float(2, 15.0f)};
        const std::vector<BankGraphPoint> identity{BankGraphPoint::Value(-100, -100), BankGraphPoint::Value(100, 100)};
        shake.rtpcs = {{ShakeFilter, 2, 1, 0, identity}};
        BankNodeParams params;
        params.outputBusId = MasterBus;
        params.motionBusId = ShakeBus;
        params.properties = {
            BankProperty::Float(0, -5.0f), BankProperty::Float(8, -7.0f), BankProperty::Float(9, 20.0f)};
        BankDescription bank;
        bank.feedback = 1;
        bank.items = {BankItems::MotionBus(ShakeBus, shake),
            BankItems::MotionNode(Loud, {MotionSource(0x908, 2, 0.0f)}, params),
            BankItems::Sound(Hum, BankItems::InBankSource(1, 0), params), BankItems::PlayAction(0x303, Loud),
            BankItems::PlayAction(0x304, Hum), BankWriter::EventItem(0x502, {0x303, 0x304})};
        ASSERT_EQ(Load("Levels", bank), SE_Success);
        SetDevices({{1, 2}});
        Play(0x502);
    }

    template <class Look>
    static auto Instance(SeUniqueID node, Look look)
    {
        return Locked(
            [&]
            {
                CSePlaybackInstance* found = nullptr;
                for (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive(); instance;
                     instance = instance->m_pNextLive)
                    if (instance->Sound()->ID() == node)
                        found = instance;
                if (!found)
                {
                    ADD_FAILURE() << "no live instance of " << node;
                    return decltype(look(*found)){};
                }
                return look(*found);
            });
    }

    static std::vector<SeReal32> Levels(SeUniqueID node)
    {
        return Instance(node,
            [](CSePlaybackInstance& instance)
            {
                const CSePlaybackInstance::MotionLevels levels = instance.GetMotionLevels();
                return std::vector<SeReal32>{levels.volumeDb, levels.busVolumeDb, levels.lowPass};
            });
    }
};

TEST_F(MotionLevelsTest, AMotionNodesLevelsAreItsMotionBusesAloneWhereASoundAddsItsOwn)
{
    struct Case
    {
        const char* what;
        SeUniqueID node;
        std::vector<SeReal32> levels; // volume, second level, low-pass
    };
    const Case cases[] = {
        {"the motion node: the bus's volume and low-pass", Loud, {-3.0f, 0.0f, 15.0f}},
        {"the sound: its motion volume and low-pass too", Hum, {-10.0f, 0.0f, 35.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Levels(c.node), c.levels);
    }
    // The game parameter on the bus's low-pass reaches both.
    ASSERT_EQ(SoundEngine::SetRTPCValue(ShakeFilter, 10.0f), SE_Success);
    ASSERT_TRUE(Flush());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(Levels(c.node)[2], c.levels[2] + 10.0f);
    }
}

TEST_F(MotionLevelsTest, AMotionBusLowPassChangeIsAMotionPitchChangeTheSoundsRoutedThereDoNotTake)
{
    const SeReal32 loudPitch = Instance(Loud, [](CSePlaybackInstance& i) { return i.Pitch(); });
    const SeReal32 humPitch = Instance(Hum, [](CSePlaybackInstance& i) { return i.Pitch(); });
    Locked(
        []
        {
            auto* bus = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(ShakeBus, true));
            ASSERT_NE(bus, nullptr);
            bus->SetPropertyValue(SeProp_Pitch, 27.0f, 0.0f, 0.0f);
            bus->Release();
        });
    EXPECT_FLOAT_EQ(Instance(Loud, [](CSePlaybackInstance& i) { return i.Pitch(); }), loudPitch + 12.0f);
    EXPECT_FLOAT_EQ(Instance(Hum, [](CSePlaybackInstance& i) { return i.Pitch(); }), humPitch)
        << "the audio of a sound routed to the motion bus keeps its pitch";
    // The motion low-pass follows the stored value.
    EXPECT_FLOAT_EQ(Levels(Loud)[2], 27.0f);
    EXPECT_FLOAT_EQ(Levels(Hum)[2], 47.0f);
}

// A pause or a stop at once without a fade leaves a motion instance's gain: its voice, silent or
// not, follows the pause or the stop after its pass. A sound's gain falls to 0 at once.
TEST_F(MotionLevelsTest, APauseOrAStopAtOnceLeavesAMotionInstancesGain)
{
    struct Case
    {
        const char* what;
        void (*act)(CSePlaybackInstance& instance);
        bool (*done)(const CSePlaybackInstance& instance);
    };
    const Case cases[] = {
        {"a pause without a fade",
            [](CSePlaybackInstance& i) {
                i.PauseWithFade(TransParams{0, SeCurveInterpolation_Linear});
            },
            [](const CSePlaybackInstance& i) { return i.IsPaused(); }},
        {"a stop at once",
            [](CSePlaybackInstance& i) {
                i.StopWithFade(TransParams{0, SeCurveInterpolation_Linear}, true);
            },
            [](const CSePlaybackInstance& i) { return i.IsStopped(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (SeUniqueID node : {Loud, Hum})
            EXPECT_TRUE(Instance(node,
                [&](CSePlaybackInstance& instance)
                {
                    c.act(instance);
                    return c.done(instance);
                }));
        EXPECT_EQ(Instance(Loud, [](CSePlaybackInstance& i) { return i.Gain(); }), 1.0f);
        EXPECT_EQ(Instance(Hum, [](CSePlaybackInstance& i) { return i.Gain(); }), 0.0f);
        // The next case starts from playing instances at full gain.
        for (SeUniqueID node : {Loud, Hum})
            Instance(node,
                [](CSePlaybackInstance& instance)
                {
                    instance.ResumeWithFade(TransParams{0, SeCurveInterpolation_Linear}, true);
                    return 0;
                });
    }
}

// Banks loaded while no bus is: the master motion bus is set aside for each, so that the first
// bank that brings buses gives the master, and comes back after a bank that makes none.
TEST_F(HierarchyTest, TheMasterMotionBusComesFromTheFirstBankWithBusesUnlessABankBeforeItMakesNone)
{
    auto master = []
    {
        return Locked(
            []
            {
                CSeMotionBusNode* bus = CSeMotionBusNode::GetMasterMotionBus();
                const SeUniqueID id = bus ? bus->ID() : 0;
                if (bus)
                    bus->Release();
                return id;
            });
    };
    BankDescription early;
    early.items = {BankItems::MotionBus(0x150)};
    ASSERT_EQ(Load("Early", early), SE_Success);
    EXPECT_EQ(master(), 0x150u);
    BankDescription plain;
    plain.items = {BankWriter::EventItem(0x600)};
    ASSERT_EQ(Load("Plain", plain), SE_Success);
    EXPECT_EQ(master(), 0x150u);

    BankDescription init;
    init.items = {BankItems::Bus(MasterBus), BankItems::MotionBus(MotionTop)};
    ASSERT_EQ(Load("Init", init), SE_Success);
    EXPECT_EQ(master(), MotionTop);
    // Buses are loaded now: a later bank's motion bus does not take over.
    BankDescription later;
    later.items = {BankItems::MotionBus(0x151)};
    ASSERT_EQ(Load("Later", later), SE_Success);
    EXPECT_EQ(master(), MotionTop);
}

} // namespace MotionNodeTestCases
