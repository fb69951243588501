// Play, stop, pause, resume and seek through actions: fades, pause counts, the commands the voice
// gets, and the voice notifications deferred to the end of the frame.
#include "HierarchyTestSupport.h"

namespace TransportTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID SoundS = 0x200;

BankAction On(SeUInt16 type, SeReal32 transitionMs = 0.0f)
{
    BankAction action;
    action.type = type;
    action.targetId = SoundS;
    if (transitionMs != 0.0f)
        action.properties = {BankProperty::Float(15, transitionMs)};
    return action;
}

enum : SeUniqueID
{
    FadeIn = 0x310,
    FadeOut = 0x311,
    Pause = 0x312,
    Resume = 0x313,
    Seek = 0x314,
    PlayThenStop = 0x315,
    Play = 0x316,
};
} // namespace

class TransportTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        BankNodeParams sound;
        sound.outputBusId = MasterBus;
        BankAction seek = On(0x1E03);
        seek.min = 100.4f;
        seek.max = 100.4f;
        BankDescription game;
        game.items = {BankItems::Sound(SoundS, BankItems::InBankSource(1, 0), sound),
            BankItems::Action(0x401, On(0x0403, 1000)), BankItems::Action(0x402, On(0x0103, 500)),
            BankItems::Action(0x403, On(0x0203)), BankItems::Action(0x404, On(0x0303)), BankItems::Action(0x405, seek),
            BankItems::Action(0x406, On(0x0403)), BankItems::Action(0x407, On(0x0103)),
            BankItems::Action(0x408, On(0x0403)), BankWriter::EventItem(FadeIn, {0x401}),
            BankWriter::EventItem(FadeOut, {0x402}), BankWriter::EventItem(Pause, {0x403}),
            BankWriter::EventItem(Resume, {0x404}), BankWriter::EventItem(Seek, {0x405}),
            BankWriter::EventItem(PlayThenStop, {0x406, 0x407}), BankWriter::EventItem(Play, {0x408})};
        ASSERT_EQ(Load("Game", game), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    void Post(SeUniqueID event)
    {
        ASSERT_NE(SoundEngine::PostEvent(event, 7), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
    }

    std::vector<SeUInt32> CommandsOfS()
    {
        std::vector<SeUInt32> out;
        for (const RecordedCommand& command : m_log.Commands(SoundS))
            out.push_back(command.command);
        return out;
    }
};

TEST_F(TransportTest, AStopDuringAFadeInFadesOutFromWhereTheFadeInWas)
{
    Post(FadeIn);
    ASSERT_TRUE(Pump(24)); // 1 s is 48 frames: half way
    const SeReal32 atStop = m_log.Frames(SoundS).back().gain;
    EXPECT_NEAR(atStop, 0.5f, 0.02f);
    m_log.Clear();
    Post(FadeOut);
    ASSERT_TRUE(Pump(26));
    const std::vector<RecordedVoiceFrame> frames = m_log.Frames(SoundS);
    ASSERT_GE(frames.size(), 24u);
    EXPECT_LT(frames[0].gain, atStop);
    EXPECT_NEAR(frames[0].gain, atStop * 23.0f / 24.0f, 0.02f) << "500 ms is 24 frames from the current level";
    EXPECT_GT(frames[22].gain, 0.0f);
    EXPECT_EQ(frames[23].gain, 0.0f);
    EXPECT_EQ(LiveVoices(), 0u) << "the voice stops once silent";
}

TEST_F(TransportTest, TwoPausesNeedTwoResumes)
{
    Post(Play);
    ASSERT_TRUE(Pump(1));
    Post(Pause);
    Post(Pause);
    ASSERT_TRUE(Pump(1));
    Post(Resume);
    ASSERT_TRUE(Pump(1));
    EXPECT_TRUE(m_log.Frames(SoundS).back().paused);
    EXPECT_EQ(m_log.Frames(SoundS).back().gain, 0.0f);
    Post(Resume);
    ASSERT_TRUE(Pump(1));
    EXPECT_FALSE(m_log.Frames(SoundS).back().paused);
    EXPECT_EQ(m_log.Frames(SoundS).back().gain, 1.0f);
}

TEST_F(TransportTest, ASeekActionWithAFixedRangeSeeksToWholeMilliseconds)
{
    Post(Play);
    ASSERT_TRUE(Pump(1));
    Post(Seek);
    ASSERT_TRUE(Pump(1));
    const std::vector<RecordedCommand> commands = m_log.Commands(SoundS);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].command, LEngine::SeLECommand_Seek);
    EXPECT_EQ(commands[1].value, 4800.0f) << "100 ms at 48000 Hz";
}

TEST_F(TransportTest, AStopBeforeTheVoiceStartsDropsThePlay)
{
    std::atomic<int> ends{0};
    auto callback = [](SeUInt32, void* info)
    { ++*static_cast<std::atomic<int>*>(static_cast<SeCallbackInfo*>(info)->cookie); };
    ASSERT_NE(SoundEngine::PostEvent(PlayThenStop, 7, SeCallback_EndOfEvent, callback, &ends), SE_INVALID_PLAYING_ID);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_TRUE(CommandsOfS().empty()) << "no voice was ever made";
    EXPECT_EQ(LiveVoices(), 0u);
    EXPECT_EQ(ends.load(), 1);
}

TEST_F(TransportTest, NotificationsBeyondTheBlockUseSingleAllocationsThatAreFreed)
{
    const SeUInt32 before = Locked([] { return CSeVoiceManager::OverflowAllocations(); });
    for (int i = 0; i < 70; ++i)
        SoundEngine::PostEvent(Play, 7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1)); // 70 voices report their start in one frame
    EXPECT_EQ(LiveVoices(), 70u);
    EXPECT_EQ(Locked([] { return CSeVoiceManager::OverflowAllocations(); }) - before, 6u);
    EXPECT_EQ(Locked([] { return CSeVoiceManager::OverflowOutstanding(); }), 0u);
}

TEST_F(TransportTest, VoicesEndingWhileMemoryIsShortAreStillCarriedBackToTheirInstances)
{
    for (int i = 0; i < 70; ++i)
        SoundEngine::PostEvent(Play, 7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(1));
    ASSERT_EQ(LiveVoices(), 70u);
    ASSERT_EQ(SoundEngine::StopAll(), SE_Success);
    ASSERT_TRUE(Flush());
    // The 70 voices go in the next frame: 64 notifications find a block entry, the others no memory.
    std::vector<void*> taken = Locked(
        []
        {
            std::vector<void*> blocks;
            while (void* block = MemoryMgr::Malloc(g_DefaultPoolId, 16))
                blocks.push_back(block);
            return blocks;
        });
    const bool pumped = Pump(1);
    Locked(
        [&]
        {
            for (void* block : taken)
                MemoryMgr::Free(g_DefaultPoolId, block);
            return 0;
        });
    ASSERT_TRUE(pumped);
    EXPECT_EQ(LiveVoices(), 0u) << "every instance learnt that its voice is gone";
    EXPECT_EQ(Locked([] { return CSeVoiceManager::OverflowOutstanding(); }), 0u);
}

} // namespace TransportTestCases
