// The 3D path of a continuous chain: items that share a positioning walked continuously go on
// along the path the item before left, from where it was; a positioning walked once per play, or
// an item with its own, starts a path of its own.
#include "RandomSequenceTestSupport.h"

#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Objects/CSePathMgr.h"

#include <atomic>

using namespace SE;
using namespace SE::Tools;

namespace
{
// From 10 m ahead to 10 m to the right: half a metre per 21 ms frame.
BankPositioning Path(SeUInt32 mode)
{
    BankPositioning positioning;
    positioning.overridesParent = true;
    positioning.is3D = true;
    positioning.kind = 2;
    positioning.spatialize = true;
    positioning.pathMode = mode;
    positioning.transitionMs = 0;
    positioning.vertices = {{0, 0, 10, 420}, {10, 0, 0, 0}};
    positioning.items = {{0, 2, 0.0f, 0.0f}};
    return positioning;
}

constexpr SeUInt32 StepPath = 0;
constexpr SeUInt32 ContinuousPath = 2;

class ContinuedPathTest : public RandomSequenceFixture
{
protected:
    // A continuous sequence of two sounds under a positioning of the path mode; the second sound
    // has one of its own when secondOwn.
    void LoadChain(SeUInt32 mode, bool secondOwn)
    {
        BankRandomSequence settings;
        settings.playMode = 1;
        settings.continuous = true;
        BankDescription game;
        for (SeUInt32 i = 1; i <= 2; ++i)
        {
            BankNodeParams sound;
            sound.parentId = Container;
            if (i == 2 && secondOwn)
                sound.positioning = Path(ContinuousPath);
            game.items.push_back(BankItems::Sound(Base + i, BankItems::InBankSource(i, 0), sound));
            settings.children.push_back(Base + i);
            settings.playlist.push_back({Base + i, 50000u});
        }
        BankNodeParams container;
        container.outputBusId = MasterBus;
        container.positioning = Path(mode);
        game.items.push_back(BankItems::RandomSequence(Container, settings, container));
        AddEvent(game, Event, 0x301, 0x0403, Container);
        ASSERT_EQ(Load("Game", game), SE_Success);
    }

    void Post()
    {
        m_ended = false;
        auto callback = [](SeUInt32, void* info)
        { static_cast<std::atomic<bool>*>(static_cast<SeCallbackInfo*>(info)->cookie)->store(true); };
        ASSERT_NE(SoundEngine::PostEvent(Event, 7, SeCallback_EndOfEvent, callback, &m_ended), SE_INVALID_PLAYING_ID);
        ASSERT_TRUE(Flush());
    }

    struct Live
    {
        SeUniqueID sound = 0;
        CSePositionPath* path = nullptr;
        SeReal32 x = 0.0f;
    };
    static Live Current()
    {
        return Locked(
            []
            {
                Live live;
                if (CSePlaybackInstance* instance = CSeVoiceManager::FirstLive())
                    live = {instance->Sound()->ID(), instance->Path(), instance->PathPosition().x};
                return live;
            });
    }
    static SeUInt32 Paths()
    {
        return Locked([] { return g_pPathMgr->Count(); });
    }
    static SeUInt32 PoolUsed()
    {
        MemoryMgr::PoolStats stats{};
        EXPECT_EQ(MemoryMgr::GetPoolStats(g_DefaultPoolId, stats), SE_Success);
        return stats.uUsed;
    }

    // Plays the chain: the first item ends after six frames, the second after two. The last
    // frame of the first item and the first of the second.
    std::pair<Live, Live> RunChain()
    {
        Post();
        EXPECT_TRUE(Pump(2));
        m_log.Script(Base + 1, VoiceReport::Destroyed, Frame() + 6);
        Live first = Current();
        Live second;
        for (SeUInt32 frame = 0; frame < 40 && !m_ended; ++frame)
        {
            const Live now = Current();
            if (now.sound == Base + 1)
                first = now;
            if (now.sound == Base + 2 && second.sound == 0)
            {
                second = now;
                EXPECT_EQ(Paths(), 1u) << "the first item's path outlived it";
                m_log.Script(Base + 2, VoiceReport::Destroyed, Frame() + 2);
            }
            EXPECT_TRUE(Pump(1));
        }
        EXPECT_TRUE(m_ended) << "the chain never ended";
        EXPECT_EQ(Paths(), 0u);
        return {first, second};
    }

    std::atomic<bool> m_ended{false};
};
} // namespace

TEST_F(ContinuedPathTest, TheNextItemGoesOnAlongThePathOnlyWhenItSharesAContinuousPositioning)
{
    struct Case
    {
        const char* what;
        SeUInt32 mode;
        bool secondOwn;
        bool continued;
    };
    const Case cases[] = {
        {"shared, continuous", ContinuousPath, false, true},
        {"shared, a path at every play", StepPath, false, false},
        {"the second item's own", ContinuousPath, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stop();
        SetUp();
        LoadChain(c.mode, c.secondOwn);
        const auto [first, second] = RunChain();
        ASSERT_EQ(first.sound, Base + 1);
        ASSERT_EQ(second.sound, Base + 2);
        ASSERT_NE(first.path, nullptr);
        ASSERT_NE(second.path, nullptr);
        // Several frames on the way when the first item ends.
        EXPECT_GT(first.x, 2.0f);
        if (c.continued)
        {
            EXPECT_EQ(second.path, first.path);
            // No jump at the hand-over: on from where the first item was, at most a few frames on.
            EXPECT_GE(second.x, first.x);
            EXPECT_LE(second.x, first.x + 2.0f);
        }
        else
        {
            // A path of its own starts at its first vertex.
            EXPECT_LT(second.x, 1.0f);
        }
    }
}

TEST_F(ContinuedPathTest, AContinuedPathGoesWithTheChainAndLeavesNothingBehind)
{
    LoadChain(ContinuousPath, false);
    // The first run makes what stays for the game object (the playlist's iteration state).
    RunChain();
    ASSERT_TRUE(Pump(2));
    const SeUInt32 baseline = Locked([this] { return PoolUsed(); });
    RunChain();
    ASSERT_TRUE(Pump(2));
    EXPECT_EQ(Paths(), 0u);
    EXPECT_EQ(Locked([this] { return PoolUsed(); }), baseline);
}

TEST_F(ContinuedPathTest, StoppingTheChainDropsItsPath)
{
    LoadChain(ContinuousPath, false);
    Post();
    ASSERT_TRUE(Pump(2));
    ASSERT_EQ(Paths(), 1u);
    // A stopped item hands nothing on: the path goes with it.
    SoundEngine::StopAll(7);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(4));
    EXPECT_EQ(Locked([] { return CSeVoiceManager::LiveCount(); }), 0u);
    EXPECT_EQ(Paths(), 0u);
}
