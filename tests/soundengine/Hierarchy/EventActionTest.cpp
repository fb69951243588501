// Actions read from banks and run by posted events: the factory, delays, probability, game syncs
// and the end of a post when its voice goes.
#include "HierarchyTestSupport.h"

#include "Events/CSePlayingIdMgr.h"
#include "Hierarchy/CSeEventAction.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"

#include <algorithm>
#include <atomic>
#include <limits>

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

BankAction Play(SeUniqueID target, SeReal32 delayMs = 0.0f)
{
    BankAction action;
    action.type = 0x0403;
    action.targetId = target;
    if (delayMs != 0.0f)
        action.properties = {BankProperty::Float(14, delayMs)};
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

// Banks hold an action's delay, the delay's range and its transition time as f32 milliseconds; the
// delay waits in samples at the output rate. What no count can hold waits as long as one can, never
// wrapping round to a short or a negative wait.
TEST_F(EventActionTest, DelaysAndTransitionTimesAreFloatMillisecondsInBanks)
{
    constexpr SeInt32 Longest = std::numeric_limits<SeInt32>::max();
    const SeReal32 nan = std::numeric_limits<SeReal32>::quiet_NaN();
    struct Case
    {
        const char* what;
        SeUInt32 rateSelector; // 0: 48000 Hz, 1: 24000 Hz
        std::vector<BankProperty> properties;
        std::vector<BankRange> ranges;
        SeInt32 fewestSamples, mostSamples; // the bounds of GetDelay's answers
        SeTimeMs transitionMs;
        bool endsWithinFourFrames;
    };
    const Case cases[] = {
        {"a delay of 50 ms", 0, {BankProperty::Float(14, 50.0f)}, {}, 2400, 2400, 0, true},
        {"a delay of 10 ms", 0, {BankProperty::Float(14, 10.0f)}, {}, 480, 480, 0, true},
        {"a delay of 10 ms at 24000 Hz", 1, {BankProperty::Float(14, 10.0f)}, {}, 240, 240, 0, true},
        {"a delay of 10.5 ms", 0, {BankProperty::Float(14, 10.5f)}, {}, 504, 504, 0, true},
        {"a delay of 10 ms give or take 5", 0, {BankProperty::Float(14, 10.0f)}, {BankRange::Float(14, -5.0f, 5.0f)},
            240, 720, 0, true},
        {"a transition of 210 ms", 0, {BankProperty::Float(15, 210.0f)}, {}, 0, 0, 210, true},
        {"a delay and a transition that are not numbers", 0,
            {BankProperty::Float(14, nan), BankProperty::Float(15, nan)}, {}, 0, 0, 0, true},
        {"a delay far below zero", 0, {BankProperty::Float(14, -1e9f)}, {}, 0, 0, 0, true},
        {"a transition past any count of milliseconds", 0, {BankProperty::Float(15, 1e12f)}, {}, 0, 0, Longest, true},
        {"a delay past any count of samples", 0, {BankProperty::Float(14, 1e9f)}, {}, Longest, Longest, 0, false},
        {"a delay and a range that only together pass it", 0, {BankProperty::Float(14, 4e7f)},
            {BankRange::Float(14, 4e7f, 4e7f)}, Longest, Longest, 0, false},
    };
    // Outlives the cases: an event still waiting is ended by the next Stop, whose callback counts
    // then.
    std::atomic<int> ended{0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stop();
        Start(c.rateSelector);
        LoadBanks();
        ended = 0;
        BankAction play = Play(0x999); // no bank defines the node
        play.properties = c.properties;
        play.ranges = c.ranges;
        BankDescription bank;
        bank.items = {BankItems::Action(0x331, play), BankWriter::EventItem(0x330, {0x331})};
        ASSERT_EQ(Load("Times", bank), SE_Success);

        Locked(
            [&c]
            {
                auto* action = static_cast<CSeEventAction*>(g_pIndex->Table(SeIndexType_Action).GetPtrAndAddRef(0x331));
                ASSERT_NE(action, nullptr);
                SeInt32 fewest = Longest, most = 0;
                for (int i = 0; i < 400; ++i)
                {
                    fewest = std::min(fewest, action->GetDelay());
                    most = std::max(most, action->GetDelay());
                }
                EXPECT_GE(fewest, c.fewestSamples);
                EXPECT_LE(most, c.mostSamples);
                EXPECT_GE(most - fewest, (c.mostSamples - c.fewestSamples) * 3 / 4) << "the draws span the range";
                EXPECT_EQ(action->GetTransitionTime(), c.transitionMs);
                action->Release();
            });

        auto callback = [](SeUInt32, void* info)
        { ++*static_cast<std::atomic<int>*>(static_cast<SeCallbackInfo*>(info)->cookie); };
        ASSERT_NE(SoundEngine::PostEvent(0x330u, 7, SeCallback_EndOfEvent, callback, &ended), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
        ASSERT_TRUE(Pump(1));
        if (c.fewestSamples >= 2 * 1024)
        {
            EXPECT_EQ(ended.load(), 0) << "the action waits its delay";
        }
        ASSERT_TRUE(Pump(3));
        EXPECT_EQ(ended.load(), c.endsWithinFourFrames ? 1 : 0);
        EXPECT_EQ(Locked([] { return g_pPlayingIdMgr->Count(); }), c.endsWithinFourFrames ? 0u : 1u);
    }
    Stop();
}

} // namespace EventActionTestCases
