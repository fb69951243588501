#include "Streaming/Devices/CSeDeviceBase.h"

#include "Memory/SeNew.h"
#include "Platform/SeClock.h"
#include "Streaming/CSeAutoStmBase.h"
#include "Streaming/CSeStdStmBase.h"
#include "Streaming/CSeStmTask.h"
#include "Streaming/CSeStreamMgr.h"

namespace SE::StreamMgr
{
namespace
{
// Whether a later task takes the place of the candidate among tasks of the same urgency: the
// nearer nonzero deadline, else the higher priority, else the longer wait.
bool Replaces(float laterDeadline, SePriority laterPriority, int64_t laterStart, float deadline, SePriority priority,
    int64_t start)
{
    if (laterDeadline != 0.0f)
        return laterDeadline < deadline;
    if (laterPriority > priority || deadline > 0.0f)
        return true;
    return laterPriority == priority && laterStart < start;
}
} // namespace

CSeDeviceBase::~CSeDeviceBase() = default;

float CSeDeviceBase::TicksPerMs()
{
    return static_cast<float>(Clock::PerformanceFrequency() / 1000);
}

SERESULT CSeDeviceBase::Init(const SeStreamingDeviceSettings& settings, SeDeviceID deviceId)
{
    if (settings.uGranularity == 0 || (settings.uIOMemorySize != 0 && settings.fTargetAutoStmBufferLength < 0.0f))
        return SE_InvalidParameter;
    if ((settings.uSchedulerTypeFlags & SE_SCHEDULER_DEFERRED_LINED_UP)
        && (settings.uMaxConcurrentIO == 0 || settings.uMaxConcurrentIO > MaxConcurrentIO))
        return SE_InvalidParameter;

    m_uGranularity = settings.uGranularity;
    m_fTargetAutoStmBufferLength = settings.fTargetAutoStmBufferLength;
    m_uMaxConcurrentIO = settings.uMaxConcurrentIO;
    m_uDeviceID = deviceId;

    if (m_ioMemMgr.Init(settings) != SE_Success)
        return SE_Fail;
    return StartThread(settings.threadProperties);
}

void CSeDeviceBase::Destroy()
{
    StopThread();
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    if (m_pRecordBlock)
        MemoryMgr::Free(pool, m_pRecordBlock);
    m_pRecordBlock = nullptr;
    m_pFreeRecords = nullptr;
    m_ioMemMgr.Term();
    this->~CSeDeviceBase();
    MemoryMgr::Free(pool, this);
}

bool CSeDeviceBase::AllocateBufferRecords(uint32_t count)
{
    m_pRecordBlock = static_cast<SeBufferRecord*>(
        MemoryMgr::Malign(CSeStreamMgr::GetPoolID(), sizeof(SeBufferRecord) * count, alignof(SeBufferRecord)));
    if (!m_pRecordBlock)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        m_pRecordBlock[i] = SeBufferRecord{i + 1 < count ? &m_pRecordBlock[i + 1] : nullptr, nullptr, 0,
            SeBufferRecord::FromBlock, nullptr, nullptr, nullptr};
    m_pFreeRecords = m_pRecordBlock;
    return true;
}

SeBufferRecord* CSeDeviceBase::GetBufferRecord()
{
    SeBufferRecord* record = m_pFreeRecords;
    if (record)
    {
        m_pFreeRecords = record->pNext;
        record->uFlags = SeBufferRecord::FromBlock;
    }
    else
    {
        // More records than the block holds are only ever needed briefly.
        record = static_cast<SeBufferRecord*>(
            MemoryMgr::Malign(CSeStreamMgr::GetPoolID(), sizeof(SeBufferRecord), alignof(SeBufferRecord)));
        if (!record)
            return nullptr;
        record->uFlags = 0;
    }
    record->pNext = nullptr;
    record->pView = nullptr;
    record->uDataOffset = 0;
    record->pNextWaiting = nullptr;
    record->pOwner = nullptr;
    record->pTransfer = nullptr;
    return record;
}

void CSeDeviceBase::ReleaseBufferRecord(SeBufferRecord* record)
{
    if (record->uFlags & SeBufferRecord::FromBlock)
    {
        record->pNext = m_pFreeRecords;
        m_pFreeRecords = record;
    }
    else
    {
        MemoryMgr::Free(CSeStreamMgr::GetPoolID(), record);
    }
}

void CSeDeviceBase::UpdateTimeStamp()
{
    m_iTime.store(Clock::PerformanceCounter(), std::memory_order_relaxed);
}

CSeStdStmBase* CSeDeviceBase::CreateStd(SeFileDesc* fileDesc)
{
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    CSeStdStmBase* stream = NewStd(pool, fileDesc);
    if (!stream)
    {
        CSeStreamMgr::KillLowestPriorityTask(this, SE_MAX_PRIORITY);
        stream = NewStd(pool, fileDesc);
        if (!stream)
            return nullptr;
    }
    if (stream->Init() != SE_Success)
    {
        stream->DetachFileDesc();
        SeDelete<CSeStmTask>(pool, stream);
        return nullptr;
    }
    AddTask(stream);
    return stream;
}

CSeAutoStmBase* CSeDeviceBase::CreateAuto(SeFileDesc* fileDesc, SeFileID fileIdForCache,
    const SeAutoStmHeuristics& heuristics, const SeAutoStmBufSettings* bufferSettings)
{
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    CSeAutoStmBase* stream = NewAuto(pool, fileDesc);
    if (!stream)
    {
        CSeStreamMgr::KillLowestPriorityTask(this, heuristics.priority);
        stream = NewAuto(pool, fileDesc);
        if (!stream)
            return nullptr;
    }
    if (stream->Init(fileIdForCache, heuristics, bufferSettings, m_uGranularity) != SE_Success)
    {
        stream->DetachFileDesc();
        SeDelete<CSeStmTask>(pool, stream);
        return nullptr;
    }
    AddTask(stream);
    return stream;
}

SeBufferRecord* CSeDeviceBase::GetAutoBuffer(
    const SeAutoBufferRequest& request, SeHookTransfer& transfer, bool& transferNeeded)
{
    transferNeeded = false;
    SeBufferRecord* record = GetBufferRecord();
    if (!record)
        return nullptr;
    uint32_t offset = 0;
    if (SeIOView* view = m_ioMemMgr.FindCachedView(
            request.fileId, request.position, request.minSize, request.size, request.blockSize, offset))
    {
        record->pView = view;
        record->uDataOffset = offset;
        return record;
    }
    SeIOView* view = m_ioMemMgr.TakeFreeView(request.fileId, request.position, request.size);
    if (!view)
    {
        ReleaseBufferRecord(record);
        m_bMemoryIdle = true;
        if (m_cRunningAutoStms)
            m_hAutoSem.Reset();
        return nullptr;
    }
    record->pView = view;
    transfer.uFilePosition = request.position + request.fileOffset;
    transfer.uBufferSize = m_uGranularity;
    transfer.uRequestedSize = request.size;
    transfer.pBuffer = view->pBuffer;
    view->pTransfer = &transfer;
    transferNeeded = true;
    return record;
}

void CSeDeviceBase::ReleaseAutoBuffer(SeBufferRecord* record)
{
    m_ioMemMgr.ReleaseView(record->pView);
    ReleaseBufferRecord(record);
    RecoverFromMemoryIdle();
}

void CSeDeviceBase::EndViewTransfer(SeIOView* view, SERESULT result)
{
    view->pTransfer = nullptr;
    if (result != SE_Success)
        m_ioMemMgr.Uncache(view);
}

void CSeDeviceBase::RecoverFromMemoryIdle()
{
    if (!m_bMemoryIdle)
        return;
    m_bMemoryIdle = false;
    if (m_cRunningAutoStms)
        m_hAutoSem.Set();
}

void CSeDeviceBase::WakeForAutoStreams()
{
    CSeAutoLock<CSeLock> guard(m_lockDevice);
    m_bMemoryIdle = false;
    if (m_cRunningAutoStms)
        m_hAutoSem.Set();
}

void CSeDeviceBase::AddTask(CSeStmTask* task)
{
    CSeAutoLock<CSeLock> guard(m_lockTasksList);
    m_cTasks.store(m_cTasks.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    task->pNextTask = m_pTaskList;
    m_pTaskList = task;
}

void CSeDeviceBase::UnlinkTask(CSeStmTask** link)
{
    *link = (*link)->pNextTask;
    m_cTasks.store(m_cTasks.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

bool CSeDeviceBase::IsDestroyable(CSeStmTask* task)
{
    if (!task->IsToBeDestroyed())
        return false;
    // What the task still waits on (a transfer in flight, a waiting client) is written under its
    // status lock on the client's thread.
    CSeAutoLock<CSeLock> guard(task->StatusLock());
    return task->CanBeDestroyed();
}

void CSeDeviceBase::DestroyTask(CSeStmTask* task)
{
    // The client may still be leaving the lock it last released.
    task->StatusLock().Lock();
    task->StatusLock().Unlock();
    SeDelete(CSeStreamMgr::GetPoolID(), task);
}

bool CSeDeviceBase::ServeOnCallerLocked(CSeStmTask* task, int64_t now)
{
    now = task->TimeRequest(now);
    task->StatusLock().Unlock();
    return ServeOnCaller(task, now);
}

bool CSeDeviceBase::ReleaseTask(CSeStmTask* task)
{
    {
        // Its transfers are prepared under the list lock, so that none can start once it is found
        // idle, and no scheduler pass can meet it before it is unlinked here.
        CSeAutoLock<CSeLock> listGuard(m_lockTasksList);
        {
            CSeAutoLock<CSeLock> guard(task->StatusLock());
            // Left unmarked while a transfer is in flight: marked, the task would be the I/O
            // thread's to free as soon as the transfer is back, while its client still has to
            // cancel the request on it.
            if (!task->CanBeDestroyed())
                return false;
            task->MarkForDestruction();
        }
        CSeStmTask** link = &m_pTaskList;
        while (*link != task)
            link = &(*link)->pNextTask;
        UnlinkTask(link);
    }
    SeDelete(CSeStreamMgr::GetPoolID(), task);
    return true;
}

bool CSeDeviceBase::CleanupTasks()
{
    CSeAutoLock<CSeLock> guard(m_lockTasksList);
    CSeStmTask** link = &m_pTaskList;
    while (CSeStmTask* task = *link)
    {
        if (IsDestroyable(task))
        {
            UnlinkTask(link);
            DestroyTask(task);
            continue;
        }
        task->Kill();
        link = &task->pNextTask;
    }
    return m_pTaskList == nullptr;
}

void CSeDeviceBase::MakeRoom(bool killLowest, SePriority priority)
{
    CSeAutoLock<CSeLock> guard(m_lockTasksList);
    CSeStmTask* lowest = nullptr;
    CSeStmTask** link = &m_pTaskList;
    while (CSeStmTask* task = *link)
    {
        if (IsDestroyable(task))
        {
            UnlinkTask(link);
            DestroyTask(task);
            continue;
        }
        if (killLowest && task->RequiresScheduling() && task->GetPriority() < priority
            && (!lowest || task->GetPriority() < lowest->GetPriority()))
            lowest = task;
        link = &task->pNextTask;
    }
    if (lowest)
        lowest->Kill();
}

CSeStmTask* CSeDeviceBase::ChooseTaskToTransfer(float& outDeadline, const CSeStmTask* only, int64_t now)
{
    if (only && m_cTransfersInProgress >= m_uMaxConcurrentIO)
        return nullptr;
    CSeStmTask* task = ChooseTask(outDeadline, now);
    if (!task)
        return nullptr;
    if (only && task != only)
    {
        task->StatusLock().Unlock();
        return nullptr;
    }
    IncrementIOCount();
    if (!task->HasDeferredOpen())
        return task;
    // The hook may take its time to open the file: the client is not kept from its lock meanwhile.
    // The open's record goes, and a failure is told, only once the lock is held again: until then
    // the record keeps the client from choosing its lone task without the list lock.
    task->StatusLock().Unlock();
    const bool opened = task->EnsureFileIsOpen();
    task->StatusLock().Lock();
    task->FreeDeferredOpen();
    if (opened)
        return task;
    task->Update(nullptr, SE_Fail, false);
    task->StatusLock().Unlock();
    return nullptr;
}

CSeStmTask* CSeDeviceBase::ChooseOnlyTask(CSeStmTask* task, float& outDeadline, int64_t now)
{
    if (m_cTransfersInProgress >= m_uMaxConcurrentIO)
    {
        task->TimeRequest(now);
        return nullptr;
    }
    // A request whose time is still to be read is chosen at the moment it was made: the device's
    // time, which only the weighing of several streams needs, is left as it is.
    if (!task->IsRequestUntimed())
        m_iTime.store(now != 0 ? now : Clock::PerformanceCounter(), std::memory_order_relaxed);
    // As the full pass would decide for a list of this one task.
    if (!task->RequiresScheduling() || !task->ReadyForIO()
        || (task->IsAutoStream() && m_bMemoryIdle.load(std::memory_order_relaxed)))
    {
        task->TimeRequest(now);
        return nullptr;
    }
    outDeadline = task->GetEffectiveDeadline();
    IncrementIOCount();
    return task;
}

CSeStmTask* CSeDeviceBase::ChooseTask(float& outDeadline, int64_t now)
{
    if (now != 0)
        m_iTime.store(now, std::memory_order_relaxed);
    else
        UpdateTimeStamp();
    const bool memoryIdle = m_bMemoryIdle.load(std::memory_order_relaxed);

    // The best task so far keeps its status lock held, so that the chosen one is prepared in the
    // same hold as it was weighed. Status locks are only nested under the list lock, which this
    // thread holds: no other thread waits for one while holding another.
    CSeStmTask* best = nullptr;
    float bestDeadline = 0.0f;
    SePriority bestPriority = 0;
    int64_t bestStart = 0;
    bool bestNeedsIO = false;

    CSeStmTask** link = &m_pTaskList;
    while (CSeStmTask* task = *link)
    {
        if (IsDestroyable(task))
        {
            UnlinkTask(link);
            DestroyTask(task);
            continue;
        }
        link = &task->pNextTask;
        // Without free I/O memory only standard streams, which transfer into their client's
        // buffer, can be served.
        if (!task->RequiresScheduling() || (memoryIdle && task->IsAutoStream()))
            continue;

        task->StatusLock().Lock();
        const float deadline = task->GetEffectiveDeadline();
        const bool needsIO = task->ReadyForIO();
        const SePriority priority = task->GetPriority();
        const int64_t start = task->GetIOStartTime();
        bool take;
        if (!best)
            take = true;
        else if (needsIO != bestNeedsIO)
            take = needsIO;
        else
            take = Replaces(deadline, priority, start, bestDeadline, bestPriority, bestStart);
        if (!take)
        {
            task->StatusLock().Unlock();
            continue;
        }
        if (best)
            best->StatusLock().Unlock();
        best = task;
        bestDeadline = deadline;
        bestPriority = priority;
        bestStart = start;
        bestNeedsIO = needsIO;
    }
    if (best && !bestNeedsIO)
    {
        best->StatusLock().Unlock();
        return nullptr;
    }
    outDeadline = bestDeadline;
    return best;
}
} // namespace SE::StreamMgr
