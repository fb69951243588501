#include "Streaming/Devices/CSeDeviceDeferredLinedUp.h"

#include "Memory/SeNew.h"
#include "Streaming/CSeAutoStmDeferredLinedUp.h"
#include "Streaming/CSeStdStmDeferredLinedUp.h"
#include "Streaming/CSeStreamMgr.h"

namespace SE::StreamMgr
{
SERESULT CSeDeviceDeferredLinedUp::Init(const SeStreamingDeviceSettings& settings, SeDeviceID deviceId)
{
    SERESULT result = CSeDeviceBase::Init(settings, deviceId);
    if (result != SE_Success)
        return result;

    const uint32_t count = settings.uMaxConcurrentIO;
    m_pTransferBlock = static_cast<SeDeferredTransfer*>(
        MemoryMgr::Malign(CSeStreamMgr::GetPoolID(), sizeof(SeDeferredTransfer) * count, alignof(SeDeferredTransfer)));
    if (!m_pTransferBlock)
        return SE_Fail;
    for (uint32_t i = 0; i < count; ++i)
    {
        m_pTransferBlock[i] = SeDeferredTransfer{};
        m_pTransferBlock[i].pNextFree = i + 1 < count ? &m_pTransferBlock[i + 1] : nullptr;
    }
    m_pFreeTransfers = m_pTransferBlock;
    // A record for each view, and one for each transfer a standard stream may have in flight.
    return AllocateBufferRecords(m_ioMemMgr.GetNumBufferRecords() + count) ? SE_Success : SE_Fail;
}

void CSeDeviceDeferredLinedUp::Destroy()
{
    StopThread();
    if (m_pTransferBlock)
        MemoryMgr::Free(CSeStreamMgr::GetPoolID(), m_pTransferBlock);
    m_pTransferBlock = nullptr;
    m_pFreeTransfers = nullptr;
    CSeDeviceBase::Destroy();
}

CSeStdStmBase* CSeDeviceDeferredLinedUp::NewStd(SeMemPoolId pool, SeFileDesc* fileDesc)
{
    return SeNew<CSeStdStmDeferredLinedUp>(pool, this, fileDesc);
}

CSeAutoStmBase* CSeDeviceDeferredLinedUp::NewAuto(SeMemPoolId pool, SeFileDesc* fileDesc)
{
    return SeNew<CSeAutoStmDeferredLinedUp>(pool, this, fileDesc);
}

void CSeDeviceDeferredLinedUp::CancelAtHook(SeFileDesc& fileDesc, SeBufferRecord* const& inFlight)
{
    for (;;)
    {
        SeDeferredTransfer* target = nullptr;
        {
            CSeAutoLock<CSeLock> deviceGuard(m_lockDevice);
            for (SeBufferRecord* r = inFlight; r && !target; r = r->pNext)
            {
                // Only a transfer that has not returned and that no other stream waits for.
                if (r->State() == SeBufferRecord::StateCancelled && !(r->uFlags & SeBufferRecord::CancelAsked)
                    && r->pTransfer && r->pTransfer->pWaiting == r && !r->pNextWaiting)
                {
                    r->uFlags |= SeBufferRecord::CancelAsked;
                    target = r->pTransfer;
                }
            }
            if (!target)
                return;
            bool cancelAll = true;
            // A synchronous callback may change the list: the walk starts again afterwards.
            m_pDeferredHook->Cancel(fileDesc, *target, cancelAll);
            if (!cancelAll)
                continue;
            for (SeBufferRecord* r = inFlight; r; r = r->pNext)
                r->uFlags |= SeBufferRecord::CancelAsked;
            return;
        }
    }
}

void CSeDeviceDeferredLinedUp::PerformNextTransfer()
{
    CSeStmTask* task;
    SeDeferredTransfer* transfer;
    float deadline = 0.0f;
    {
        // The task cannot be freed while the list is held, nor once its transfer is in flight.
        CSeAutoLock<CSeLock> guard(m_lockTasksList);
        task = ChooseTaskToTransfer(deadline);
        if (!task)
            return;
        // A synchronous cancel at the hook takes a stream's status lock under the device lock:
        // the chosen task's is let go before the device lock is taken here.
        task->StatusLock().Unlock();
        {
            CSeAutoLock<CSeLock> deviceGuard(m_lockDevice);
            transfer = m_pFreeTransfers;
            if (transfer)
                m_pFreeTransfers = transfer->pNextFree;
        }
        bool transferNeeded = false;
        SeBufferRecord* record = nullptr;
        if (transfer)
        {
            *transfer = SeDeferredTransfer{};
            transfer->pCallback = &CSeDeviceDeferredLinedUp::OnTransferComplete;
            transfer->pCookie = this;
            record = task->PrepareTransfer(*transfer, transferNeeded);
        }
        if (!record || !transferNeeded)
        {
            if (transfer)
            {
                CSeAutoLock<CSeLock> deviceGuard(m_lockDevice);
                transfer->pNextFree = m_pFreeTransfers;
                m_pFreeTransfers = transfer;
            }
            // A cached view needs no transfer: its buffer is ready now.
            task->Update(record, record ? SE_Success : SE_NoTransferPerformed, false);
            return;
        }
        transfer->uFlags |= SeDeferredTransfer::FlagHandedToHook;
    }

    const SeHookHeuristics heuristics{deadline, task->GetPriority()};
    SeFileDesc& fileDesc = task->GetFileDesc();
    const SERESULT result = task->IsWriteOp() ? m_pDeferredHook->Write(fileDesc, heuristics, *transfer)
                                              : m_pDeferredHook->Read(fileDesc, heuristics, *transfer);
    if (result != SE_Success)
        CompleteTransfer(transfer, SE_Fail);
}

void CSeDeviceDeferredLinedUp::OnTransferComplete(SeHookTransferDeferred* transfer, SERESULT result)
{
    SeDeferredTransfer* deferred = static_cast<SeDeferredTransfer*>(transfer);
    static_cast<CSeDeviceDeferredLinedUp*>(deferred->pCookie)->CompleteTransfer(deferred, result);
}

void CSeDeviceDeferredLinedUp::CompleteTransfer(SeDeferredTransfer* transfer, SERESULT result)
{
    SeBufferRecord* waiting;
    {
        CSeAutoLock<CSeLock> guard(m_lockDevice);
        waiting = transfer->pWaiting;
        for (SeBufferRecord* record = waiting; record; record = record->pNextWaiting)
        {
            record->pTransfer = nullptr;
            if (record->pView)
                EndViewTransfer(record->pView, result);
        }
        transfer->uFlags |= SeDeferredTransfer::FlagCompleted;
        transfer->pNextFree = m_pFreeTransfers;
        m_pFreeTransfers = transfer;
    }
    bool first = true;
    while (waiting)
    {
        SeBufferRecord* next = waiting->pNextWaiting;
        waiting->pOwner->Update(waiting, result == SE_Success ? SE_Success : SE_Fail, first);
        first = false;
        waiting = next;
    }
}
} // namespace SE::StreamMgr
