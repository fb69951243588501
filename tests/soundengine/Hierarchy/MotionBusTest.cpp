// Motion buses: read from banks that carry the motion fields, the master motion bus, the nodes and
// buses routed to them, and the same node read again by a second bank.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Buses/CSeMotionBusNode.h"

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

} // namespace MotionBusTestCases
