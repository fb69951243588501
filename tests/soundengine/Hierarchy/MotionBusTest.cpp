// Motion buses: read from banks that carry the motion fields, the master motion bus, the nodes and
// buses routed to them, and the same node read again by a second bank.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Objects/CSeRegistryMgr.h"

#include <set>
#include <utility>

namespace MotionBusTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID MotionTop = 0x110;
constexpr SeUniqueID MotionSub = 0x111;
constexpr SeUniqueID SoundS = 0x200;
constexpr SeUniqueID SoundT = 0x201;
constexpr SeRtpcID Rumble = 0x61;

class MotionBusTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.feedback = 1;
        BankProjectSettings settings;
        settings.gameParameters = {{Rumble, 0.0f}};
        init.settings = settings;
        BankBusParams master;
        master.motionBusId = 0;
        BankBusParams top = master;
        BankBusParams sub = BankBusParams::Under(MotionTop);
        sub.motionBusId = 0;
        init.items = {BankItems::Bus(MasterBus, master), BankItems::MotionBus(MotionTop, top),
            BankItems::MotionBus(MotionSub, sub)};
        ASSERT_EQ(Load("Init", init), SE_Success);
    }

    static BankDescription SoundBank(const std::string& name, SeUniqueID sound, SeUniqueID motionBus)
    {
        BankDescription bank;
        bank.bankId = SoundEngine::GetIDFromString(name.c_str());
        bank.feedback = 1;
        BankNodeParams params;
        params.outputBusId = MasterBus;
        params.motionBusId = motionBus;
        bank.items = {BankItems::Sound(sound, BankItems::InBankSource(1, 0), params)};
        return bank;
    }

    static CSeHierarchyNode* Node(SeUniqueID id, bool isBus)
    {
        auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, isBus));
        if (node)
            node->Release(); // a bank holds it
        return node;
    }
};
} // namespace

TEST_F(MotionBusTest, NodesAndBusesAreRoutedToTheirMotionBus)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    Locked(
        [&]
        {
            CSeHierarchyNode* top = Node(MotionTop, true);
            CSeHierarchyNode* sub = Node(MotionSub, true);
            CSeHierarchyNode* sound = Node(SoundS, false);
            ASSERT_TRUE(top && sub && sound);
            EXPECT_EQ(top->GetNodeKind(), SeNodeKind_MotionBus);
            EXPECT_TRUE(top->IsBus());
            EXPECT_EQ(sound->MotionBus(), sub);
            EXPECT_EQ(sub->MotionBus(), top);
            EXPECT_EQ(sub->ParentBus(), nullptr);
            EXPECT_EQ(sound->ParentBus(), Node(MasterBus, true));

            CSeMotionBusNode* master = CSeMotionBusNode::GetMasterMotionBus();
            EXPECT_EQ(master, top) << "the first motion bus is the master";
            if (master)
                master->Release();
        });
}

TEST_F(MotionBusTest, ASecondBankWithTheSameNodeLoads)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(Load("Again", SoundBank("Again", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Game.bnk"), SE_Success);
    Locked(
        [&]
        {
            CSeHierarchyNode* sound = Node(SoundS, false);
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->MotionBus(), Node(MotionSub, true));
        });
    ASSERT_EQ(SoundEngine::UnloadBank("Again.bnk"), SE_Success);
    Locked([&] { EXPECT_EQ(Node(SoundS, false), nullptr); });
}

TEST_F(MotionBusTest, AChildHasOneMotionBus)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(Load("Other", SoundBank("Other", SoundT, 0)), SE_Success);
    Locked(
        [&]
        {
            CSeHierarchyNode* top = Node(MotionTop, true);
            CSeHierarchyNode* sub = Node(MotionSub, true);
            CSeHierarchyNode* s = Node(SoundS, false);
            CSeHierarchyNode* t = Node(SoundT, false);
            ASSERT_TRUE(top && sub && s && t);
            // Each attach hands over a reference.
            s->AddRef();
            EXPECT_EQ(top->AttachChild(s), SE_ChildAlreadyHasAParent);
            EXPECT_EQ(s->MotionBus(), sub) << "left on its bus";
            s->AddRef();
            EXPECT_EQ(sub->AttachChild(s), SE_AlreadyChild);
            sub->AddRef();
            EXPECT_EQ(sub->AttachChild(sub), SE_CannotAddItselfAsAChild);
            t->AddRef();
            EXPECT_EQ(top->AttachChild(t), SE_Success);
            EXPECT_EQ(t->MotionBus(), top);
            top->DetachChild(t);
            EXPECT_EQ(t->MotionBus(), nullptr);
        });
}

TEST_F(MotionBusTest, AMotionBusIdThatNamesAPlainBusFailsTheItem)
{
    EXPECT_EQ(Load("Game", SoundBank("Game", SoundS, MasterBus)), SE_NotImplemented);
    EXPECT_EQ(Load("Missing", SoundBank("Missing", SoundT, 0x999)), SE_Fail);
}

TEST_F(MotionBusTest, TheMasterMotionBusGoesWithItsBank)
{
    ASSERT_EQ(Load("Game", SoundBank("Game", SoundS, MotionSub)), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Game.bnk"), SE_Success);
    ASSERT_EQ(SoundEngine::UnloadBank("Init.bnk"), SE_Success);
    Locked([&] { EXPECT_EQ(CSeMotionBusNode::GetMasterMotionBus(), nullptr); });
}

TEST_F(MotionBusTest, PlaysCountOnTheirMotionBusesWhoseLimitAndStopAllReachThem)
{
    // S and T go to the master bus and the motion sub-bus, U only to the motion sub-bus.
    constexpr SeUniqueID SoundU = 0x202;
    BankDescription game = SoundBank("Game", SoundS, MotionSub);
    BankNodeParams routed;
    routed.outputBusId = MasterBus;
    routed.motionBusId = MotionSub;
    BankNodeParams motionOnly;
    motionOnly.motionBusId = MotionSub;
    game.items.push_back(BankItems::Sound(SoundT, BankItems::InBankSource(1, 0), routed));
    game.items.push_back(BankItems::Sound(SoundU, BankItems::InBankSource(1, 0), motionOnly));
    for (SeUniqueID sound : {SoundS, SoundT, SoundU})
    {
        game.items.push_back(BankItems::PlayAction(sound + 0x1000, sound));
        game.items.push_back(BankWriter::EventItem(sound + 0x2000, {sound + 0x1000}));
    }
    ASSERT_EQ(Load("Game", game), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    auto play = [](SeUniqueID sound)
    {
        ASSERT_NE(SoundEngine::PostEvent(sound + 0x2000, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
    };
    auto counts = [&] {
        return Locked(
            [&] {
                return std::pair{Node(MotionSub, true)->PlayCount(), Node(MotionTop, true)->PlayCount()};
            });
    };

    play(SoundS);
    EXPECT_EQ(counts(), (std::pair<SeUInt32, SeUInt32>{1, 1})) << "the sub-bus and its motion parent count the play";
    Locked([&] { Node(MotionSub, true)->SetInstanceLimit(1, nullptr, nullptr, false); });
    play(SoundT);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(LiveVoices(), 1u) << "the motion bus's limit of one lets one of the two play";

    play(SoundU);
    ASSERT_TRUE(Pump(2));
    ASSERT_EQ(SoundEngine::StopAll(), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(3));
    EXPECT_EQ(LiveVoices(), 0u) << "stop all reaches what only a motion bus holds";
    EXPECT_EQ(counts(), (std::pair<SeUInt32, SeUInt32>{0, 0}));
}

TEST_F(MotionBusTest, GameParametersOnTheMotionVolumeAndLowPassReachAPlayingSound)
{
    BankDescription bank = SoundBank("Game", SoundS, MotionSub);
    BankNodeParams params;
    params.outputBusId = MasterBus;
    params.motionBusId = MotionSub;
    params.properties = {BankProperty::Float(8, -3.0f), BankProperty::Float(9, 10.0f)};
    const std::vector<BankGraphPoint> identity{BankGraphPoint::Value(-100, -100), BankGraphPoint::Value(100, 100)};
    params.rtpcs = {{Rumble, 29, 1, 0, identity}, {Rumble, 30, 2, 0, identity}};
    bank.items = {BankItems::Sound(SoundS, BankItems::InBankSource(1, 0), params), BankItems::PlayAction(0x301, SoundS),
        BankWriter::EventItem(0x310, {0x301})};
    ASSERT_EQ(Load("Game", bank), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    ASSERT_NE(SoundEngine::PostEvent(0x310u, 7), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    for (SeReal32 value : {-12.0f, 4.0f})
    {
        ASSERT_EQ(SoundEngine::SetRTPCValue(Rumble, value, 7), SE_Success);
        ASSERT_TRUE(Flush());
        Locked(
            [&]
            {
                CSePlaybackInstance* instance = CSeVoiceManager::FirstLive();
                ASSERT_NE(instance, nullptr);
                const CSePlaybackInstance::MotionLevels levels = instance->GetMotionLevels();
                EXPECT_FLOAT_EQ(levels.volumeDb, value) << "the parameter replaces the stored -3 dB";
                EXPECT_FLOAT_EQ(levels.lowPass, 10.0f + value) << "and adds to the stored low-pass";
            });
    }
}

// The second motion level: the stored volumes of the sound's output buses up to the first that
// holds an effect; ducking, curves and the buses from the effect up are no part of it.
TEST_F(MotionBusTest, TheSecondMotionLevelStopsBeforeTheFirstBusThatHoldsAnEffect)
{
    constexpr SeUniqueID EffectMid = 0x120, LowUnderEffect = 0x121, PlainMid = 0x122, LowUnderPlain = 0x123;
    constexpr SeRtpcID Lift = 0x63;
    auto bus = [](SeUniqueID parent, float volume)
    {
        BankBusParams params = BankBusParams::Under(parent);
        params.motionBusId = 0;
        params.properties = {BankProperty::Float(0, volume)};
        return params;
    };
    BankBusParams effectMid = bus(MasterBus, -2.0f);
    effectMid.effects = {{0, 0x999, true, false}};
    BankBusParams lowUnderPlain = bus(PlainMid, -4.0f);
    lowUnderPlain.rtpcs = {{Lift, 0, 1, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, 100)}}};
    BankDescription buses;
    buses.feedback = 1;
    buses.items = {BankItems::Bus(EffectMid, effectMid), BankItems::Bus(LowUnderEffect, bus(EffectMid, -4.0f)),
        BankItems::Bus(PlainMid, bus(MasterBus, -2.0f)), BankItems::Bus(LowUnderPlain, lowUnderPlain)};
    ASSERT_EQ(Load("Buses", buses), SE_Success);
    ASSERT_EQ(SoundEngine::SetRTPCValue(Lift, 30.0f), SE_Success);

    struct Case
    {
        const char* what;
        SeUniqueID outputBus;
        SeReal32 secondLevel;
    };
    const Case cases[] = {
        {"a bus under one with an effect: itself alone", LowUnderEffect, -4.0f},
        {"the bus with the effect: nothing", EffectMid, 0.0f},
        {"a chain without effects: every stored volume, not the curve's", LowUnderPlain, -6.0f},
    };
    ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    SeUniqueID id = 0x230;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BankNodeParams params;
        params.outputBusId = c.outputBus;
        params.motionBusId = MotionSub;
        BankDescription game;
        game.feedback = 1;
        game.items = {BankItems::Sound(id, BankItems::InBankSource(1, 0), params), BankItems::PlayAction(id + 1, id),
            BankWriter::EventItem(id + 2, {id + 1})};
        ASSERT_EQ(Load("Game" + std::to_string(id), game), SE_Success);
        ASSERT_NE(SoundEngine::PostEvent(id + 2, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        Locked(
            [&]
            {
                CSePlaybackInstance* instance = CSeVoiceManager::FirstLive();
                while (instance && instance->Sound()->ID() != id)
                    instance = instance->m_pNextLive;
                ASSERT_NE(instance, nullptr);
                EXPECT_FLOAT_EQ(instance->GetMotionLevels().busVolumeDb, c.secondLevel);
            });
        id += 0x10;
    }
}

namespace
{
constexpr SeUniqueID Shaker = 0x112; // volume -3 dB, low-pass 4
constexpr SeUniqueID MixerA = 0x210; // routed to Shaker; motion low-pass 5, random 10 to 30
constexpr SeUniqueID Ranged = 0x211; // under MixerA; motion volume -1, random -6 to -2
constexpr SeUniqueID Plain = 0x212; // under MixerA; motion volume -1, no range of its own
constexpr SeUniqueID PlayRanged = 0x320;
constexpr SeUniqueID PlayPlain = 0x321;
// What every node and the bus give a sound under MixerA before random variations and offsets:
// each node's own motion values and the part of the motion bus it takes from its parent.
constexpr SeReal32 BaseVolume = -1.0f - 3.0f;
constexpr SeReal32 BaseLowPass = 5.0f + 4.0f;
} // namespace

// Two sounds under an actor-mixer that names their motion bus (neither names one of its own).
class SoundMotionLevelsTest : public MotionBusTest
{
protected:
    void SetUp() override
    {
        MotionBusTest::SetUp();
        BankBusParams shaker;
        shaker.motionBusId = 0;
        shaker.properties = {BankProperty::Float(0, -3.0f), BankProperty::Float(2, 4.0f)};
        BankNodeParams mixer;
        mixer.outputBusId = MasterBus;
        mixer.motionBusId = Shaker;
        mixer.properties = {BankProperty::Float(9, 5.0f)};
        mixer.ranges = {BankRange::Float(9, 10.0f, 30.0f)};
        BankNodeParams plain;
        plain.parentId = MixerA;
        plain.motionBusId = 0;
        plain.properties = {BankProperty::Float(8, -1.0f)};
        BankNodeParams ranged = plain;
        ranged.ranges = {BankRange::Float(8, -6.0f, -2.0f)};
        BankDescription bank;
        bank.feedback = 1;
        bank.items = {BankItems::MotionBus(Shaker, shaker),
            BankItems::Sound(Ranged, BankItems::InBankSource(1, 0), ranged),
            BankItems::Sound(Plain, BankItems::InBankSource(1, 0), plain),
            BankItems::ActorMixer(MixerA, mixer, {Ranged, Plain}), BankItems::PlayAction(0x302, Ranged),
            BankItems::PlayAction(0x303, Plain), BankWriter::EventItem(PlayRanged, {0x302}),
            BankWriter::EventItem(PlayPlain, {0x303})};
        ASSERT_EQ(Load("Levels", bank), SE_Success);
        for (SeGameObjectID object : {7u, 8u})
            ASSERT_EQ(SoundEngine::RegisterGameObj(object), SE_Success);
    }

    static void Post(SeUniqueID event, SeUInt32 times)
    {
        for (SeUInt32 i = 0; i < times; ++i)
            ASSERT_NE(SoundEngine::PostEvent(event, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
    }

    // {volume, low-pass} of each live instance of the sound, in the live list's order.
    static std::vector<std::pair<SeReal32, SeReal32>> Levels(SeUniqueID sound)
    {
        return Locked(
            [sound]
            {
                std::vector<std::pair<SeReal32, SeReal32>> out;
                for (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive(); instance;
                     instance = instance->m_pNextLive)
                    if (instance->Sound()->ID() == sound)
                    {
                        const CSePlaybackInstance::MotionLevels levels = instance->GetMotionLevels();
                        out.emplace_back(levels.volumeDb, levels.lowPass);
                    }
                return out;
            });
    }
};

TEST_F(SoundMotionLevelsTest, EachInstanceDrawsItsRandomMotionVariationsOnceFromEveryNodeUpItsChain)
{
    Post(PlayRanged, 8);
    const auto first = Levels(Ranged);
    ASSERT_EQ(first.size(), 8u);
    std::set<SeReal32> volumes, lowPasses;
    for (const auto& [volume, lowPass] : first)
    {
        EXPECT_GE(volume - BaseVolume, -6.0f);
        EXPECT_LE(volume - BaseVolume, -2.0f);
        EXPECT_GE(lowPass - BaseLowPass, 10.0f);
        EXPECT_LE(lowPass - BaseLowPass, 30.0f);
        volumes.insert(volume);
        lowPasses.insert(lowPass);
    }
    EXPECT_GT(volumes.size(), 1u) << "each instance draws its own";
    EXPECT_GT(lowPasses.size(), 1u);
    // The voices read their levels every frame, and a recomputation follows a change of the
    // hierarchy: neither draws again.
    ASSERT_TRUE(Pump(2));
    Locked(
        []
        {
            auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(Ranged, false));
            ASSERT_NE(node, nullptr);
            node->RequestParameterRecompute();
            node->Release();
        });
    EXPECT_EQ(Levels(Ranged), first);
}

TEST_F(SoundMotionLevelsTest, TheMotionVolumeOffsetsOfEveryNodeUpTheChainAddToItsSoundsMotionVolume)
{
    Post(PlayPlain, 1);
    const auto start = Levels(Plain);
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(start[0].first, BaseVolume);
    const SeReal32 lowPass = start[0].second; // with the parent's random variation
    struct Case
    {
        const char* what;
        SeUniqueID node;
        SeGameObjectID object; // 0: the global record
        SeUInt32 mode;
        SeReal32 value;
        SeReal32 change; // of the motion volume of the sound playing on object 7
    };
    const Case cases[] = {
        {"the sound's global offset", Plain, 0, 2, 2.0f, 2.0f},
        {"the sound's offset for its object", Plain, 7, 2, -3.0f, -3.0f},
        {"an absolute offset: the value less the stored -1", Plain, 7, 1, 4.0f, 5.0f},
        {"the parent's global offset", MixerA, 0, 2, -4.0f, -4.0f},
        {"the parent's offset for its object", MixerA, 7, 2, 6.0f, 6.0f},
        {"an offset for another object", MixerA, 8, 2, 6.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Locked(
            [&]
            {
                auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(c.node, false));
                ASSERT_NE(node, nullptr);
                CSeRegisteredObj* object = c.object ? g_pRegistryMgr->FindObj(c.object) : nullptr;
                node->SetMotionVolume(object, c.value, c.mode, SeCurveInterpolation_Linear, 0);
                node->Release();
            });
        const auto levels = Levels(Plain);
        ASSERT_EQ(levels.size(), 1u);
        EXPECT_FLOAT_EQ(levels[0].first, BaseVolume + c.change);
        EXPECT_EQ(levels[0].second, lowPass) << "the low-pass takes no offset";
        Locked(
            [&]
            {
                auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(c.node, false));
                CSeRegisteredObj* object = c.object ? g_pRegistryMgr->FindObj(c.object) : nullptr;
                node->SetMotionVolume(object, 0.0f, 0, SeCurveInterpolation_Linear, 0);
                node->Release();
            });
        EXPECT_FLOAT_EQ(Levels(Plain)[0].first, BaseVolume) << "a reset takes it back";
    }
}

} // namespace MotionBusTestCases
