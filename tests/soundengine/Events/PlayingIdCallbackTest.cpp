#include "EventTestSupport.h"

#include "Events/CSeSourcePositionTable.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

using namespace SE;

namespace
{
// A callback that holds the audio thread until the test lets it go.
class BlockingCallback
{
public:
    static void Callback(SeUInt32, void*)
    {
        std::unique_lock<std::mutex> guard(s_mutex);
        s_entered = true;
        s_cond.notify_all();
        s_cond.wait_for(guard, std::chrono::seconds(10), [] { return s_released; });
        s_finished = true;
    }
    static bool WaitEntered()
    {
        std::unique_lock<std::mutex> guard(s_mutex);
        return s_cond.wait_for(guard, std::chrono::seconds(10), [] { return s_entered; });
    }
    static void Release()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        s_released = true;
        s_cond.notify_all();
    }
    static bool Finished()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        return s_finished;
    }
    // Afresh for a test run again in the same process.
    static void Reset()
    {
        std::lock_guard<std::mutex> guard(s_mutex);
        s_entered = s_released = s_finished = false;
    }

private:
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_cond;
    static inline bool s_entered = false;
    static inline bool s_released = false;
    static inline bool s_finished = false;
};

std::atomic<bool> g_cancelledInside{false};

void CancelOwnCallback(SeUInt32 type, void* info)
{
    SoundEngine::CancelEventCallback(static_cast<SeCallbackInfo*>(info)->playingId);
    g_cancelledInside = true;
    CallbackRecorder::Callback(type, info);
}
} // namespace

TEST_F(EventEngineTest, CancelWaitsForTheRunningCallbackAndSilencesTheCookie)
{
    MakeEvent(100, {});
    BlockingCallback::Reset();
    int cookie = 0;
    ASSERT_NE(SoundEngine::PostEvent(100u, 1, SeCallback_EndOfEvent, BlockingCallback::Callback, &cookie), 0u);
    SoundEngine::RenderAudio();
    ASSERT_TRUE(BlockingCallback::WaitEntered());

    std::future<void> cancel = std::async(std::launch::async, [&] { SoundEngine::CancelEventCallbackCookie(&cookie); });
    // However long it is given, the cancel stays in its wait while the callback runs.
    EXPECT_EQ(cancel.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_FALSE(BlockingCallback::Finished());
    BlockingCallback::Release();
    ASSERT_EQ(cancel.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(BlockingCallback::Finished());

    // A post cancelled by its cookie before it runs never calls back, and still ends.
    ASSERT_NE(SoundEngine::PostEvent(100u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback, &cookie), 0u);
    const SePlayingID other =
        SoundEngine::PostEvent(100u, 1, SeCallback_EndOfEvent, CallbackRecorder::Callback, nullptr);
    SoundEngine::CancelEventCallbackCookie(&cookie);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(CallbackRecorder::WaitForCount(1));
    ASSERT_TRUE(FrameWatch::WaitFrames(2));
    ASSERT_EQ(CallbackRecorder::Calls().size(), 1u);
    EXPECT_EQ(CallbackRecorder::Calls()[0].playingId, other);
    EXPECT_EQ(LivePlayingIds(), 0u);
}

TEST_F(EventEngineTest, CancelFromInsideACallbackReturnsAtOnce)
{
    MakeEvent(100, {});
    g_cancelledInside = false;
    ASSERT_NE(SoundEngine::PostEvent(100u, 1, SeCallback_EndOfEvent, CancelOwnCallback), 0u);
    ASSERT_TRUE(Flush());
    ASSERT_TRUE(CallbackRecorder::WaitForCount(1));
    EXPECT_TRUE(g_cancelledInside);
}

TEST_F(EventEngineTest, InstancesKeepThePlayingIdAndNotificationsGoWhereAsked)
{
    struct Note
    {
        SeUInt32 type;
        SeGameObjectID gameObj;
        SeUniqueID eventId;
        SeReal32 duration;
        SeUInt32 markerId;
    };
    static std::vector<Note> notes;
    notes.clear();
    SeCallbackFunc callback = [](SeUInt32 type, void* info)
    {
        Note note{type, static_cast<SeCallbackInfo*>(info)->gameObj, 0, 0.0f, 0};
        if (type == SeCallback_Duration)
        {
            const auto* duration = static_cast<SeDurationCallbackInfo*>(info);
            note.eventId = duration->eventId;
            note.duration = duration->duration;
        }
        if (type == SeCallback_Marker)
            note.markerId = static_cast<SeMarkerCallbackInfo*>(info)->identifier;
        if (type == SeCallback_EndOfEvent)
            note.eventId = static_cast<SeEventCallbackInfo*>(info)->eventId;
        notes.push_back(note);
    };

    SeCustomParams params;
    params.playingId = NextPlayingID();
    const SeUInt32 flags = SeCallback_EndOfEvent | SeCallback_Duration;
    ASSERT_EQ(g_pPlayingIdMgr->AddPlayingID(params, callback, nullptr, flags, 77, 9), SE_Success);
    EXPECT_EQ(g_pPlayingIdMgr->AddInstanceRef(params.playingId), flags);
    g_pPlayingIdMgr->ReleaseActionRef(params.playingId); // the post's own
    EXPECT_TRUE(notes.empty()) << "an instance still plays";

    g_pPlayingIdMgr->NotifyDuration(params.playingId, 1500.0f, 1500.0f, 5);
    g_pPlayingIdMgr->NotifyMarker(params.playingId, 3, 100, "cue"); // not asked for
    g_pPlayingIdMgr->NotifyDuration(params.playingId + 1, 1.0f, 1.0f, 5); // unknown id
    g_pPlayingIdMgr->ReleaseInstanceRef(params.playingId);
    g_pPlayingIdMgr->NotifyDuration(params.playingId, 1.0f, 1.0f, 5); // ended

    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].type, SeCallback_Duration);
    EXPECT_EQ(notes[0].gameObj, 9u);
    EXPECT_EQ(notes[0].eventId, 77u);
    EXPECT_EQ(notes[0].duration, 1500.0f);
    EXPECT_EQ(notes[1].type, SeCallback_EndOfEvent);
    EXPECT_EQ(notes[1].eventId, 77u);
    EXPECT_EQ(g_pPlayingIdMgr->AddInstanceRef(params.playingId), 0u);
}

TEST_F(EventEngineTest, PostsWithoutCallbackKeepOnlyTheFlagsThatNeedNone)
{
    struct Case
    {
        bool withCallback;
        SeUInt32 flags;
        SeUInt32 kept;
    };
    const Case cases[] = {
        {false, SeCallback_EndOfEvent | SeCallback_Marker, SeCallback_Marker},
        {false, SeCallback_Duration | SeCallback_MusicSyncUserCue, SeCallback_MusicSyncUserCue},
        {false, SeCallback_EnableGetSourcePlayPosition | SeCallback_EndOfEvent, SeCallback_EnableGetSourcePlayPosition},
        {true, SeCallback_EndOfEvent | SeCallback_Duration, SeCallback_EndOfEvent | SeCallback_Duration},
    };
    for (const Case& c : cases)
    {
        SeCustomParams params;
        params.playingId = NextPlayingID();
        ASSERT_EQ(g_pPlayingIdMgr->AddPlayingID(
                      params, c.withCallback ? CallbackRecorder::Callback : nullptr, nullptr, c.flags, 1, 1),
            SE_Success);
        EXPECT_EQ(g_pPlayingIdMgr->AddInstanceRef(params.playingId), c.kept) << "flags " << c.flags;
        g_pPlayingIdMgr->CancelCallback(params.playingId);
        g_pPlayingIdMgr->ReleaseInstanceRef(params.playingId);
        g_pPlayingIdMgr->ReleaseActionRef(params.playingId);
    }
    EXPECT_TRUE(CallbackRecorder::Calls().empty());
    EXPECT_EQ(LivePlayingIds(), 0u);
}

TEST_F(EventEngineTest, SourcePlayPositionsPerPlayingId)
{
    SeTimeMs position = -1;
    EXPECT_EQ(SoundEngine::GetSourcePlayPosition(1, nullptr), SE_InvalidParameter);
    EXPECT_EQ(SoundEngine::GetSourcePlayPosition(12345, &position), SE_Fail);
    EXPECT_EQ(position, 0);

    int source = 0, otherSource = 0;
    SeCustomParams params;
    params.playingId = NextPlayingID();
    ASSERT_EQ(g_pPlayingIdMgr->AddPlayingID(params, nullptr, nullptr, SeCallback_EnableGetSourcePlayPosition, 1, 1),
        SE_Success);
    ASSERT_NE(g_pPositionTable->Add(params.playingId, &source), nullptr);
    position = -1;
    EXPECT_EQ(SoundEngine::GetSourcePlayPosition(params.playingId, &position), SE_Fail) << "no report yet";
    EXPECT_EQ(position, 0);

    struct Case
    {
        SeSourcePosition report;
        const void* from;
        bool extrapolate;
        SeTimeMs low, high;
    };
    const Case cases[] = {
        {{48000, 1.0f, 96000, 48000}, &source, false, 1000, 1000},
        {{24000, 1.0f, 0xFFFFFFFFu, 24000}, &source, false, 1000, 1000}, // unknown duration
        {{36000, 1.0f, 96000, 48000}, &otherSource, false, 1000, 1000}, // not its source
        {{95952, 1.0f, 96000, 48000}, &source, true, 1999, 2000}, // clamped to the duration
        {{48000, 0.0f, 96000, 48000}, &source, true, 1000, 1000}, // rate 0 stays put
    };
    for (const Case& c : cases)
    {
        g_pPositionTable->UpdatePosition(params.playingId, c.report, c.from);
        ASSERT_EQ(SoundEngine::GetSourcePlayPosition(params.playingId, &position, c.extrapolate), SE_Success);
        EXPECT_GE(position, c.low) << c.report.position;
        EXPECT_LE(position, c.high) << c.report.position;
    }

    g_pPositionTable->Remove(params.playingId, &otherSource); // not its entry
    EXPECT_EQ(SoundEngine::GetSourcePlayPosition(params.playingId, &position, false), SE_Success);
    // The entry goes with the playing id, also after its callbacks were cancelled.
    SoundEngine::CancelEventCallback(params.playingId);
    g_pPlayingIdMgr->ReleaseActionRef(params.playingId);
    EXPECT_EQ(SoundEngine::GetSourcePlayPosition(params.playingId, &position, false), SE_Fail);
    EXPECT_TRUE(g_pPositionTable->IsEmpty());
}

TEST(PlayingIdMgrTest, ARecordThatCannotBeMadeIsAFailure)
{
    SePoolTableSettings settings{4};
    ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 4096, 16, SeMallocAlloc);
    ASSERT_GE(g_DefaultPoolId, 0);
    std::vector<void*> blocks;
    while (void* block = MemoryMgr::Malloc(g_DefaultPoolId, 16))
        blocks.push_back(block);
    {
        CSePlayingIdMgr manager;
        ASSERT_EQ(manager.Init(), SE_Success);
        SeCustomParams params;
        params.playingId = 9;
        EXPECT_EQ(manager.AddPlayingID(params, nullptr, nullptr, 0, 1, 1), SE_Fail);
        EXPECT_EQ(manager.Count(), 0u);
    }
    for (void* block : blocks)
        MemoryMgr::Free(g_DefaultPoolId, block);
    MemoryMgr::Term();
    g_DefaultPoolId = SE_INVALID_POOL_ID;
}

// Playing ids that share a bucket end in any order, and those posted after each ending are still
// found: the bucket's end is kept right whichever of its records goes.
TEST(PlayingIdMgrTest, PlayingIdsSharingABucketEndInAnyOrder)
{
    SePoolTableSettings settings{4};
    ASSERT_EQ(MemoryMgr::Init(&settings), SE_Success);
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 65536, 16, SeMallocAlloc);
    ASSERT_GE(g_DefaultPoolId, 0);
    constexpr SeUInt32 Buckets = CSePlayingIdMgr::BucketCount;
    // The first three ids of bucket 5, in post order, and the order in which they end before two
    // more of the bucket are posted.
    const std::vector<std::vector<SeUInt32>> endings = {{2}, {0}, {1}, {2, 1}, {0, 1}, {1, 2}, {0, 1, 2}, {2, 1, 0}};
    for (const std::vector<SeUInt32>& ending : endings)
    {
        SCOPED_TRACE(::testing::PrintToString(ending));
        CallbackRecorder::Clear();
        CSePlayingIdMgr manager;
        ASSERT_EQ(manager.Init(), SE_Success);
        std::vector<SePlayingID> live;
        auto post = [&](SePlayingID id)
        {
            SeCustomParams params;
            params.playingId = id;
            ASSERT_EQ(manager.AddPlayingID(params, &CallbackRecorder::Callback, nullptr, SeCallback_EndOfEvent, 1, 1),
                SE_Success);
            live.push_back(id);
        };
        for (SeUInt32 i = 0; i < 3; ++i)
            post(5 + i * Buckets);
        post(6); // another bucket's
        for (SeUInt32 index : ending)
        {
            const SePlayingID id = 5 + index * Buckets;
            manager.ReleaseActionRef(id);
            live.erase(std::find(live.begin(), live.end(), id));
        }
        post(5 + 3 * Buckets);
        post(5 + 4 * Buckets);

        EXPECT_EQ(manager.Count(), live.size());
        for (SePlayingID id : live)
        {
            EXPECT_EQ(manager.AddInstanceRef(id), SeCallback_EndOfEvent) << id;
            manager.ReleaseInstanceRef(id);
        }
        std::vector<SePlayingID> ended;
        for (SePlayingID id : live)
            manager.ReleaseActionRef(id);
        for (const CallbackCall& call : CallbackRecorder::Calls())
            ended.push_back(call.playingId);
        std::vector<SePlayingID> all = {5, 5 + Buckets, 5 + 2 * Buckets, 6, 5 + 3 * Buckets, 5 + 4 * Buckets};
        std::sort(ended.begin(), ended.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(ended, all);
        EXPECT_EQ(manager.Count(), 0u);
    }
    MemoryMgr::Term();
    g_DefaultPoolId = SE_INVALID_POOL_ID;
}
