#include "Streaming/CSeAutoStmDeferredLinedUp.h"

#include "Streaming/Devices/CSeDeviceDeferredLinedUp.h"
#include "Streaming/Devices/SeDeferredTransfer.h"

#include <algorithm>

namespace SE::StreamMgr
{
namespace
{
bool IsCancelled(const SeBufferRecord* record)
{
    return record->State() == SeBufferRecord::StateCancelled;
}
} // namespace

CSeAutoStmDeferredLinedUp::CSeAutoStmDeferredLinedUp(CSeDeviceDeferredLinedUp* device, SeFileDesc* fileDesc)
    : CSeAutoStmBase(device, fileDesc), m_pDeferredDevice(device)
{
}

bool CSeAutoStmDeferredLinedUp::CanBeDestroyed()
{
    return m_uNumInFlight == 0;
}

uint64_t CSeAutoStmDeferredLinedUp::GetVirtualFilePosition() const
{
    const SeBufferRecord* last = nullptr;
    for (const SeBufferRecord* record = m_pInFlightHead; record; record = record->pNext)
    {
        if (!IsCancelled(record))
            last = record;
    }
    return last ? DataEnd(last) : CSeAutoStmBase::GetVirtualFilePosition();
}

uint32_t CSeAutoStmDeferredLinedUp::InFlightContribution() const
{
    uint32_t sum = 0;
    for (const SeBufferRecord* record = m_pInFlightHead; record; record = record->pNext)
    {
        if (!IsCancelled(record))
            sum += Contribution(record);
    }
    return sum;
}

void CSeAutoStmDeferredLinedUp::Cancel(SeBufferRecord* record)
{
    m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(record));
    record->SetState(SeBufferRecord::StateCancelled);
}

void CSeAutoStmDeferredLinedUp::CancelCurrentTransfer()
{
    for (SeBufferRecord* record = m_pInFlightHead; record; record = record->pNext)
    {
        if (!IsCancelled(record))
            Cancel(record);
    }
    m_pDeferredDevice->CancelAtHook(*m_pFileDesc, m_pInFlightHead);
}

void CSeAutoStmDeferredLinedUp::CancelCurrentTransferIfNotAt(uint64_t position)
{
    bool any = false;
    uint64_t expected = position;
    for (SeBufferRecord* record = m_pInFlightHead; record; record = record->pNext)
    {
        if (IsCancelled(record))
            continue;
        if (DataPosition(record) == expected)
        {
            expected = Wrap(DataEnd(record));
            continue;
        }
        Cancel(record);
        any = true;
    }
    if (any)
        m_pDeferredDevice->CancelAtHook(*m_pFileDesc, m_pInFlightHead);
}

SeBufferRecord* CSeAutoStmDeferredLinedUp::PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded)
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    SeBufferRecord* record = RequestBuffer(transfer, transferNeeded);
    if (!record)
        return nullptr;
    record->SetState(SeBufferRecord::StateInTransfer);
    record->pOwner = this;
    if (transferNeeded)
    {
        SeDeferredTransfer& deferred = static_cast<SeDeferredTransfer&>(transfer);
        deferred.pWaiting = record;
        deferred.pOwner = this;
        record->pTransfer = &deferred;
    }
    (m_pInFlightTail ? m_pInFlightTail->pNext : m_pInFlightHead) = record;
    m_pInFlightTail = record;
    ++m_uNumInFlight;
    UpdateSchedulingStatus();
    return record;
}

void CSeAutoStmDeferredLinedUp::Update(SeBufferRecord* record, SERESULT result, bool)
{
    m_pDevice->DecrementIOCount();
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    bool failed = false;
    if (record)
    {
        if (result != SE_Success && !IsCancelled(record))
        {
            record->uFlags |= SeBufferRecord::Failed;
            failed = true;
        }
        record->uFlags |= SeBufferRecord::Returned;
        // Buffers join the list in issue order: a returned record waits for the older ones.
        while (m_pInFlightHead && (m_pInFlightHead->uFlags & SeBufferRecord::Returned))
        {
            SeBufferRecord* done = m_pInFlightHead;
            m_pInFlightHead = done->pNext;
            if (!m_pInFlightHead)
                m_pInFlightTail = nullptr;
            --m_uNumInFlight;
            const bool counted = !IsCancelled(done);
            const bool keep = counted && !(done->uFlags & SeBufferRecord::Failed);
            KeepOrRelease(done, keep, counted);
        }
    }
    else if (result == SE_Fail)
    {
        failed = true;
    }
    if (failed)
    {
        SetError();
        StopLocked();
    }
    UpdateSchedulingStatus();
    ReleaseClient();
}
} // namespace SE::StreamMgr
