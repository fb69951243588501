#include "Streaming/CSeAutoStmBlocking.h"

#include "Streaming/Devices/CSeDeviceBase.h"

#include <algorithm>

namespace SE::StreamMgr
{
bool CSeAutoStmBlocking::CanBeDestroyed()
{
    return !m_pCurTransfer && !m_bCancelledInFlight;
}

uint64_t CSeAutoStmBlocking::GetVirtualFilePosition() const
{
    return m_pCurTransfer ? DataEnd(m_pCurTransfer) : CSeAutoStmBase::GetVirtualFilePosition();
}

uint32_t CSeAutoStmBlocking::InFlightContribution() const
{
    return m_pCurTransfer ? Contribution(m_pCurTransfer) : 0;
}

void CSeAutoStmBlocking::CancelCurrentTransfer()
{
    if (!m_pCurTransfer)
        return;
    m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(m_pCurTransfer));
    m_pCurTransfer->SetState(SeBufferRecord::StateCancelled);
    m_pCurTransfer = nullptr;
    m_bCancelledInFlight = true;
}

void CSeAutoStmBlocking::CancelCurrentTransferIfNotAt(uint64_t position)
{
    if (m_pCurTransfer && DataPosition(m_pCurTransfer) != position)
        CancelCurrentTransfer();
}

SeBufferRecord* CSeAutoStmBlocking::PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded)
{
    // Its device's choice holds the status lock already.
    if (!CanIssueTransfer())
    {
        transferNeeded = false;
        return nullptr;
    }
    SeBufferRecord* record = RequestBuffer(transfer, transferNeeded);
    if (!record)
        return nullptr;
    record->SetState(SeBufferRecord::StateInTransfer);
    m_pCurTransfer = record;
    UpdateSchedulingStatus();
    return record;
}

void CSeAutoStmBlocking::Update(SeBufferRecord* record, SERESULT result, bool)
{
    m_pDevice->DecrementIOCount();
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    if (record)
    {
        const bool current = record == m_pCurTransfer && record->State() != SeBufferRecord::StateCancelled;
        if (current)
            m_pCurTransfer = nullptr;
        KeepOrRelease(record, current && result == SE_Success, current);
    }
    m_bCancelledInFlight = false;
    if (result == SE_Fail)
    {
        SetError();
        StopLocked();
    }
    UpdateSchedulingStatus();
    ReleaseClient();
}
} // namespace SE::StreamMgr
