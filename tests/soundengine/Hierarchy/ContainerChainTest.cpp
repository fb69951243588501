// Switch and layer containers as items of a continuous sequence: the chain moves on after the
// last of their children ends, at once when none plays, and never through a switch that keeps
// its plays.
#include "HierarchyTestSupport.h"

#include <atomic>
#include <map>

namespace ContainerChainTestCases
{

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID MasterBus = 0x100;
constexpr SeUniqueID S1 = 0x201;
constexpr SeUniqueID S2 = 0x202;
constexpr SeUniqueID S3 = 0x203;
constexpr SeUniqueID Next = 0x204;
constexpr SeUniqueID Sequence = 0x400;
constexpr SeUniqueID Item = 0x410;
constexpr SeUniqueID PlayEvent = 0x310;
constexpr SeUInt32 GroupG = 0x50;

class ContainerChainTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        BankDescription init;
        init.items = {BankItems::Bus(MasterBus)};
        ASSERT_EQ(Load("Init", init), SE_Success);
        ASSERT_EQ(SoundEngine::RegisterGameObj(7), SE_Success);
    }

    // A continuous sequence of the item (a container of the given children) and then Next.
    SERESULT LoadChain(const std::vector<SeUniqueID>& children, bool layer, bool continuousSwitch = false)
    {
        BankDescription game;
        BankNodeParams underItem;
        underItem.parentId = Item;
        for (SeUniqueID id : children)
            game.items.push_back(BankItems::Sound(id, BankItems::InBankSource(id, 0), underItem));
        BankNodeParams underSequence;
        underSequence.parentId = Sequence;
        game.items.push_back(BankItems::Sound(Next, BankItems::InBankSource(Next, 0), underSequence));
        if (layer)
        {
            game.items.push_back(BankItems::LayerContainer(Item, children, {}, underSequence));
        }
        else
        {
            BankSwitchContainer settings;
            settings.groupId = GroupG;
            settings.continuous = continuousSwitch;
            settings.children = children;
            settings.switches = {{1, children}, {2, {}}};
            game.items.push_back(BankItems::SwitchContainer(Item, settings, underSequence));
        }
        BankRandomSequence sequence;
        sequence.playMode = 1;
        sequence.continuous = true;
        sequence.children = {Item, Next};
        sequence.playlist = {{Item, 50000}, {Next, 50000}};
        BankNodeParams top;
        top.outputBusId = MasterBus;
        game.items.push_back(BankItems::RandomSequence(Sequence, sequence, top));
        BankAction play;
        play.type = 0x0403;
        play.targetId = Sequence;
        game.items.push_back(BankItems::Action(0x301, play));
        game.items.push_back(BankWriter::EventItem(PlayEvent, {0x301}));
        return Load("Game", game);
    }

    // Posts the chain; each sound's voice ends the given number of frames after it starts. The
    // frame each sound started in, relative to the post (-1: never), within the frames given.
    std::map<SeUniqueID, int> Run(const std::map<SeUniqueID, SeUInt32>& lifetimes, SeUInt32 frames = 30)
    {
        m_log.Clear();
        m_ended = false;
        auto callback = [](SeUInt32, void* info)
        { static_cast<std::atomic<bool>*>(static_cast<SeCallbackInfo*>(info)->cookie)->store(true); };
        EXPECT_NE(
            SoundEngine::PostEvent(PlayEvent, 7, SeCallback_EndOfEvent, callback, &m_ended), SE_INVALID_PLAYING_ID);
        EXPECT_TRUE(Flush());
        const SeUInt32 start = Frame();
        std::map<SeUniqueID, int> started;
        size_t seen = 0;
        for (SeUInt32 frame = 0; frame < frames; ++frame)
        {
            EXPECT_TRUE(Pump(1));
            const std::vector<RecordedCommand> commands = m_log.Commands();
            for (; seen < commands.size(); ++seen)
            {
                if (commands[seen].command != LEngine::SeLECommand_Play)
                    continue;
                const SeUniqueID sound = commands[seen].sound;
                started.emplace(sound, static_cast<int>(commands[seen].frame - start));
                const auto lifetime = lifetimes.find(sound);
                m_log.Script(
                    sound, VoiceReport::Destroyed, Frame() + (lifetime == lifetimes.end() ? 1 : lifetime->second));
            }
        }
        return started;
    }

    std::atomic<bool> m_ended{false};
};
} // namespace

TEST_F(ContainerChainTest, ALayerHandsTheChainOnAfterItsLastChildEnds)
{
    ASSERT_EQ(LoadChain({S1, S2, S3}, true), SE_Success);
    const std::map<SeUniqueID, int> started = Run({{S1, 2}, {S2, 8}, {S3, 4}});
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started.at(S1), started.at(S2));
    EXPECT_EQ(started.at(S1), started.at(S3));
    EXPECT_GE(started.at(Next), started.at(S2) + 8) << "after the longest child, not the first to end";
    EXPECT_LE(started.at(Next), started.at(S2) + 10);
    EXPECT_TRUE(m_ended);
}

TEST_F(ContainerChainTest, OneChildOrNoneMovesTheChainOnAsAPlainItemWould)
{
    struct Case
    {
        const char* what;
        bool layer;
        SeUInt32 switchValue;
        std::vector<SeUniqueID> children;
        int nextAfter; // frames after the post at the least
    };
    const Case cases[] = {
        {"a layer of one child passes the chain to it", true, 0, {S1}, 6},
        {"a switch playing one child passes the chain to it", false, 1, {S1}, 6},
        {"a switch listing two plays only the first as the chain's item", false, 1, {S1, S2}, 6},
        // Without a child the chain goes on through a play-and-continue action 10240 samples on.
        {"a switch whose value lists nothing moves on without it", false, 2, {S1}, 9},
    };
    for (const Case& c : cases)
    {
        Stop();
        SetUp();
        ASSERT_EQ(LoadChain(c.children, c.layer), SE_Success) << c.what;
        ASSERT_EQ(SoundEngine::SetSwitch(GroupG, c.switchValue, 7), SE_Success);
        const std::map<SeUniqueID, int> started = Run({{S1, 6}});
        ASSERT_EQ(started.count(Next), 1u) << c.what;
        EXPECT_EQ(started.count(S2), 0u) << c.what;
        EXPECT_GE(started.at(Next), c.nextAfter) << c.what;
        EXPECT_LE(started.at(Next), c.nextAfter + 2) << c.what;
        EXPECT_TRUE(m_ended) << c.what;
    }
}

TEST_F(ContainerChainTest, ASwitchThatKeepsItsPlaysNeverHandsTheChainOn)
{
    ASSERT_EQ(LoadChain({S1, S2}, false, true), SE_Success);
    ASSERT_EQ(SoundEngine::SetSwitch(GroupG, 1, 7), SE_Success);
    const std::map<SeUniqueID, int> started = Run({{S1, 2}, {S2, 2}}, 20);
    EXPECT_EQ(started.count(S1), 1u);
    EXPECT_EQ(started.count(S2), 0u) << "one child is the chain's item";
    EXPECT_EQ(started.count(Next), 0u);
    EXPECT_FALSE(m_ended) << "the kept play holds the event";
    SoundEngine::StopAll();
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(2));
    EXPECT_TRUE(m_ended);
}

} // namespace ContainerChainTestCases
