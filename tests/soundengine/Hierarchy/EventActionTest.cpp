// Actions read from banks and run by posted events: the factory, delays, probability, game syncs
// and the end of a post when its voice goes.
#include "HierarchyTestSupport.h"

#include "Events/CSePlayingIdMgr.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"

namespace EventActionTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID SoundS = 0x200;
constexpr SeUniqueID EventE = 0x300;
constexpr SeUniqueID StateGroupG = 0x41;
constexpr SeUniqueID StateB = 0x42;
constexpr SeRtpcID Parameter = 0x61;

BankAction Play(SeUniqueID target, SeInt32 delayMs = 0)
{
    BankAction action;
    action.type = 0x0403;
    action.targetId = target;
    if (delayMs != 0)
        action.properties = {BankProperty::Int(14, delayMs)};
    return action;
}

BankProjectSettings Settings()
{
    BankProjectSettings settings;
    settings.stateGroups = {{StateGroupG, 0, {}}};
    settings.gameParameters = {{Parameter, 0.0f}};
    return settings;
}

// Init: the master bus, a state group and a game parameter. Game bank: sound S, event E =
// [play S after 10 ms, set state G to B, set the game parameter to 5 for all objects].
void WriteBanks(BankDescription& init, BankDescription& game)
{
    init.settings = Settings();
    init.items = {BankItems::Bus(MasterBus)};
    BankAction setState;
    setState.type = 0x1202;
    setState.groupId = StateGroupG;
    setState.stateId = StateB;
    BankAction setParameter;
    setParameter.type = 0x1302;
    setParameter.targetId = Parameter;
    setParameter.valueMeaning = 1;
    setParameter.base = 5.0f;
    BankNodeParams params;
    params.outputBusId = MasterBus;
    game.items = {BankItems::Sound(SoundS, BankItems::InBankSource(7, 0, 0), params),
        BankItems::Action(0x301, Play(SoundS, 10)), BankItems::Action(0x302, setState),
        BankItems::Action(0x303, setParameter), BankWriter::EventItem(EventE, {0x301, 0x302, 0x303})};
}
} // namespace

class EventActionTest : public HierarchyTest
{
protected:
    void LoadBanks()
    {
        BankDescription init, game;
        WriteBanks(init, game);
        ASSERT_EQ(Load("Init", init), SE_Success);
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }
};

TEST_F(EventActionTest, PostedEventPlaysItsSoundDelayedAndSetsItsGameSyncsInTheSameFrame)
{
    LoadBanks();
    const SePlayingID id = SoundEngine::PostEvent(EventE, 7);
    ASSERT_NE(id, SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(Locked([] { return g_pStateGroupMgr->GetState(StateGroupG); }), StateB);
    EXPECT_EQ(Locked([] { return g_pRTPCMgr->GetValue(Parameter, nullptr); }), 5.0f);
    EXPECT_TRUE(m_log.Commands().empty()) << "nothing is rendered before the next frame";
    ASSERT_TRUE(Pump(2));

    const std::vector<RecordedCommand> plays = m_log.Commands(SoundS);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].command, LEngine::SeLECommand_Play);
    EXPECT_EQ(plays[0].startOffset, 480u) << "10 ms at 48000 Hz";
    EXPECT_EQ(plays[0].instance->PlayingID(), id);
    EXPECT_EQ(LiveVoices(), 1u);
}

TEST_F(EventActionTest, DelaysCountSamplesAtTheOutputRate)
{
    Stop();
    Start(1);
    LoadBanks();
    SoundEngine::PostEvent(EventE, 7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    const std::vector<RecordedCommand> plays = m_log.Commands(SoundS);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].startOffset, 240u) << "10 ms at 24000 Hz";
}

TEST_F(EventActionTest, TypesWithoutAClassFailTheirBank)
{
    for (SeUInt16 type : {SeUInt16{0x0500}, SeUInt16{0x1500}, SeUInt16{0x1F00}})
    {
        SCOPED_TRACE(type);
        BankAction action;
        action.type = type;
        BankDescription bank;
        bank.items = {BankItems::Action(0x900, action)};
        EXPECT_EQ(Load("Bad" + std::to_string(type), bank), SE_Fail);
        EXPECT_EQ(Locked([] { return g_pIndex->Table(SeIndexType_Action).Count(); }), 0u);
    }
}

TEST_F(EventActionTest, ProbabilityZeroNeverPlaysAndAFullOneAlwaysDoes)
{
    BankDescription init, game;
    WriteBanks(init, game);
    BankAction never = Play(SoundS);
    never.properties = {BankProperty::Float(16, 0.0f)};
    BankAction always = Play(SoundS);
    always.properties = {BankProperty::Float(16, 100.0f)};
    game.items.push_back(BankItems::Action(0x311, never));
    game.items.push_back(BankItems::Action(0x312, always));
    game.items.push_back(BankWriter::EventItem(0x310, {0x311}));
    game.items.push_back(BankWriter::EventItem(0x313, {0x312}));
    ASSERT_EQ(Load("Init", init), SE_Success);
    ASSERT_EQ(Load("Game", game), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(1), SE_Success);
    for (int i = 0; i < 20; ++i)
    {
        SoundEngine::PostEvent(0x310u, 1);
        SoundEngine::PostEvent(0x313u, 1);
    }
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(m_log.Commands(SoundS).size(), 20u);
}

TEST_F(EventActionTest, DestroyingTheVoiceEndsTheEventWithOneCallback)
{
    LoadBanks();
    std::vector<SeUInt32> types;
    std::mutex mutex;
    struct Calls
    {
        std::vector<SeUInt32>* types;
        std::mutex* mutex;
    } calls{&types, &mutex};
    auto callback = [](SeUInt32 type, void* info)
    {
        auto* c = static_cast<Calls*>(static_cast<SeCallbackInfo*>(info)->cookie);
        std::lock_guard<std::mutex> guard(*c->mutex);
        c->types->push_back(type);
    };
    ASSERT_NE(SoundEngine::PostEvent(EventE, 7, SeCallback_EndOfEvent, callback, &calls), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(3));
    EXPECT_TRUE(types.empty()) << "the voice still plays";

    m_log.Script(SoundS, VoiceReport::Destroyed);
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(LiveVoices(), 0u);
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(types, std::vector<SeUInt32>{SeCallback_EndOfEvent});
}

TEST_F(EventActionTest, APlayOfANodeNoBankDefinesEndsItsEventDelayedOrNotWhicheverBankItNames)
{
    LoadBanks();
    const SeBankID missingBank = SoundEngine::GetIDFromString("Missing");
    for (SeBankID named : {SeBankID{0}, missingBank, SoundEngine::GetIDFromString("Game"), SeBankID{12345}})
    {
        SCOPED_TRACE(named);
        // The bank the actions name is loaded and does not define the node they play.
        BankAction plain = Play(0x999);
        plain.bankId = named;
        BankAction delayed = Play(0x999, 50);
        delayed.bankId = named;
        BankDescription missing;
        // An action is listed by one event only.
        missing.items = {BankItems::Action(0x321, plain), BankItems::Action(0x322, delayed),
            BankItems::Action(0x325, plain), BankItems::Action(0x326, delayed), BankWriter::EventItem(0x320, {0x321}),
            BankWriter::EventItem(0x323, {0x322}), BankWriter::EventItem(0x324, {0x325, 0x326})};
        ASSERT_EQ(Load("Missing", missing), SE_Success);
        for (SeUniqueID event : {SeUniqueID{0x320}, SeUniqueID{0x323}, SeUniqueID{0x324}})
        {
            SCOPED_TRACE(event);
            std::atomic<int> ended{0};
            auto callback = [](SeUInt32, void* info)
            { ++*static_cast<std::atomic<int>*>(static_cast<SeCallbackInfo*>(info)->cookie); };
            const SePlayingID id = SoundEngine::PostEvent(event, 7, SeCallback_EndOfEvent, callback, &ended);
            ASSERT_NE(id, SE_INVALID_PLAYING_ID);
            ASSERT_TRUE(Flush());
            // 50 ms are three frames of 1,024 samples at 48000 Hz.
            ASSERT_TRUE(Pump(4));
            EXPECT_EQ(ended.load(), 1);
            EXPECT_EQ(Locked([] { return g_pPlayingIdMgr->Count(); }), 0u);
        }
        ASSERT_EQ(SoundEngine::UnloadBank(missingBank), SE_Success);
    }
}

} // namespace EventActionTestCases
