#pragma once

#include "Api/CSeChunkRing.h"
#include "Api/CSeEventMgrThread.h"
#include "Api/SeApiMessage.h"
#include "Base/SeTypes.h"
#include "Events/CSeDelayedActionList.h"
#include "Platform/CSeEvent.h"
#include "Platform/CSeLock.h"

#include <atomic>

namespace SE
{
class CSeDelayedAction;
class CSeIndexedObject;
class CSeRegisteredObj;
struct SeExceptionList;

// The way from the game's calls to the audio thread: the game's thread appends messages to the
// command ring and closes each game frame's batch with RenderAudio; the audio thread
// "SE::EventManager" wakes when told or when the output needs data, takes the engine's global lock,
// executes the closed batches and renders the frames the output asks for.
class CSeEventManager
{
public:
    CSeEventManager();
    ~CSeEventManager();
    CSeEventManager(const CSeEventManager&) = delete;
    CSeEventManager& operator=(const CSeEventManager&) = delete;

    // The ring keeps at most maxChunks 2048-byte chunks from the pool; SE_InsufficientMemory when
    // it cannot start.
    SERESULT Init(SeUInt32 maxChunks, SeMemPoolId poolId);
    // Starts the audio thread; SE_Fail when it cannot be created.
    SERESULT Start(const SeThreadProperties& properties);
    // Stops the thread, releases what unexecuted messages and delayed actions hold (their playing
    // ids may call back; calls queued from there are refused) and frees the ring.
    void Term();
    // Stops the audio thread and waits for it; harmless when it does not run.
    void StopThread();

    // Appends a message and writes its size into its header: SE_Success, or SE_CommandTooLarge for
    // a message larger than a chunk. A full ring makes the caller wait until the audio thread has
    // made room.
    SERESULT Enqueue(SeApiMessage& message, SeUInt32 size);
    template <class TMessage>
    SERESULT Enqueue(TMessage& message)
    {
        static_assert(sizeof(TMessage) % 8 == 0, "messages keep the ring 8-byte aligned");
        return Enqueue(message.header, sizeof(TMessage));
    }

    // Closes the batch of messages queued since the last call and wakes the audio thread; an
    // empty ring gets no end-of-frame message. Always 1.
    SERESULT RenderAudio();

    // One pass of the audio thread.
    void Perform();

    SeUInt32 FrameCounter() const { return m_frameCounter.load(std::memory_order_acquire); }
    SeUInt32 RingChunkCount();

    // Calls visit(const SeApiMessage&) for every message not executed yet, oldest first, under
    // the lock.
    template <class Visit>
    void ForEachQueuedMessage(Visit&& visit)
    {
        m_lock.Lock();
        m_ring.ForEachUnread(visit);
        m_lock.Unlock();
    }

    // Delayed actions, audio thread only (under the engine's global lock). A node given as null
    // matches every action; a game object or playing id given as null or 0 matches every one.

    // Takes the action's delay: runs it now, or lists it until its frame (true: it waits, and
    // the pointer stays valid until it runs or is dropped).
    bool EnqueueDelayedAction(CSeDelayedAction* delayedAction);
    // One specific action: pause it (again), or drop it wherever it is listed.
    void PauseDelayedAction(CSeDelayedAction* delayedAction);
    void RemoveDelayedAction(CSeDelayedAction* delayedAction);

    // Waiting continuous-chain actions no longer fade that instance out when they start.
    void ForgetInstigator(const class CSePlaybackInstance* instance);

    void StopDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, SePlayingID playingId);
    void BreakDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, SePlayingID playingId);
    void PauseDelayedActions(
        CSeIndexedObject* node, CSeRegisteredObj* gameObj, bool includeResumes, SePlayingID playingId);
    void ResumeDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, bool resumeAll, SePlayingID playingId);
    void StopDelayedActionsOfObject(
        CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, SePlayingID playingId);
    void PauseDelayedActionsOfObject(
        CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, bool includeResumes, SePlayingID playingId);
    void ResumeDelayedActionsOfObject(
        CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, bool resumeAll, SePlayingID playingId);
    // The node and the actions' targets must exist.
    void RemoveWaitingActionsOfNode(CSeIndexedObject* node);
    void RemovePausedActionsOfNode(CSeIndexedObject* node);

    // By the id of the action they run.
    void DiscardDelayedActionsOfAction(SeUniqueID actionId, SePlayingID playingId);
    void PauseDelayedActionsOfAction(SeUniqueID actionId, SePlayingID playingId);
    void ResumeDelayedActionsOfAction(SeUniqueID actionId, SePlayingID playingId);

    // By playing id alone.
    void DiscardDelayedActionsOfPlayingID(SePlayingID playingId);
    void PauseDelayedActionsOfPlayingID(SePlayingID playingId);
    void ResumeDelayedActionsOfPlayingID(SePlayingID playingId);

    SeUInt32 WaitingActionCount() const { return m_waiting.Count(); }
    SeUInt32 PausedActionCount() const { return m_paused.Count(); }

    // The audio thread's id while it runs, else 0.
    static SeUInt32 AudioThreadId() { return s_audioThreadId.load(std::memory_order_acquire); }
    // Incremented after every executed message and delayed action; stamps lower-engine commands.
    static SeUInt32 CommandSequence() { return s_commandSequence.load(std::memory_order_relaxed); }

private:
    static void ThreadRoutine(void* self);

    SERESULT WriteWaiting(const void* message, SeUInt32 size);
    void ProcessMessageQueue();
    bool ExecuteMessages(SeUInt8* messages, SeUInt32 available, SeUInt32& consumed);
    void ProcessDelayedActions();
    void DiscardDelayedActions();

    struct Match;
    void RunAndDiscard(CSeDelayedAction* delayedAction);
    void Discard(CSeDelayedAction* delayedAction);
    void MoveToPaused(CSeDelayedAction* delayedAction);
    void Resume(CSeDelayedAction* delayedAction);
    void DiscardMatches(const Match& match, bool waiting, bool paused);
    void PauseMatches(const Match& match);
    void ResumeMatches(const Match& match, bool resumeAll);

    CSePlainLock m_lock;
    CSeChunkRing m_ring;
    std::atomic<bool> m_writerWaiting{false};
    // Writers wait for room only while an audio thread runs to make it.
    bool m_drainerRunning = false;
    // Set while Term releases what is left: the callbacks that release may run cannot queue.
    std::atomic<bool> m_closed{false};
    std::atomic<SeUInt32> m_frameCounter{0};
    std::atomic<SeUInt32> m_batchesQueued{0};
    std::atomic<SeUInt32> m_batchesExecuted{0};
    CSeEventMgrThread m_thread;
    CSeEvent m_spaceEvent;
    CSeDelayedActionList m_waiting; // by launch frame
    CSeDelayedActionList m_paused; // by target node id

    static std::atomic<SeUInt32> s_audioThreadId;
    static std::atomic<SeUInt32> s_commandSequence;
};

extern CSeEventManager* g_pEventMgr;
} // namespace SE
