// The music engine's tick, its top-level contexts and held state changes, and the fades of play
// contexts, all under the real audio thread: test contexts stand for what a played node builds and
// answer the state sync searches with a given delay.
#include "MusicTestSupport.h"

#include "Events/CSePlayingIdMgr.h"
#include "Music/Nodes/CSeMusicSegmentNode.h"
#include "Music/CSeMusicSequencer.h"
#include "Music/Contexts/CSeMusicSyncContext.h"
#include "Platform/SeClock.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/CSeTransitionMgr.h"

#include <deque>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUniqueID SegmentId = 0x500;
constexpr SeStateGroupID Group = 0x77;
constexpr SeStateID StateA = 0x1001;
constexpr SeStateID StateB = 0x1002;
constexpr SeStateID StateC = 0x1003;

// A context that plays nothing: it counts its frames, stops at the end of a stopping frame, and
// holds state changes for a delay the test gives, applying them when their time comes.
class TestContext final : public CSeMusicSyncContext
{
public:
    TestContext(CSeMusicNodeBase* node, CSeMusicSyncContext* parent) : CSeMusicSyncContext(parent), m_pNode(node)
    {
        m_pNode->AddRef();
    }
    ~TestContext() override { m_pNode->Release(); }

    void Process(SeInt64 time, SeUInt32 frames, const SeMusicCut&) override
    {
        ++processed;
        for (size_t i = 0; i < held.size();)
        {
            if (held[i].second < time + static_cast<SeInt64>(frames))
            {
                SePendingStateChange* change = held[i].first;
                held.erase(held.begin() + static_cast<long>(i));
                CSeMusicManager::Get()->ApplyPendingStateChange(change);
                continue;
            }
            ++i;
        }
        if (IsStopping())
            MarkStopped();
    }
    bool GetLookAheadBounds(SeInt64&, SeInt64&) const override { return false; }
    CSeMusicNodeBase* GetNode() const override { return m_pNode; }
    void StopAt(SeInt64) override { Stop(0); }
    SERESULT GetSegmentInfo(SeSegmentInfo& out) const override
    {
        out = info;
        return SE_Success;
    }
    SeInt64 FindStateSyncPoint(SeStateGroupID group, SeInt64 now, SeUInt32&, SeInt64& time) override
    {
        if (group != Group)
            return 0;
        time = now + delay;
        return delay;
    }
    SERESULT ScheduleStateChange(SePendingStateChange* change, SeUInt32, SeInt64 time) override
    {
        held.emplace_back(change, time);
        return SE_Success;
    }

    int processed = 0;
    SeInt64 delay = 0;
    SeSegmentInfo info;
    std::vector<std::pair<SePendingStateChange*, SeInt64>> held;

private:
    CSeMusicNodeBase* m_pNode;
};

// A child recording the fades that reach it, by frame.
class RecordingChild final : public ISeMusicChild
{
public:
    void Stop(SeUInt32) override { ++stops; }
    void Pause() override { ++pauses; }
    void Resume() override { ++resumes; }
    void ApplyFade(const void* identity, SeReal32 value) override
    {
        fades.push_back({CSeAudioClock::FrameCounter(), identity, value});
    }
    void AddRef() override {}
    void Release() override {}

    struct Fade
    {
        SeUInt32 frame;
        const void* identity;
        SeReal32 value;
    };
    std::vector<Fade> fades;
    int stops = 0, pauses = 0, resumes = 0;
};

void NoCallback(SeUInt32, void*)
{
}
} // namespace

class MusicContextTest : public MusicTest
{
protected:
    void SetUp() override
    {
        MusicTest::SetUp();
        ASSERT_EQ(LoadItems("Segment", {Segment(SegmentId, 4750.0, {500.0, 3000.0, 4500.0})}), SE_Success);
        m_node = Node<CSeMusicNodeBase>(SegmentId);
        Locked([] { return g_pStateGroupMgr->AddStateGroup(Group); });
    }
    void TearDown() override
    {
        // Every context the test made is stopped and let go before the engine goes.
        for (TestContext* context : m_contexts)
        {
            Locked(
                [&]
                {
                    for (ISeMusicChild* child = context->FirstChild(); child; child = context->FirstChild())
                        if (context->RemoveChild(child))
                            context->Release();
                    context->Release();
                });
        }
        Drop(m_node);
        MusicTest::TearDown();
    }

    // A top-level context playing the segment for the playing id: its Init result in result.
    TestContext* Play(SePlayingID playingId, SERESULT* result = nullptr, bool start = true)
    {
        return Locked(
            [&]
            {
                auto* context = SeNew<TestContext>(g_DefaultPoolId, m_node, nullptr);
                SeCustomParams params;
                params.playingId = playingId;
                const SERESULT init = context->Init(nullptr, params);
                if (result)
                    *result = init;
                if (start)
                    context->PlayWithFade({});
                m_contexts.push_back(context);
                return context;
            });
    }

    // A playing id that asks for the given callbacks, as a post would make it.
    static SePlayingID PlayingId(SeUInt32 flags)
    {
        return Locked(
            [flags]
            {
                SeCustomParams params;
                params.playingId = s_nextPlayingId++;
                EXPECT_EQ(g_pPlayingIdMgr->AddPlayingID(params, &NoCallback, nullptr, flags, 0x1234, 0), SE_Success);
                return params.playingId;
            });
    }

    static SeStateID State()
    {
        return Locked([] { return g_pStateGroupMgr->GetState(Group); });
    }

    // A child that outlives every context the test made.
    RecordingChild& Child() { return m_children.emplace_back(); }

    static inline SePlayingID s_nextPlayingId = 0x7000;
    CSeMusicNodeBase* m_node = nullptr;
    std::deque<RecordingChild> m_children;
    std::vector<TestContext*> m_contexts;
};

TEST_F(MusicContextTest, InitTwiceKeepsTheEngineAndItsOneTickPerFrame)
{
    SeMusicSettings settings{2.0f};
    ASSERT_EQ(MusicEngine::Init(&settings), SE_Success);
    EXPECT_EQ(CSeMusicManager::Get()->LookAheadRatio(), 1.0f);
    SeMusicSettings defaults{0.0f};
    MusicEngine::GetDefaultInitSettings(defaults);
    EXPECT_EQ(defaults.fStreamingLookAheadRatio, 1.0f);

    TestContext* context = Play(PlayingId(0));
    ASSERT_TRUE(Pump(3));
    EXPECT_EQ(Locked([&] { return context->processed; }), 3);
    EXPECT_EQ(Locked([&] { return context->Sequencer()->Clock(); }), 3u * 1024u);
}

TEST_F(MusicContextTest, AChangeMoreThanAFrameAheadIsHeldUntilItsPoint)
{
    TestContext* context = Play(PlayingId(0));
    Locked([&] { context->delay = 1024; });
    ASSERT_EQ(SoundEngine::SetState(Group, StateA), SE_Success);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(State(), StateA) << "a point within the frame: applied at once";

    Locked([&] { context->delay = 1025; });
    ASSERT_EQ(SoundEngine::SetState(Group, StateB), SE_Success);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(State(), StateA) << "held";
    EXPECT_NE(Locked([] { return CSeMusicManager::Get()->FirstPendingStateChange(); }), nullptr);
    ASSERT_TRUE(Pump(1));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(State(), StateA) << "the point lies in the second frame";
    ASSERT_TRUE(Pump(1));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(State(), StateB);
    EXPECT_EQ(Locked([] { return CSeMusicManager::Get()->FirstPendingStateChange(); }), nullptr);
}

TEST_F(MusicContextTest, TheNewerChangeOfAGroupCancelsTheOlder)
{
    TestContext* context = Play(PlayingId(0));
    Locked([&] { context->delay = 8000; });
    ASSERT_EQ(SoundEngine::SetState(Group, StateB), SE_Success);
    ASSERT_TRUE(Flush());
    Locked([&] { context->delay = 3000; });
    ASSERT_EQ(SoundEngine::SetState(Group, StateC), SE_Success);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(Pump(3));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(State(), StateC);
    ASSERT_TRUE(Pump(6));
    ASSERT_TRUE(Flush());
    EXPECT_EQ(State(), StateC) << "the older change, reached later, does nothing";
    EXPECT_EQ(Locked([] { return CSeMusicManager::Get()->FirstPendingStateChange(); }), nullptr);
}

TEST_F(MusicContextTest, EqualDelaysPickTheMostRecentlyAddedContextAndPausedOnesAreSkipped)
{
    TestContext* older = Play(PlayingId(0));
    TestContext* newer = Play(PlayingId(0));
    TestContext* paused = Play(PlayingId(0));
    Locked(
        [&]
        {
            older->delay = newer->delay = 3000;
            paused->delay = 2000;
            paused->PauseWithFade({});
        });
    ASSERT_TRUE(Pump(1));
    ASSERT_EQ(SoundEngine::SetState(Group, StateB), SE_Success);
    ASSERT_TRUE(Flush());
    Locked(
        [&]
        {
            EXPECT_TRUE(paused->IsPaused());
            EXPECT_TRUE(paused->held.empty());
            EXPECT_TRUE(older->held.empty());
            EXPECT_EQ(newer->held.size(), 1u);
        });
}

TEST_F(MusicContextTest, PlayingIdZeroIsListedWithoutEntryOrCallbackAndItsActivityIsTakenBack)
{
    SERESULT result = SE_Success;
    TestContext* context = Play(0, &result);
    EXPECT_EQ(result, SE_Fail);
    Locked(
        [&]
        {
            EXPECT_EQ(CSeMusicManager::Get()->FirstTopLevelContext(), context);
            EXPECT_EQ(context->CallbackFlags(), 0u);
            EXPECT_TRUE(m_node->IsActive());
        });
    EXPECT_EQ(CSeMusicManager::SegmentInfoTable().Count(), 0u);
    Locked([&] { context->Release(); });
    m_contexts.clear();
    Locked(
        [&]
        {
            EXPECT_EQ(CSeMusicManager::Get()->FirstTopLevelContext(), nullptr);
            EXPECT_FALSE(m_node->IsActive()) << "the activity counted for the refused context is gone";
        });
}

TEST_F(MusicContextTest, SegmentInfoIsReportedAndExtrapolatedOnlyWithALength)
{
    const SePlayingID id = PlayingId(SeCallback_EnableGetMusicPlayPosition);
    TestContext* context = Play(id);
    Locked([&] { context->info = SeSegmentInfo{-500, 500, 4000, 250, 0}; });
    SeSegmentInfo info;
    EXPECT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, false), SE_Success) << "listed, zeroed";
    EXPECT_EQ(info.activeDuration, 0);
    ASSERT_TRUE(Pump(1));
    ASSERT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, false), SE_Success);
    EXPECT_EQ(info.currentPosition, -500);
    EXPECT_EQ(info.preEntryDuration, 500);
    EXPECT_EQ(info.activeDuration, 4000);
    EXPECT_EQ(info.postExitDuration, 250);

    // Two milliseconds on, the extrapolated position has moved with them.
    const SeInt64 start = Clock::PerformanceCounter();
    ASSERT_TRUE(
        WaitFor([&] { return Clock::PerformanceCounter() - start > 2 * Clock::PerformanceFrequency() / 1000; }));
    ASSERT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, true), SE_Success);
    EXPECT_GE(info.currentPosition, -498);

    Locked([&] { context->info = SeSegmentInfo{123, 0, 0, 0, 0}; });
    ASSERT_TRUE(Pump(1));
    ASSERT_TRUE(
        WaitFor([&] { return Clock::PerformanceCounter() - start > 4 * Clock::PerformanceFrequency() / 1000; }));
    ASSERT_EQ(MusicEngine::GetPlayingSegmentInfo(id, info, true), SE_Success);
    EXPECT_EQ(info.currentPosition, 123) << "no length: the stored position";
    EXPECT_EQ(MusicEngine::GetPlayingSegmentInfo(id + 1000, info, true), SE_Fail);
}

TEST_F(MusicContextTest, TermReturnsWhileNoFrameLetsTheContextsGo)
{
    TestContext* context = Play(PlayingId(0));
    MusicEngine::Term();
    Locked(
        [&]
        {
            EXPECT_TRUE(context->IsStopped()) << "Term stopped the context at once, without a frame";
            EXPECT_NE(CSeMusicManager::Get(), nullptr) << "kept for its last context";
        });
    ASSERT_TRUE(Pump(1));
    Locked([&] { EXPECT_TRUE(context->IsStopped()); });
    Locked([&] { context->Release(); });
    m_contexts.clear();
    EXPECT_EQ(Locked([] { return CSeMusicManager::Get(); }), nullptr) << "gone with its last context";
}

TEST_F(MusicContextTest, APlayFadeWithAnOffsetStartsWholeFramesLate)
{
    RecordingChild& early = Child();
    RecordingChild& late = Child();
    TestContext* first = Play(PlayingId(0), nullptr, false);
    TestContext* second = Play(PlayingId(0), nullptr, false);
    Locked(
        [&]
        {
            first->AddChild(&early);
            second->AddChild(&late);
            first->PlayWithFade({200, SeCurveInterpolation_Linear, 0});
            second->PlayWithFade({200, SeCurveInterpolation_Linear, 2048});
        });
    ASSERT_TRUE(Pump(6));
    auto firstRise = [](const RecordingChild& child, const void* identity)
    {
        for (const RecordingChild::Fade& fade : child.fades)
            if (fade.identity == identity && fade.value > 0.0f)
                return fade.frame;
        return 0u;
    };
    Locked(
        [&]
        {
            const SeUInt32 a = firstRise(early, first->PlayStopFadeIdentity());
            const SeUInt32 b = firstRise(late, second->PlayStopFadeIdentity());
            ASSERT_NE(a, 0u);
            EXPECT_EQ(b, a + 2);
        });
}

TEST_F(MusicContextTest, AStopDuringAFadeInTurnsThatFadeBack)
{
    RecordingChild& child = Child();
    TestContext* context = Play(PlayingId(0), nullptr, false);
    const SeUInt32 before = Locked([] { return g_pTransitionMgr->Count(SeTransitionArray_Fade); });
    Locked(
        [&]
        {
            context->AddChild(&child);
            context->PlayWithFade({500, SeCurveInterpolation_Linear, 0});
        });
    ASSERT_TRUE(Pump(4));
    Locked(
        [&]
        {
            context->StopWithFade({500, SeCurveInterpolation_Linear, 0}, SE_NO_STOP_OFFSET);
            EXPECT_EQ(g_pTransitionMgr->Count(SeTransitionArray_Fade), before + 1) << "one transition only";
            EXPECT_TRUE(context->IsPlaying());
        });
    const SeReal32 peak = Locked([&] { return context->PlayStopFadeValue(); });
    EXPECT_GT(peak, 0.0f);
    EXPECT_LT(peak, 1.0f);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            Pump(1);
            return Locked([&] { return context->IsStopped(); });
        }));
    Locked(
        [&]
        {
            EXPECT_EQ(context->PlayStopFadeValue(), 0.0f);
            EXPECT_EQ(child.stops, 1);
        });
}

TEST_F(MusicContextTest, PausesCountAndAStopWhilePausedIsImmediate)
{
    TestContext* context = Play(PlayingId(0));
    Locked(
        [&]
        {
            context->PauseWithFade({});
            context->PauseWithFade({});
        });
    ASSERT_TRUE(Pump(2));
    Locked(
        [&]
        {
            EXPECT_TRUE(context->IsPaused());
            context->ResumeWithFade({}, false);
            EXPECT_TRUE(context->IsPaused()) << "one resume for two pauses";
            EXPECT_EQ(context->PauseCount(), 1u);
            context->ResumeWithFade({}, true);
            EXPECT_FALSE(context->IsPaused());
            EXPECT_EQ(context->PauseFadeValue(), 1.0f);
            context->PauseWithFade({});
        });
    ASSERT_TRUE(Pump(2));
    Locked(
        [&]
        {
            ASSERT_TRUE(context->IsPaused());
            context->StopWithFade({1000, SeCurveInterpolation_Linear, 0}, SE_NO_STOP_OFFSET);
            EXPECT_TRUE(context->IsStopped()) << "at once, without a fade";
        });
}

namespace
{
// Takes the values of the transitions that fill the manager.
class IdleUser final : public CSeTransitionUser
{
public:
    void TransUpdateValue(SeUInt32, SeReal32, bool) override {}
};
} // namespace

TEST_F(MusicContextTest, AFadeThatCannotBeMadeTakesItsEndValueAtOnce)
{
    static IdleUser idle;
    TestContext* context = Play(PlayingId(0), nullptr, false);
    Locked(
        [&]
        {
            // Transitions made in one frame have not progressed: none can make room for another.
            std::vector<CSeValueTransition*> fillers;
            const SeTransitionParameters parameters{&idle, 0x10, 0.0f, 1.0f, 1000, 4, false, false};
            while (CSeValueTransition* transition = g_pTransitionMgr->AddTransition(parameters, true))
                fillers.push_back(transition);
            ASSERT_EQ(fillers.size(), g_pTransitionMgr->MaxTransitions());

            context->PlayWithFade({500, SeCurveInterpolation_Linear, 0});
            EXPECT_TRUE(context->IsPlaying());
            EXPECT_EQ(context->PlayStopFadeValue(), 1.0f);
            EXPECT_FALSE(context->HasPlayStopTransition());
            context->StopWithFade({500, SeCurveInterpolation_Linear, 0}, SE_NO_STOP_OFFSET);
            EXPECT_EQ(context->PlayStopFadeValue(), 0.0f);
            EXPECT_TRUE(context->IsStopping()) << "the stop the fade's end makes";
            context->PauseWithFade({500, SeCurveInterpolation_Linear, 0});
            EXPECT_TRUE(context->IsPaused());
            EXPECT_EQ(context->PauseFadeValue(), 0.0f);
            for (CSeValueTransition* transition : fillers)
                g_pTransitionMgr->RemoveTransitionUser(transition, &idle);
        });
    ASSERT_TRUE(Pump(1));
    EXPECT_EQ(Locked([] { return g_pTransitionMgr->Count(SeTransitionArray_Fade); }), 0u);
}
