#include "Api/CSeEventManager.h"

#include "Api/CSeApiMessageExecutor.h"
#include "Base/CSeAudioClock.h"
#include "Base/SeGlobalLock.h"
#include "Events/CSeBehavioralExtensions.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineCommands.h"
#include "Objects/CSePathMgr.h"
#include "Platform/SeRandom.h"
#include "Sync/CSeTransitionMgr.h"

#include <ctime>

namespace SE
{
CSeEventManager* g_pEventMgr = nullptr;

CSeEventManager::CSeEventManager() : m_spaceEvent(true)
{
    CSeAudioClock::Start();
    g_pDelayedActions = &m_delayedActions;
}

CSeEventManager::~CSeEventManager()
{
    Term();
    g_pDelayedActions = nullptr;
    CSeAudioClock::Stop();
}

SERESULT CSeEventManager::Init(SeUInt32 maxChunks, SeMemPoolId poolId)
{
    m_batchesQueued = 0;
    m_batchesExecuted = 0;
    m_closed = false;
    if (m_delayedActions.Init() != SE_Success)
        return SE_InsufficientMemory;
    return m_ring.Init(maxChunks, poolId);
}

SERESULT CSeEventManager::Start(const SeThreadProperties& properties)
{
    m_lock.Lock();
    m_drainerRunning = true;
    m_lock.Unlock();
    if (m_thread.Start(&CSeEventManager::ThreadRoutine, this, properties) != SE_Success)
    {
        m_lock.Lock();
        m_drainerRunning = false;
        m_lock.Unlock();
        return SE_Fail;
    }
    return SE_Success;
}

void CSeEventManager::StopThread()
{
    // A writer still waiting for room would wait for ever once the thread is gone: let it go on.
    m_lock.Lock();
    m_drainerRunning = false;
    m_lock.Unlock();
    m_spaceEvent.Set();

    m_thread.Stop();
    CSeAudioClock::SetAudioThreadId(0);
}

void CSeEventManager::Term()
{
    StopThread();
    m_closed = true;
    m_lock.Lock();
    m_ring.ForEachUnread([](const SeApiMessage& message) { CSeApiMessageExecutor::ReleaseUnexecuted(message); });
    m_ring.Term();
    m_lock.Unlock();
    m_delayedActions.Term();
}

SeUInt32 CSeEventManager::RingChunkCount()
{
    m_lock.Lock();
    const SeUInt32 count = m_ring.ChunkCount();
    m_lock.Unlock();
    return count;
}

SERESULT CSeEventManager::WriteWaiting(const void* message, SeUInt32 size)
{
    // Called and left with the lock held.
    for (;;)
    {
        // The audio thread cannot wait for itself, and nobody drains a ring without it: the ring
        // grows past its limit instead.
        const bool cannotWait = !m_drainerRunning || CSeThread::CurrentThreadId() == CSeAudioClock::AudioThreadId();
        const SERESULT result = m_ring.Write(message, size, cannotWait);
        if (result != SE_InsufficientMemory || cannotWait)
            return result;

        m_spaceEvent.Reset();
        m_writerWaiting = true;
        m_lock.Unlock();
        m_thread.Wake();
        m_spaceEvent.Wait();
        m_lock.Lock();
    }
}

SERESULT CSeEventManager::Enqueue(SeApiMessage& message, SeUInt32 size)
{
    // Refused before the ring is touched: no chunk could hold it, and the size field could not.
    if (size > CSeChunkRing::ChunkSize)
        return SE_CommandTooLarge;
    if (m_closed)
        return SE_Fail;

    m_lock.Lock();
    message.size = static_cast<SeUInt16>(size);
    const SERESULT result = WriteWaiting(&message, size);
    m_lock.Unlock();
    return result;
}

SERESULT CSeEventManager::RenderAudio()
{
    bool appended = false;
    if (m_closed)
        return SE_Success;
    m_lock.Lock();
    if (!m_ring.IsEmpty())
    {
        SeApiMsgEndOfFrame endOfFrame{{sizeof(SeApiMsgEndOfFrame), SeApiMsg_EndOfFrame}};
        if (WriteWaiting(&endOfFrame, sizeof(endOfFrame)) == SE_Success)
        {
            ++m_batchesQueued;
            appended = true;
        }
    }
    m_lock.Unlock();
    if (appended)
        m_thread.Wake();
    return SE_Success;
}

void CSeEventManager::ThreadRoutine(void* self)
{
    CSeEventManager* manager = static_cast<CSeEventManager*>(self);
    CSeAudioClock::SetAudioThreadId(CSeThread::CurrentThreadId());
    // Containers, delays and probabilities draw their random values on this thread.
    SRand(static_cast<uint32_t>(std::time(nullptr)));
    LEngine::StartOutput();

    while (!manager->m_thread.StopRequested())
    {
        manager->Perform();
        manager->m_thread.WaitForWake(LEngine::WaitTimeMs());
    }
}

void CSeEventManager::Perform()
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());

    SeUInt32 buffers = LEngine::GetNumBuffersToRender();
    for (;;)
    {
        ProcessMessageQueue();
        m_delayedActions.ProcessDueActions();
        if (LEngine::HasPendingPlayCommands())
            LEngine::ProcessPlayCommands();
        if (buffers == 0)
            break;

        CSeBehavioralExtensions::CallAll(false);
        const SeUInt32 nextFrame = CSeAudioClock::FrameCounter() + 1;
        if (g_pTransitionMgr)
            g_pTransitionMgr->ProcessTransitions(nextFrame);
        if (g_pPathMgr)
            g_pPathMgr->ProcessPaths(nextFrame);
        CSeVoiceManager::ApplyInstanceLimits();
        LEngine::PerformCommands();
        LEngine::RenderFrame();
        CSeVoiceManager::ProcessDeferredCommands();

        CSeAudioClock::SetFrameCounter(nextFrame);
        --buffers;
    }

    if (CSeMotionDeviceManager* motion = CSeMotionDeviceManager::Get())
        motion->EndAudioPass();
}

void CSeEventManager::ProcessMessageQueue()
{
    // Nothing to do while no batch is closed and no writer waits; read without the lock.
    if (!m_writerWaiting && m_batchesExecuted == m_batchesQueued)
        return;

    m_lock.Lock();
    for (;;)
    {
        if (m_ring.IsEmpty())
            break;
        SeUInt32 available = 0;
        SeUInt8* messages = m_ring.Peek(available);
        m_lock.Unlock();

        // Executed in place, outside the lock: writers never write between the read and the
        // write position.
        SeUInt32 consumed = 0;
        const bool stop = ExecuteMessages(messages, available, consumed);

        m_lock.Lock();
        m_ring.Advance(consumed);
        if (stop || available == 0)
            break;
    }
    m_writerWaiting = false;
    m_lock.Unlock();
    m_spaceEvent.Set();
}

bool CSeEventManager::ExecuteMessages(SeUInt8* messages, SeUInt32 available, SeUInt32& consumed)
{
    while (consumed < available)
    {
        const SeApiMessage& message = *reinterpret_cast<const SeApiMessage*>(messages + consumed);
        if (message.size < sizeof(SeApiMsgEndOfFrame) || message.size > available - consumed)
        {
            // Not a message: the rest of this chunk cannot be read safely.
            consumed = available;
            return false;
        }
        consumed += message.size;
        CSeAudioClock::NextCommand();

        if (message.type != SeApiMsg_EndOfFrame)
        {
            CSeApiMessageExecutor::Execute(message);
            LEngine::NextCommandBatch();
            continue;
        }
        // Messages queued after the last RenderAudio wait for a later pass, unless a writer
        // waits for room: then the whole ring runs.
        const SeUInt32 executed = m_batchesExecuted.fetch_add(1) + 1;
        if (executed == m_batchesQueued && !m_writerWaiting)
            return true;
    }
    return false;
}
} // namespace SE
