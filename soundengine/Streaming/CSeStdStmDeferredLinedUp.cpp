#include "Streaming/CSeStdStmDeferredLinedUp.h"

#include "Streaming/Devices/CSeDeviceDeferredLinedUp.h"
#include "Streaming/Devices/SeDeferredTransfer.h"

namespace SE::StreamMgr
{
CSeStdStmDeferredLinedUp::CSeStdStmDeferredLinedUp(CSeDeviceDeferredLinedUp* device, SeFileDesc* fileDesc)
    : CSeStdStmBase(device, fileDesc), m_pDeferredDevice(device)
{
}

bool CSeStdStmDeferredLinedUp::CanBeDestroyed()
{
    return m_uNumInFlight == 0 && !m_bIsWaitingForTransfer;
}

SeStmStatus CSeStdStmDeferredLinedUp::GetStatus()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    return m_uNumInFlight ? SE_StmStatusPending : Status();
}

void CSeStdStmDeferredLinedUp::ReleaseClientWhenIdle()
{
    if (IsClientReleasable())
        ReleaseClient();
}

void CSeStdStmDeferredLinedUp::Kill()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    SetStatus(SE_StmStatusError);
    ReleaseClientWhenIdle();
}

SeBufferRecord* CSeStdStmDeferredLinedUp::PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded)
{
    transferNeeded = false;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    SeBufferRecord* record = ScheduleNextTransfer(transfer);
    if (!record)
        return nullptr;

    SeDeferredTransfer& deferred = static_cast<SeDeferredTransfer&>(transfer);
    deferred.pWaiting = record;
    deferred.pOwner = this;
    record->pOwner = this;
    record->pTransfer = &deferred;
    record->SetState(SeBufferRecord::StateInTransfer);
    // Standard streams have no view: the offset holds where the record's data ends in the request.
    record->uDataOffset = m_uTotalScheduledSize;

    if (m_pInFlightTail)
        m_pInFlightTail->pNext = record;
    else
        m_pInFlightHead = record;
    m_pInFlightTail = record;
    ++m_uNumInFlight;

    // The request's last transfer is issued: the stream waits for completions only.
    if (m_uTotalScheduledSize >= m_uTotalSize || transfer.uRequestedSize < transfer.uBufferSize)
    {
        ClearFlag(FlagRequiresScheduling);
        UncountAsReadyForStdIO();
    }
    transferNeeded = true;
    return record;
}

void CSeStdStmDeferredLinedUp::Update(SeBufferRecord* record, SERESULT result, bool)
{
    m_pDevice->DecrementIOCount();
    CSeAutoLock<CSeLock> guard(m_lockStatus);

    // A cancelled transfer may fail: that is no error of the stream.
    const bool failed = result == SE_Fail && (!record || record->State() != SeBufferRecord::StateCancelled);
    if (record && record->State() != SeBufferRecord::StateCancelled)
        record->SetState(SeBufferRecord::StateCompleted);
    if (record)
        record->uFlags |= SeBufferRecord::Returned;
    // Completions are taken in issue order: a record whose return has been taken waits for the
    // older ones.
    {
        CSeAutoLock<CSeLock> deviceGuard(m_pDevice->DeviceLock());
        while (m_pInFlightHead && (m_pInFlightHead->uFlags & SeBufferRecord::Returned))
        {
            SeBufferRecord* done = m_pInFlightHead;
            m_pInFlightHead = done->pNext;
            if (!m_pInFlightHead)
                m_pInFlightTail = nullptr;
            --m_uNumInFlight;
            if (done->State() == SeBufferRecord::StateCompleted && Status() == SE_StmStatusPending && !IsToBeDestroyed()
                && !(done == record && result != SE_Success))
            {
                NoteTransferDone(done->uDataOffset);
            }
            m_pDevice->ReleaseBufferRecord(done);
        }
    }

    if (failed)
    {
        SetStatus(SE_StmStatusError);
    }
    else if ((m_uStatus.load() & StatusRequestDone) && Status() == SE_StmStatusPending)
    {
        m_uCurPosition += m_uTotalSize;
        SetStatus(SE_StmStatusCompleted);
    }
    ReleaseClientWhenIdle();
}

void CSeStdStmDeferredLinedUp::CancelRequest()
{
    SetStatus(SE_StmStatusCancelled);
    for (SeBufferRecord* r = m_pInFlightHead; r; r = r->pNext)
        r->SetState(SeBufferRecord::StateCancelled);
    m_pDeferredDevice->CancelAtHook(*m_pFileDesc, m_pInFlightHead);
    if (m_uNumInFlight == 0)
    {
        // The hook may have returned every transfer at once: a stream being destroyed can go.
        if (IsToBeDestroyed())
            SetStatus(Status());
        return;
    }
    WaitForTransfers();
}
} // namespace SE::StreamMgr
