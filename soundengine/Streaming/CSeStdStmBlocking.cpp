#include "Streaming/CSeStdStmBlocking.h"

#include "Streaming/Devices/CSeDeviceBase.h"

namespace SE::StreamMgr
{
bool CSeStdStmBlocking::CanBeDestroyed()
{
    return !m_pCurTransfer && !m_bIsWaitingForTransfer;
}

SeBufferRecord* CSeStdStmBlocking::PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded)
{
    // Its device's choice holds the status lock already.
    transferNeeded = false;
    // One transfer at a time, whichever thread runs it.
    if (m_pCurTransfer)
        return nullptr;
    SeBufferRecord* record = ScheduleNextTransfer(transfer, &m_record);
    if (!record)
        return nullptr;
    m_pCurTransfer = record;
    // Not to be chosen again until this transfer is back.
    UncountAsReadyForStdIO();
    transferNeeded = true;
    return record;
}

void CSeStdStmBlocking::Update(SeBufferRecord* record, SERESULT result, bool)
{
    m_pDevice->DecrementIOCount();
    CSeAutoLock<CSeLock> guard(m_lockStatus);

    if (record)
    {
        if (result == SE_Success && Status() != SE_StmStatusCancelled && !IsToBeDestroyed()
            && Status() != SE_StmStatusError)
        {
            NoteTransferDone(m_uTotalScheduledSize);
        }
    }
    m_pCurTransfer = nullptr;

    if (result == SE_Fail)
    {
        SetStatus(SE_StmStatusError);
    }
    else if (m_uStatus.load() & StatusRequestDone)
    {
        m_uCurPosition += m_uTotalSize;
        SetStatus(SE_StmStatusCompleted);
    }
    else if (record && Status() == SE_StmStatusPending && RequiresScheduling())
    {
        CountAsReadyForStdIO();
    }
    const SeStmStatus status = Status();
    if (status != SE_StmStatusPending && status != SE_StmStatusIdle)
        ReleaseClient();
}
} // namespace SE::StreamMgr
