#include "Streaming/Devices/CSeDeviceBlocking.h"

#include "Memory/SeNew.h"
#include "Streaming/CSeAutoStmBlocking.h"
#include "Streaming/CSeStdStmBlocking.h"
#include "Streaming/CSeStreamMgr.h"

namespace SE::StreamMgr
{
namespace
{
// Under the chosen task's status lock, in the hold of its choice: its transfer prepared, or, when
// it has none, that told at once, so that a client choosing its lone task without the list lock
// meets the task either before the choice or after its outcome.
SeBufferRecord* PrepareChosen(CSeStmTask* task, SeHookTransfer& transfer, bool& transferNeeded)
{
    SeBufferRecord* record = task->PrepareTransfer(transfer, transferNeeded);
    if (!record)
    {
        // Whatever comes of its request now, it has waited from this moment.
        task->TimeRequest(0);
        task->Update(nullptr, SE_NoTransferPerformed, false);
    }
    return record;
}
} // namespace

SERESULT CSeDeviceBlocking::Init(const SeStreamingDeviceSettings& settings, SeDeviceID deviceId)
{
    if (settings.uMaxConcurrentIO == 0)
        return SE_InvalidParameter;
    SERESULT result = CSeDeviceBase::Init(settings, deviceId);
    if (result != SE_Success)
        return result;
    // One record more than the views, so that a standard stream always finds one.
    return AllocateBufferRecords(m_ioMemMgr.GetNumBufferRecords() + 1) ? SE_Success : SE_Fail;
}

CSeStdStmBase* CSeDeviceBlocking::NewStd(SeMemPoolId pool, SeFileDesc* fileDesc)
{
    return SeNew<CSeStdStmBlocking>(pool, this, fileDesc);
}

CSeAutoStmBase* CSeDeviceBlocking::NewAuto(SeMemPoolId pool, SeFileDesc* fileDesc)
{
    return SeNew<CSeAutoStmBlocking>(pool, this, fileDesc);
}

void CSeDeviceBlocking::PerformNextTransfer()
{
    TransferNext(m_transfer, nullptr);
}

bool CSeDeviceBlocking::ServeOnCaller(CSeStmTask* task, int64_t now)
{
    if (IsOnlyTask())
    {
        task->StatusLock().Lock();
        if (!task->HasDeferredOpen())
            return ServeOnlyTask(task, now);
        task->StatusLock().Unlock();
    }
    SeHookTransfer transfer{};
    return TransferNext(transfer, task, now);
}

bool CSeDeviceBlocking::ServeOnCallerLocked(CSeStmTask* task, int64_t now)
{
    if (IsOnlyTask() && !task->HasDeferredOpen())
        return ServeOnlyTask(task, now);
    now = task->TimeRequest(now);
    // Under a status lock the list lock is only taken when it is free at once: its holder may be
    // waiting for that status lock.
    if (!m_lockTasksList.TryLock())
        return CSeDeviceBase::ServeOnCallerLocked(task, now);
    SeHookTransfer transfer{};
    return TransferNext(transfer, task, now, true);
}

bool CSeDeviceBlocking::ServeOnlyTask(CSeStmTask* task, int64_t now)
{
    // No other task to weigh, and none to free: the list lock is not needed for the choice, and
    // this task cannot leave the list while its own client is here.
    SeHookTransfer transfer{};
    SeBufferRecord* record = nullptr;
    bool transferNeeded = false;
    float deadline = 0.0f;
    CSeStmTask* chosen = ChooseOnlyTask(task, deadline, now);
    if (chosen)
        record = PrepareChosen(task, transfer, transferNeeded);
    task->StatusLock().Unlock();
    if (!chosen)
        return false;
    if (record)
        Transfer(transfer, task, record, transferNeeded, deadline);
    return true;
}

bool CSeDeviceBlocking::TransferNext(SeHookTransfer& transfer, CSeStmTask* only, int64_t now, bool listHeld)
{
    SeBufferRecord* record = nullptr;
    bool transferNeeded = false;
    float deadline = 0.0f;
    // The task stays in the list, and cannot be freed, until its transfer is prepared.
    if (!listHeld)
        m_lockTasksList.Lock();
    CSeStmTask* task = ChooseTaskToTransfer(deadline, only, now);
    if (task)
    {
        record = PrepareChosen(task, transfer, transferNeeded);
        task->StatusLock().Unlock();
    }
    if (listHeld)
        only->StatusLock().Unlock();
    m_lockTasksList.Unlock();
    if (!task)
        return false;
    if (record)
        Transfer(transfer, task, record, transferNeeded, deadline);
    return true;
}

void CSeDeviceBlocking::Transfer(
    SeHookTransfer& transfer, CSeStmTask* task, SeBufferRecord* record, bool transferNeeded, float deadline)
{
    SERESULT result = SE_Success;
    if (transferNeeded)
    {
        const SeHookHeuristics heuristics{deadline, task->GetPriority()};
        SeFileDesc& fileDesc = task->GetFileDesc();
        if (task->IsWriteOp())
            result = m_pBlockingHook->Write(fileDesc, heuristics, transfer.pBuffer, transfer);
        else
            result = m_pBlockingHook->Read(fileDesc, heuristics, transfer.pBuffer, transfer);
        if (result != SE_Success)
            result = SE_Fail;
        if (SeIOView* view = record->pView)
        {
            // A view outside the cache is searched by no other stream, and only this thread, which
            // took it for the transfer under the device lock, looks at it until its stream gives it
            // back under that lock: it ends its transfer without the lock (a failure would not
            // change its cache state either).
            if (view->fileID == SE_INVALID_FILE_ID)
            {
                view->pTransfer = nullptr;
            }
            else
            {
                CSeAutoLock<CSeLock> guard(m_lockDevice);
                EndViewTransfer(view, result);
            }
        }
    }
    task->Update(record, result, transferNeeded);
}
} // namespace SE::StreamMgr
