// Voice, node and per-object limits: who is refused, who is killed at once, and who the next
// frame's limit pass lets go.
#include "HierarchyTestSupport.h"

#include "Hierarchy/Nodes/SeNodeActivity.h"

namespace LimitsTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID Limited = 0x200; // node limit 2, global
constexpr SeUniqueID PerObject = 0x201; // node limit 2 per game object
constexpr SeUniqueID Killable = 0x202; // over a limit: killed
constexpr SeUniqueID Virtualizing = 0x203; // over a limit: goes virtual
constexpr SeUniqueID Important = 0x204; // priority 60, killed over a limit
constexpr SeUniqueID Steered = 0x205; // node limit 2, global, priority from a game parameter
constexpr SeUniqueID SteeredVirtual = 0x206; // priority from a game parameter, goes virtual over a limit
constexpr SeRtpcID PriorityParameter = 0x61;

BankNodeParams Node(SeUInt16 maxInstances, bool global, SeUInt8 behaviour, SeReal32 priority = 50.0f)
{
    BankNodeParams params;
    params.outputBusId = MasterBus;
    params.properties = {BankProperty::Float(5, priority)};
    params.advanced.maxInstances = maxInstances;
    params.advanced.globalLimit = global;
    params.advanced.virtualBehaviour = behaviour;
    params.priorityOverridesParent = true;
    return params;
}

BankAction PlayAction(SeUniqueID target)
{
    BankAction action;
    action.type = 0x0403;
    action.targetId = target;
    return action;
}
} // namespace

class LimitsTest : public HierarchyTest
{
protected:
    void LoadBanks(SeUInt16 maxVoices)
    {
        BankDescription init;
        BankProjectSettings settings;
        settings.maxVoices = maxVoices;
        settings.gameParameters = {{PriorityParameter, 50.0f}};
        init.settings = settings;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankDescription game;
        const BankRtpcCurve priorityCurve{
            PriorityParameter, 8, 2, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, 100)}};
        BankNodeParams steered = Node(2, true, 0);
        steered.rtpcs = {priorityCurve};
        BankNodeParams steeredVirtual = Node(0, true, 2);
        steeredVirtual.rtpcs = {priorityCurve};
        const std::pair<SeUniqueID, BankNodeParams> sounds[] = {{Limited, Node(2, true, 0)},
            {PerObject, Node(2, false, 0)}, {Killable, Node(0, true, 1)}, {Virtualizing, Node(0, true, 2)},
            {Important, Node(0, true, 1, 60.0f)}, {Steered, steered}, {SteeredVirtual, steeredVirtual}};
        for (const auto& [id, params] : sounds)
        {
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), params));
            game.items.push_back(BankItems::Action(id + 0x1000, PlayAction(id)));
            game.items.push_back(BankWriter::EventItem(id + 0x2000, {id + 0x1000}));
        }
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(8), SE_Success);
    }

    void Play(SeUniqueID sound, SeGameObjectID object = 7)
    {
        ASSERT_NE(SoundEngine::PostEvent(sound + 0x2000, object), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
    }

    static SeUInt32 Live(SeUniqueID sound, SeGameObjectID object = 0)
    {
        return Locked(
            [&]
            {
                SeUInt32 count = 0;
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if (i->Sound()->ID() == sound && !i->IsStopping() && (object == 0 || i->GameObj()->ID() == object))
                        ++count;
                return count;
            });
    }

    // Voices asked to go virtual, this frame or the last one.
    static SeUInt32 VirtualRequests(SeGameObjectID object = 0)
    {
        return Locked(
            [object]
            {
                SeUInt32 count = 0;
                for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                    if ((object == 0 || i->GameObj()->ID() == object)
                        && (i->HasVirtualRequest() || i->VirtualRequestedLastFrame()))
                        ++count;
                return count;
            });
    }

    // One voice of the sound on object 7, a newer one on 8, then the game parameter lifts 7's to 90.
    void PlayTwoAndLiftTheOlder(SeUniqueID sound)
    {
        Play(sound, 7);
        ASSERT_TRUE(Pump(1));
        Play(sound, 8);
        ASSERT_TRUE(Pump(1));
        ASSERT_EQ(SoundEngine::SetRTPCValue(PriorityParameter, 90.0f, 7), SE_Success);
        ASSERT_TRUE(Pump(1));
    }

    static SeUInt32 PlayCount(SeUniqueID sound)
    {
        return Locked(
            [&]
            {
                auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(sound, false));
                const SeUInt32 count = node->PlayCount();
                node->Release();
                return count;
            });
    }
};

TEST_F(LimitsTest, ANodeLimitKillsItsOldestForANewPlayOfEqualPriority)
{
    LoadBanks(255);
    Play(Limited);
    ASSERT_TRUE(Pump(1));
    Play(Limited);
    ASSERT_TRUE(Pump(1));
    CSePlaybackInstance* oldest = Locked([] { return CSeVoiceManager::FirstLive(); });
    Play(Limited);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Live(Limited), 2u);
    const std::vector<RecordedVoiceFrame> frames = m_log.Frames(Limited);
    bool oldestSilenced = false;
    for (const RecordedVoiceFrame& frame : frames)
        oldestSilenced = oldestSilenced || (frame.instance == oldest && frame.gain == 0.0f);
    EXPECT_TRUE(oldestSilenced);
    EXPECT_EQ(m_log.Commands(Limited).size(), 3u) << "the third one plays";
}

TEST_F(LimitsTest, APerObjectLimitCountsEachObjectOnItsOwn)
{
    LoadBanks(255);
    for (int i = 0; i < 3; ++i)
    {
        Play(PerObject, 7);
        Play(PerObject, 8);
    }
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Live(PerObject, 7), 2u);
    EXPECT_EQ(Live(PerObject, 8), 2u);
}

TEST_F(LimitsTest, OverTheVoiceLimitANewVoiceIsRefusedOnlyWhenItsBehaviourIsKill)
{
    LoadBanks(2);
    Play(Virtualizing);
    Play(Virtualizing);
    ASSERT_TRUE(Pump(1));
    Play(Killable);
    EXPECT_EQ(Live(Killable), 0u) << "refused";
    EXPECT_EQ(PlayCount(Killable), 0u) << "its count is given back";

    Play(Virtualizing);
    EXPECT_EQ(Live(Virtualizing), 3u) << "a virtualising voice starts over the limit";
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(VirtualRequests(), 1u) << "the next frame's limit pass makes one virtual";
}

TEST_F(LimitsTest, TheLimitPassKillsAnOldVoiceWhoseBehaviourIsKill)
{
    LoadBanks(2);
    Play(Killable);
    Play(Killable);
    ASSERT_TRUE(Pump(1));
    Play(Virtualizing);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Live(Killable), 1u);
    EXPECT_EQ(Live(Virtualizing), 1u);
}

TEST_F(LimitsTest, AHigherPriorityKillsTheNewestLowestAtOnce)
{
    LoadBanks(2);
    Play(Killable);
    ASSERT_TRUE(Pump(1));
    Play(Killable);
    CSePlaybackInstance* newest = Locked(
        []
        {
            CSePlaybackInstance* last = nullptr;
            for (CSePlaybackInstance* i = CSeVoiceManager::FirstLive(); i; i = i->m_pNextLive)
                last = i;
            return last;
        });
    Play(Important);
    EXPECT_TRUE(Locked([&] { return newest->IsKilled(); }));
    EXPECT_EQ(Live(Important), 1u);
    EXPECT_EQ(Live(Killable), 1u);
}

TEST_F(LimitsTest, APriorityMovedByAGameParameterDecidesTheNextContest)
{
    LoadBanks(255);
    ASSERT_NO_FATAL_FAILURE(PlayTwoAndLiftTheOlder(Steered));
    // The older voice now outranks the newer one: a third play lets the newer one go.
    Play(Steered, 8);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Live(Steered, 7), 1u);
    EXPECT_EQ(Live(Steered, 8), 1u);

    // Killed and freed voices leave the limiter: it keeps admitting and trimming.
    for (int i = 0; i < 4; ++i)
        Play(Steered, 8);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Live(Steered, 7), 1u);
    EXPECT_EQ(Live(Steered, 8), 1u);
}

TEST_F(LimitsTest, APriorityMovedByAGameParameterReordersTheVoiceLimiter)
{
    LoadBanks(2);
    ASSERT_NO_FATAL_FAILURE(PlayTwoAndLiftTheOlder(SteeredVirtual));
    ASSERT_EQ(SoundEngine::RegisterGameObj(9), SE_Success);
    Play(SteeredVirtual, 9);
    ASSERT_TRUE(Pump(1));
    // The limit pass takes the end of the limiter's order: of the two at priority 50, the older.
    EXPECT_EQ(VirtualRequests(7), 0u);
    EXPECT_EQ(VirtualRequests(8), 1u);
    EXPECT_EQ(VirtualRequests(9), 0u);
}

} // namespace LimitsTestCases
