#include "EventTestSupport.h"

#include "Events/SeExternalSourceArray.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace SE;

namespace
{
constexpr SeUInt16 PlayOnObject = SeActionType_Play; // 0x0403: needs the posting object
constexpr SeUInt16 PlayOnAll = 0x0402;
constexpr SeUInt16 ResumeOnAll = 0x0302;
} // namespace

TEST_F(EventEngineTest, PostedEventWithoutActionsEndsOnTheAudioThreadAfterRenderAudio)
{
    MakeEvent(100, {});
    int cookie = 0;
    const SePlayingID first =
        SoundEngine::PostEvent(100u, 7, SeCallback_EndOfEvent, CallbackRecorder::Callback, &cookie);
    ASSERT_GE(first, 1u);
    EXPECT_EQ(LivePlayingIds(), 1u);

    // Frames pass; without RenderAudio the post is not executed.
    ASSERT_TRUE(FrameWatch::WaitFrames(3));
    EXPECT_TRUE(CallbackRecorder::Calls().empty());

    ASSERT_TRUE(Flush());
    ASSERT_TRUE(CallbackRecorder::WaitForCount(1));
    ASSERT_TRUE(FrameWatch::WaitFrames(2));
    const std::vector<CallbackCall> calls = CallbackRecorder::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, SeCallback_EndOfEvent);
    EXPECT_EQ(calls[0].cookie, &cookie);
    EXPECT_EQ(calls[0].gameObj, 7u);
    EXPECT_EQ(calls[0].playingId, first);
    EXPECT_EQ(calls[0].eventId, 100u);
    EXPECT_EQ(calls[0].threadId, CSeAudioClock::AudioThreadId());
    EXPECT_EQ(LivePlayingIds(), 0u);

    // Playing ids only grow.
    EXPECT_GT(SoundEngine::PostEvent(100u, 7), first);
}

TEST_F(EventEngineTest, PostsThatCannotBeMadeReturnZeroAndQueueNothing)
{
    MakeEvent(SoundEngine::GetIDFromString("known"), {});
    const SeExternalSourceInfo source{1, 2, nullptr, nullptr, 0, 3};
    EXPECT_EQ(SoundEngine::PostEvent(12345u, 1), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(SoundEngine::PostEvent(static_cast<const char*>(nullptr), 1), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(SoundEngine::PostEvent("unknown", 1, 0, nullptr, nullptr, 1, &source), SE_INVALID_PLAYING_ID);
    EXPECT_EQ(LivePlayingIds(), 0u);
    int queued = 0;
    g_pEventMgr->ForEachQueuedMessage([&](const SeApiMessage&) { ++queued; });
    EXPECT_EQ(queued, 0);
    EXPECT_NE(SoundEngine::PostEvent(u"KNOWN", 1), SE_INVALID_PLAYING_ID);
}

TEST_F(EventEngineTest, DelayedActionsRunOnTheirFrameWithTheirOffset)
{
    struct Case
    {
        SeUInt16 type;
        SeInt32 delay;
        SeUInt32 frames; // after the frame of the post
        SeUInt32 offset;
    };
    // Look-ahead is 1 frame: a continuation starts early by up to one frame, carried in its offset.
    const Case cases[] = {
        {PlayOnAll, 0, 0, 0}, {PlayOnAll, 1023, 0, 1023}, {PlayOnAll, 1024, 1, 0}, {PlayOnAll, 2 * 1024 + 5, 2, 5},
        {SeActionType_PlayAndContinue, 1536, 0, 1536}, {SeActionType_PlayAndContinue, 2560, 1, 1536},
        {PlayOnAll, 1024, 1, 0}, // same frame as the third: runs after it
        {PlayOnAll, -300, 0, 0}, // a negative randomised delay runs at once
    };
    std::initializer_list<std::pair<SeUInt16, SeInt32>> actions = {{cases[0].type, cases[0].delay},
        {cases[1].type, cases[1].delay}, {cases[2].type, cases[2].delay}, {cases[3].type, cases[3].delay},
        {cases[4].type, cases[4].delay}, {cases[5].type, cases[5].delay}, {cases[6].type, cases[6].delay},
        {cases[7].type, cases[7].delay}};
    MakeEvent(200, actions);
    ASSERT_EQ(SoundEngine::RegisterGameObj(3), SE_Success); // continuations act on their object

    const SePlayingID id =
        SoundEngine::PostEvent(200u, 3, SeCallback_EndOfEvent, CallbackRecorder::Callback, nullptr, 0, nullptr, 55);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(CallbackRecorder::WaitForCount(1));

    const std::vector<ActionRun> runs = RecordingAction::Runs();
    ASSERT_EQ(runs.size(), std::size(cases));
    const SeUInt32 postFrame = runs[0].frame;
    SeUInt32 lastFrame = 0;
    std::vector<SeUniqueID> order;
    for (const ActionRun& run : runs)
    {
        const size_t index = run.actionId - 201;
        SCOPED_TRACE(testing::Message() << "case " << index);
        ASSERT_LT(index, std::size(cases));
        EXPECT_EQ(run.frame - postFrame, cases[index].frames);
        EXPECT_EQ(run.startOffset, cases[index].offset);
        EXPECT_EQ(run.playingId, id);
        EXPECT_EQ(run.targetPlayingId, 55u);
        EXPECT_EQ(run.gameObj, (cases[index].type & 1) ? 3u : 0u); // even scopes hold no game object
        EXPECT_GE(run.frame, lastFrame);
        lastFrame = run.frame;
        order.push_back(run.actionId);
    }
    // Equal frames keep the event's order.
    EXPECT_LT(std::find(order.begin(), order.end(), 203u), std::find(order.begin(), order.end(), 207u));
    // The playing id ended with its last action, once.
    ASSERT_TRUE(FrameWatch::WaitFrames(2));
    EXPECT_EQ(CallbackRecorder::Calls().size(), 1u);
    EXPECT_EQ(LivePlayingIds(), 0u);
}

TEST_F(EventEngineTest, ActionsOnThePostingObjectNeedItRegistered)
{
    MakeEvent(300, {{PlayOnObject, 0}, {PlayOnAll, 0}});
    ASSERT_EQ(SoundEngine::RegisterGameObj(5), SE_Success);
    SoundEngine::PostEvent(300u, 5);
    SoundEngine::PostEvent(300u, 6); // not registered: only the action on all objects runs
    ASSERT_TRUE(Flush());

    const std::vector<ActionRun> runs = RecordingAction::Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].actionId, 301u);
    EXPECT_EQ(runs[0].gameObj, 5u);
    EXPECT_EQ(runs[1].actionId, 302u);
    EXPECT_EQ(runs[1].gameObj, 0u);
    EXPECT_EQ(runs[2].actionId, 302u);
    EXPECT_EQ(LivePlayingIds(), 0u);
}

TEST_F(EventEngineTest, ExternalSourcesAreCopiedAndFreedWithTheirPost)
{
    MakeEvent(400, {{PlayOnAll, 0}, {PlayOnAll, 4096}});
    ASSERT_TRUE(Flush());
    MemoryMgr::PoolMemInfo before{};
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, before);

    std::u16string name = u"voice_01.wem";
    const SeExternalSourceInfo sources[2] = {{11, 4, name.c_str(), nullptr, 0, 0}, {12, 4, nullptr, &name, 8, 0}};
    ASSERT_NE(SoundEngine::PostEvent(400u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback, nullptr, 2, sources),
        SE_INVALID_PLAYING_ID);
    name = u"changed"; // the caller's buffer is not used afterwards
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(CallbackRecorder::WaitForCount(1));

    const std::vector<ActionRun> runs = RecordingAction::Runs();
    ASSERT_EQ(runs.size(), 2u);
    for (const ActionRun& run : runs)
    {
        EXPECT_EQ(run.firstSourceName, u"voice_01.wem");
        EXPECT_NE(run.firstSourceNamePointer, name.c_str());
    }
    ASSERT_TRUE(FrameWatch::WaitFrames(1));
    MemoryMgr::PoolMemInfo after{};
    MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, after);
    EXPECT_EQ(after.uUsed, before.uUsed);
}

TEST_F(EventEngineTest, PausedDelayedActionKeepsTheWaitItHadLeft)
{
    MakeEvent(500, {{PlayOnAll, 10 * 1024}});
    CSeEventAction* action = static_cast<CSeEventAction*>(g_pIndex->Table(SeIndexType_Action).GetPtrAndAddRef(501));
    ASSERT_NE(action, nullptr);
    const SePlayingID id = SoundEngine::PostEvent(500u, 1); // gives the playing id a record
    CSeDelayedAction* delayed = SeNew<CSeDelayedAction>(g_DefaultPoolId, nullptr);
    delayed->m_pAction = action;
    delayed->m_customParams.playingId = id;

    SeUInt32 enqueued, paused, resumed;
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        enqueued = CSeAudioClock::FrameCounter();
        g_pDelayedActions->EnqueueDelayedAction(delayed);
    }
    action->Release();
    ASSERT_TRUE(FrameWatch::WaitFrames(3));
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        paused = CSeAudioClock::FrameCounter();
        g_pDelayedActions->PauseDelayedActions(nullptr, nullptr, true, id);
        g_pDelayedActions->PauseDelayedActionsOfPlayingID(id); // a second pause
        EXPECT_EQ(g_pDelayedActions->PausedActionCount(), 1u);
    }
    ASSERT_TRUE(FrameWatch::WaitFrames(12));
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        g_pDelayedActions->ResumeDelayedActions(nullptr, nullptr, false, id);
        EXPECT_EQ(g_pDelayedActions->PausedActionCount(), 1u) << "paused twice, resumed once";
        resumed = CSeAudioClock::FrameCounter();
        g_pDelayedActions->ResumeDelayedActionsOfPlayingID(id);
        EXPECT_EQ(g_pDelayedActions->PausedActionCount(), 0u);
        EXPECT_EQ(g_pDelayedActions->WaitingActionCount(), 1u);
    }
    ASSERT_TRUE(FrameWatch::WaitUntil([] { return !RecordingAction::Runs().empty(); }));
    EXPECT_EQ(RecordingAction::Runs()[0].frame, resumed + (enqueued + 10 - paused));
}

TEST_F(EventEngineTest, ListOperationsLeaveDuckRecoveryAndPendingResumesAlone)
{
    auto* duck = SeNew<RecordingAction>(g_DefaultPoolId, 0u, SeActionType_DuckRecovery, 100 * 1024);
    auto* resume = SeNew<RecordingAction>(g_DefaultPoolId, 0u, ResumeOnAll, 100 * 1024);
    auto* play = SeNew<RecordingAction>(g_DefaultPoolId, 0u, PlayOnAll, 100 * 1024);
    std::lock_guard<CSeLock> global(SeGlobalLock());
    for (CSeEventAction* action : {duck, resume, play})
    {
        CSeDelayedAction* delayed = SeNew<CSeDelayedAction>(g_DefaultPoolId, nullptr);
        delayed->m_pAction = action;
        g_pDelayedActions->EnqueueDelayedAction(delayed);
        action->Release(); // the delayed action keeps it
    }
    ASSERT_EQ(g_pDelayedActions->WaitingActionCount(), 3u);

    g_pDelayedActions->PauseDelayedActions(nullptr, nullptr, false, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(g_pDelayedActions->PausedActionCount(), 1u) << "only the play: no resume, no duck recovery";
    g_pDelayedActions->PauseDelayedActions(nullptr, nullptr, true, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(g_pDelayedActions->PausedActionCount(), 2u);
    g_pDelayedActions->StopDelayedActions(nullptr, nullptr, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(g_pDelayedActions->PausedActionCount(), 0u);
    EXPECT_EQ(g_pDelayedActions->WaitingActionCount(), 1u) << "duck recovery stays";
    g_pDelayedActions->DiscardDelayedActionsOfAction(0, SE_INVALID_PLAYING_ID);
    EXPECT_EQ(g_pDelayedActions->WaitingActionCount(), 0u);
}

TEST_F(EventEngineTest, CommandsOnEventsAndPlayingIdsReachTheirDelayedActions)
{
    MakeNode(900);
    MakeEvent(600, {{PlayOnObject, 1000 * 1024}}, 900);
    MakeEvent(700, {{PlayOnAll, 1000 * 1024}});
    ASSERT_EQ(SoundEngine::RegisterGameObj(1), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(2), SE_Success);

    auto counts = []
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        return std::make_pair(g_pDelayedActions->WaitingActionCount(), g_pDelayedActions->PausedActionCount());
    };
    using Counts = std::pair<SeUInt32, SeUInt32>;

    const SePlayingID a = SoundEngine::PostEvent(600u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback);
    const SePlayingID b = SoundEngine::PostEvent(700u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(counts(), Counts(2, 0));

    struct Step
    {
        std::function<SERESULT()> command;
        Counts after; // waiting, paused
        const char* what;
    };
    const Step steps[] = {
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Pause); }, {1, 1}, "pause the event"},
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Pause); }, {1, 1}, "pause again"},
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Resume); }, {1, 1},
            "one resume of two pauses"},
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Resume, 2); }, {1, 1}, "another object"},
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Resume, 3); }, {1, 1},
            "an unregistered object"},
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Resume, 1); }, {2, 0}, "resumed"},
        // Actions other than plays on the posting object are found by their own id.
        {[] { return SoundEngine::ExecuteActionOnEvent(700u, SeActionOnEvent_Pause); }, {1, 1}, "pause another kind"},
        {[] { return SoundEngine::ExecuteActionOnEvent(700u, SeActionOnEvent_Resume); }, {2, 0}, "resume it"},
        {[] { return SoundEngine::SeekOnEvent(600u, 1, 250); }, {2, 0}, "seek leaves delayed actions"},
        {[] { return SoundEngine::SeekOnEvent(600u, SE_INVALID_GAME_OBJECT, 0.5f); }, {2, 0}, "seek by fraction"},
        {[&] { return SoundEngine::StopPlayingID(b + 1000); }, {2, 0}, "an unknown playing id"},
        {[] { return SoundEngine::StopAll(2); }, {2, 0}, "stop all of another object"},
        {[&] {
             return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Stop, 1, 0, SeCurveInterpolation_Linear, b);
         },
            {2, 0}, "stop the event for another playing id"},
        {[&] { return SoundEngine::StopPlayingID(b); }, {1, 0}, "stop a playing id"},
        {[] { return SoundEngine::ExecuteActionOnEvent(600u, SeActionOnEvent_Break); }, {0, 0}, "break the play"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.command(), SE_Success);
        ASSERT_TRUE(Flush());
        EXPECT_EQ(counts(), step.after);
    }
    ASSERT_TRUE(CallbackRecorder::WaitForCount(2));
    EXPECT_EQ(CallbackRecorder::Calls()[0].playingId, b);
    EXPECT_EQ(CallbackRecorder::Calls()[1].playingId, a);
    EXPECT_TRUE(RecordingAction::Runs().empty());

    // Unknown events queue nothing; the commands' references on known events are given back.
    EXPECT_EQ(SoundEngine::ExecuteActionOnEvent(601u, SeActionOnEvent_Stop), SE_Fail);
    EXPECT_EQ(SoundEngine::SeekOnEvent("missing", 1, 10), SE_Fail);
    EXPECT_EQ(m_owned[1]->RefCount(), 1);
}

TEST_F(EventEngineTest, CommandsOnEventsReachDelayedPlaysOfNodesNotLoaded)
{
    // Node 901 is in no bank: a stopped play must not start once a bank brings it.
    MakeEvent(610, {{PlayOnObject, 1000 * 1024}}, 901);
    ASSERT_EQ(SoundEngine::RegisterGameObj(1), SE_Success);
    ASSERT_EQ(SoundEngine::RegisterGameObj(2), SE_Success);
    SoundEngine::PostEvent(610u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback);
    SoundEngine::PostEvent(610u, 2, SeCallback_EndOfEvent, CallbackRecorder::Callback);
    ASSERT_TRUE(Flush());

    auto counts = []
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        return std::make_pair(g_pDelayedActions->WaitingActionCount(), g_pDelayedActions->PausedActionCount());
    };
    using Counts = std::pair<SeUInt32, SeUInt32>;
    EXPECT_EQ(counts(), Counts(2, 0));
    struct Step
    {
        SeActionOnEventType action;
        SeGameObjectID gameObj;
        Counts after; // waiting, paused
        const char* what;
    };
    const Step steps[] = {
        {SeActionOnEvent_Pause, 1, {1, 1}, "pause one object's play"},
        {SeActionOnEvent_Resume, 1, {2, 0}, "resume it"},
        {SeActionOnEvent_Stop, 2, {1, 0}, "stop the other object's play"},
        {SeActionOnEvent_Break, SE_INVALID_GAME_OBJECT, {0, 0}, "break every object's play"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(SoundEngine::ExecuteActionOnEvent(610u, step.action, step.gameObj), SE_Success);
        ASSERT_TRUE(Flush());
        EXPECT_EQ(counts(), step.after);
    }
    ASSERT_TRUE(CallbackRecorder::WaitForCount(2));
    EXPECT_EQ(LivePlayingIds(), 0u);
    EXPECT_TRUE(RecordingAction::Runs().empty());
}

TEST_F(EventEngineTest, StopAllDropsTheDelayedActionsOfOneObjectOrOfAll)
{
    MakeEvent(800, {{PlayOnObject, 1000 * 1024}, {PlayOnAll, 1000 * 1024}});
    ASSERT_EQ(SoundEngine::RegisterGameObj(1), SE_Success);
    SoundEngine::PostEvent(800u, 1);
    ASSERT_TRUE(Flush());
    auto waiting = []
    {
        std::lock_guard<CSeLock> global(SeGlobalLock());
        return g_pDelayedActions->WaitingActionCount();
    };
    ASSERT_EQ(waiting(), 2u);
    SoundEngine::StopAll(1);
    ASSERT_TRUE(Flush());
    EXPECT_EQ(waiting(), 1u) << "the action on all objects holds no game object";
    SoundEngine::StopAll();
    ASSERT_TRUE(Flush());
    EXPECT_EQ(waiting(), 0u);
    EXPECT_EQ(LivePlayingIds(), 0u);
}

TEST_F(EventEngineTest, TermDropsWhatStillWaitsAndEndsItsPlayingIds)
{
    // A game that posts again from its end-of-event callback, as chained sounds do.
    static std::vector<SePlayingID> repostedAs;
    repostedAs.clear();
    SeCallbackFunc repost = [](SeUInt32 type, void* info)
    {
        CallbackRecorder::Callback(type, info);
        repostedAs.push_back(SoundEngine::PostEvent(900u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback));
        SoundEngine::RenderAudio();
    };
    MakeEvent(900, {{PlayOnAll, 1000 * 1024}});
    SoundEngine::PostEvent(900u, 1, SeCallback_EndOfEvent, repost);
    ASSERT_TRUE(Flush());
    SoundEngine::PostEvent(900u, 1, SeCallback_EndOfEvent, repost); // never executed
    for (CSeIndexedObject* object : m_owned)
        object->Release();
    m_owned.clear();
    SoundEngine::Term();
    EXPECT_EQ(CallbackRecorder::Calls().size(), 2u);
    EXPECT_EQ(repostedAs, std::vector<SePlayingID>(2, SE_INVALID_PLAYING_ID)) << "nothing is queued any more";
    EXPECT_TRUE(RecordingAction::Runs().empty());
}
