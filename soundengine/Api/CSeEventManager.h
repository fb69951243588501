#pragma once

#include "Api/CSeChunkRing.h"
#include "Api/CSeEventMgrThread.h"
#include "Api/SeApiMessage.h"
#include "Base/CSeAudioClock.h"
#include "Base/SeTypes.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Platform/CSeEvent.h"
#include "Platform/CSeLock.h"

#include <atomic>

namespace SE
{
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

private:
    static void ThreadRoutine(void* self);

    SERESULT WriteWaiting(const void* message, SeUInt32 size);
    void ProcessMessageQueue();
    bool ExecuteMessages(SeUInt8* messages, SeUInt32 available, SeUInt32& consumed);

    CSePlainLock m_lock;
    CSeChunkRing m_ring;
    std::atomic<bool> m_writerWaiting{false};
    // Writers wait for room only while an audio thread runs to make it.
    bool m_drainerRunning = false;
    // Set while Term releases what is left: the callbacks that release may run cannot queue.
    std::atomic<bool> m_closed{false};
    std::atomic<SeUInt32> m_batchesQueued{0};
    std::atomic<SeUInt32> m_batchesExecuted{0};
    CSeEventMgrThread m_thread;
    CSeEvent m_spaceEvent;
    // The frame loop's delayed actions; g_pDelayedActions points at them while this manager exists.
    CSeDelayedActionQueue m_delayedActions;
};

extern CSeEventManager* g_pEventMgr;
} // namespace SE
