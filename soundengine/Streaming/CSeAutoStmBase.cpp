#include "Streaming/CSeAutoStmBase.h"

#include "Streaming/Devices/CSeDeviceBase.h"

#include <algorithm>

namespace SE::StreamMgr
{
namespace
{
uint64_t GreatestCommonDivisor(uint64_t a, uint64_t b)
{
    // Stein's method: halving instead of division.
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    unsigned shift = 0;
    while (((a | b) & 1) == 0)
    {
        a >>= 1;
        b >>= 1;
        ++shift;
    }
    while ((a & 1) == 0)
        a >>= 1;
    do
    {
        while ((b & 1) == 0)
            b >>= 1;
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << shift;
}
} // namespace

CSeAutoStmBase::CSeAutoStmBase(CSeDeviceBase* device, SeFileDesc* fileDesc) : CSeStmTask(device, fileDesc)
{
    SetFlag(FlagAutoStream);
}

SERESULT CSeAutoStmBase::Init(SeFileID fileIdForCache, const SeAutoStmHeuristics& heuristics,
    const SeAutoStmBufSettings* bufferSettings, uint32_t granularity)
{
    SERESULT result = SE_Success;
    if (m_pFileDesc->iFileSize < 0)
        result = SE_InvalidParameter;
    if (result == SE_Success)
    {
        m_uLLBlockSize = m_pDevice->GetLowLevelHook()->GetBlockSize(*m_pFileDesc);
        if (m_uLLBlockSize == 0 || granularity % m_uLLBlockSize != 0)
            result = SE_Fail;
    }
    if (result == SE_Success)
    {
        m_uFileIdForCache = fileIdForCache;
        m_uBlockSize = m_uLLBlockSize;
        m_fThroughput = heuristics.fThroughput > 1.0f ? heuristics.fThroughput : 1.0f;
        m_uRequestedLoopEnd = heuristics.uLoopEnd;
        uint32_t loopEnd = heuristics.uLoopEnd;
        if (IsFileOpen() && FileSize() < loopEnd)
            loopEnd = static_cast<uint32_t>(FileSize());
        StoreLoop(heuristics.uLoopStart, loopEnd);
        m_uMinNumBuffers = heuristics.uMinNumBuffers ? heuristics.uMinNumBuffers : 1;
        m_iPriority = heuristics.priority;
        m_uClientPosition = 0;
        if (IsFileOpen() && FileSize() == 0)
        {
            SetFlag(FlagEndOfFile);
            ClearFlag(FlagRequiresScheduling);
        }
        result = SetBufferSizes(bufferSettings, granularity);
    }
    if (result != SE_Success)
        SetFlag(FlagToBeDestroyed);
    return result;
}

SERESULT CSeAutoStmBase::SetBufferSizes(const SeAutoStmBufSettings* settings, uint32_t granularity)
{
    uint64_t block = m_uLLBlockSize;
    if (settings && settings->uBlockSize != 0)
        block = block / GreatestCommonDivisor(block, settings->uBlockSize) * settings->uBlockSize;
    // A block larger than a whole transfer could never be read.
    if (block > granularity)
        return SE_Fail;
    uint32_t bufferSize = granularity - granularity % static_cast<uint32_t>(block);
    uint32_t minBufferSize = static_cast<uint32_t>(block);
    if (settings && settings->uBufferSize != 0)
    {
        if (settings->uBufferSize > granularity || settings->uBufferSize % block != 0)
            return SE_Fail;
        bufferSize = minBufferSize = settings->uBufferSize;
    }
    else if (settings && settings->uMinBufferSize > block)
    {
        const uint64_t rounded = (settings->uMinBufferSize + block - 1) / block * block;
        if (rounded > bufferSize)
            return SE_Fail;
        minBufferSize = static_cast<uint32_t>(rounded);
    }
    m_uBlockSize = static_cast<uint32_t>(block);
    m_uBufferSize = bufferSize;
    m_uMinBufferSize = minBufferSize;
    return SE_Success;
}

void CSeAutoStmBase::StoreLoop(uint32_t loopStart, uint32_t loopEnd)
{
    m_uLoopStart = loopStart - loopStart % m_uBlockSize;
    m_uLoopEnd = loopEnd > m_uLoopStart ? loopEnd : 0;
}

// Buffers -----------------------------------------------------------------------------------------

uint64_t CSeAutoStmBase::DataPosition(const SeBufferRecord* record)
{
    return record->pView->uPosition + record->uDataOffset;
}

uint32_t CSeAutoStmBase::DataSize(const SeBufferRecord* record)
{
    return record->pView->uDataSize - record->uDataOffset;
}

uint32_t CSeAutoStmBase::Contribution(uint64_t position, uint32_t size) const
{
    if (m_uLoopEnd == 0 || position + size <= m_uLoopEnd)
        return size;
    return position < m_uLoopEnd ? static_cast<uint32_t>(m_uLoopEnd - position) : 0;
}

uint32_t CSeAutoStmBase::Contribution(const SeBufferRecord* record) const
{
    return Contribution(DataPosition(record), DataSize(record));
}

uint64_t CSeAutoStmBase::Wrap(uint64_t position) const
{
    return m_uLoopEnd != 0 && position >= m_uLoopEnd ? m_uLoopStart : position;
}

SeBufferRecord* CSeAutoStmBase::FirstNotHandedOut() const
{
    SeBufferRecord* record = m_pBuffersHead;
    for (uint32_t i = 0; i < m_uNumHandedOut && record; ++i)
        record = record->pNext;
    return record;
}

void CSeAutoStmBase::RemoveBuffer(SeBufferRecord* record, SeBufferRecord* previous)
{
    (previous ? previous->pNext : m_pBuffersHead) = record->pNext;
    if (m_pBuffersTail == record)
        m_pBuffersTail = previous;
    record->pNext = nullptr;
    --m_uNumBuffers;
}

void CSeAutoStmBase::GiveBack(SeBufferRecord* record)
{
    CSeAutoLock<CSeLock> guard(m_pDevice->DeviceLock());
    m_pDevice->ReleaseAutoBuffer(record);
}

uint64_t CSeAutoStmBase::GetVirtualFilePosition() const
{
    if (m_uNumBuffers > m_uNumHandedOut)
        return DataEnd(m_pBuffersTail);
    return m_uClientPosition;
}

void CSeAutoStmBase::SetLoopEnd(uint32_t loopEnd)
{
    m_uLoopEnd = loopEnd;
    uint32_t buffered = InFlightContribution();
    for (SeBufferRecord* record = FirstNotHandedOut(); record; record = record->pNext)
        buffered += Contribution(record);
    m_uBufferedSize = buffered;
}

void CSeAutoStmBase::KeepOrRelease(SeBufferRecord* record, bool keep, bool counted)
{
    if (keep && !IsToBeDestroyed() && !IsInError())
    {
        record->SetState(SeBufferRecord::StateCompleted);
        record->pNext = nullptr;
        (m_pBuffersTail ? m_pBuffersTail->pNext : m_pBuffersHead) = record;
        m_pBuffersTail = record;
        ++m_uNumBuffers;
        return;
    }
    if (counted)
        m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(record));
    GiveBack(record);
}

void CSeAutoStmBase::Flush()
{
    CancelCurrentTransfer();
    SeBufferRecord* previous = nullptr;
    for (uint32_t i = 0; i < m_uNumHandedOut; ++i)
        previous = previous ? previous->pNext : m_pBuffersHead;
    while (SeBufferRecord* record = previous ? previous->pNext : m_pBuffersHead)
    {
        m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(record));
        RemoveBuffer(record, previous);
        GiveBack(record);
    }
    UpdateSchedulingStatus();
}

void CSeAutoStmBase::DropBuffersBelow(uint32_t size)
{
    bool dropping = false;
    SeBufferRecord* previous = nullptr;
    for (uint32_t i = 0; i < m_uNumHandedOut; ++i)
        previous = previous ? previous->pNext : m_pBuffersHead;
    while (SeBufferRecord* record = previous ? previous->pNext : m_pBuffersHead)
    {
        dropping = dropping || DataSize(record) < size;
        if (!dropping)
        {
            previous = record;
            continue;
        }
        m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(record));
        RemoveBuffer(record, previous);
        GiveBack(record);
    }
    if (dropping)
        CancelCurrentTransfer();
    else
        CancelCurrentTransferIfNotAt(GetVirtualFilePosition());
}

SeBufferRecord* CSeAutoStmBase::RequestBuffer(SeHookTransfer& transfer, bool& transferNeeded)
{
    transferNeeded = false;
    if (IsToBeDestroyed() || !RequiresScheduling())
        return nullptr;
    const uint64_t position = Wrap(GetVirtualFilePosition());
    const uint64_t left = position < FileSize() ? FileSize() - position : 0;
    const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(m_uBufferSize, left));
    if (size == 0)
    {
        UpdateSchedulingStatus();
        return nullptr;
    }
    const SeAutoBufferRequest request{m_uFileIdForCache, position, std::min(m_uMinBufferSize, size), m_uBlockSize, size,
        static_cast<uint64_t>(m_pFileDesc->uStartBlock) * m_uLLBlockSize};
    SeBufferRecord* record;
    {
        CSeAutoLock<CSeLock> guard(m_pDevice->DeviceLock());
        record = m_pDevice->GetAutoBuffer(request, transfer, transferNeeded);
    }
    if (!record)
        return nullptr;
    m_uBufferedSize += Contribution(record);
    m_iIOStartTime = m_pDevice->GetTime();
    return record;
}

// Scheduling ---------------------------------------------------------------------------------------

void CSeAutoStmBase::UpdateSchedulingStatus()
{
    // Runs several times per buffer: the two flags are worked out from one read of the word and
    // written with one store.
    uint8_t flags = m_uFlags.load(std::memory_order_relaxed);
    const bool toBeDestroyed = (flags & FlagToBeDestroyed) != 0;
    const bool endOfFile = m_uLoopEnd == 0 && (flags & FlagFileOpen) != 0 && GetVirtualFilePosition() >= FileSize();
    flags = static_cast<uint8_t>(flags & ~(FlagEndOfFile | FlagRequiresScheduling));
    if (endOfFile)
        flags |= FlagEndOfFile;
    else if (IsRunning() && !toBeDestroyed)
        flags |= FlagRequiresScheduling;
    StoreFlags(flags);
    const bool needsTransfer =
        ((flags & FlagRequiresScheduling) != 0 && CanIssueTransfer()
            && m_pDevice->GetTargetAutoStmBufferLength() * m_fThroughput > static_cast<float>(m_uBufferedSize))
        || (toBeDestroyed && CanBeDestroyed());
    SetNeedsTransfer(needsTransfer);
}

float CSeAutoStmBase::GetEffectiveDeadline()
{
    return static_cast<float>(m_uBufferedSize) / m_fThroughput;
}

uint32_t CSeAutoStmBase::GetNominalBuffering()
{
    return static_cast<uint32_t>(m_pDevice->GetTargetAutoStmBufferLength() * m_fThroughput);
}

// Client operations ---------------------------------------------------------------------------------

void CSeAutoStmBase::GetHeuristics(SeAutoStmHeuristics& heuristics)
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    heuristics.fThroughput = m_fThroughput;
    heuristics.uLoopStart = m_uLoopStart;
    heuristics.uLoopEnd = m_uLoopEnd;
    heuristics.uMinNumBuffers = m_uMinNumBuffers;
    heuristics.priority = m_iPriority;
}

SERESULT CSeAutoStmBase::SetHeuristics(const SeAutoStmHeuristics& heuristics)
{
    if (heuristics.priority < SE_MIN_PRIORITY || heuristics.priority > SE_MAX_PRIORITY)
        return SE_InvalidParameter;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    m_iPriority = heuristics.priority;
    const float throughput = heuristics.fThroughput > 1.0f ? heuristics.fThroughput : 1.0f;
    const uint8_t minNumBuffers = heuristics.uMinNumBuffers ? heuristics.uMinNumBuffers : 1;
    m_uRequestedLoopEnd = heuristics.uLoopEnd;
    uint32_t loopEnd = heuristics.uLoopEnd;
    if (IsFileOpen() && FileSize() < loopEnd)
        loopEnd = static_cast<uint32_t>(FileSize());
    const uint32_t loopStart = heuristics.uLoopStart - heuristics.uLoopStart % m_uBlockSize;
    if (loopEnd <= loopStart)
        loopEnd = 0;
    if (loopStart == m_uLoopStart && loopEnd == m_uLoopEnd)
    {
        const bool changed = throughput != m_fThroughput || minNumBuffers != m_uMinNumBuffers;
        m_fThroughput = throughput;
        m_uMinNumBuffers = minNumBuffers;
        if (changed)
            UpdateSchedulingStatus();
        return SE_Success;
    }
    ResetLoop(throughput, minNumBuffers, loopStart, loopEnd);
    return SE_Success;
}

void CSeAutoStmBase::ResetLoop(float throughput, uint8_t minNumBuffers, uint32_t loopStart, uint32_t loopEnd)
{
    m_fThroughput = throughput;
    m_uMinNumBuffers = minNumBuffers;
    m_uLoopStart = loopStart;
    SetLoopEnd(loopEnd);

    // Read-ahead data that still follows the client's way through the new loop stays.
    SeBufferRecord* previous = nullptr;
    for (uint32_t i = 0; i < m_uNumHandedOut; ++i)
        previous = previous ? previous->pNext : m_pBuffersHead;
    uint64_t expected = Wrap(previous ? DataEnd(previous) : m_uClientPosition);
    while (SeBufferRecord* record = previous ? previous->pNext : m_pBuffersHead)
    {
        if (DataPosition(record) == expected)
        {
            expected = Wrap(DataEnd(record));
            previous = record;
            continue;
        }
        m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(record));
        RemoveBuffer(record, previous);
        GiveBack(record);
    }
    CancelCurrentTransferIfNotAt(expected);
    UpdateSchedulingStatus();
}

SERESULT CSeAutoStmBase::SetMinimalBufferSize(uint32_t minBufferSize)
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    const uint32_t oldMin = m_uMinBufferSize;
    const SeAutoStmBufSettings settings{0, minBufferSize, 0};
    const SERESULT result = SetBufferSizes(&settings, m_pDevice->GetGranularity());
    if (result != SE_Success)
    {
        SetError();
        StopLocked();
        ReleaseClient();
        return result;
    }
    if (m_uMinBufferSize > oldMin)
        DropBuffersBelow(m_uMinBufferSize);
    UpdateSchedulingStatus();
    return SE_Success;
}

SERESULT CSeAutoStmBase::QueryBufferingStatus(uint32_t& outNumBytesAvailable)
{
    outNumBytesAvailable = 0;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    if (IsInError())
        return SE_Fail;
    for (SeBufferRecord* record = FirstNotHandedOut(); record; record = record->pNext)
        outNumBytesAvailable += DataSize(record);
    bool memoryIdle;
    {
        CSeAutoLock<CSeLock> deviceGuard(m_pDevice->DeviceLock());
        memoryIdle = m_pDevice->IsMemoryIdle();
    }
    if ((!RequiresScheduling() && !HasTransferInFlight()) || memoryIdle)
        return SE_NoMoreData;
    return outNumBytesAvailable ? SE_DataReady : SE_NoDataReady;
}

SERESULT CSeAutoStmBase::Start()
{
    SERESULT result;
    {
        CSeAutoLock<CSeLock> guard(m_lockStatus);
        HandOverToIOThread();
        result = IsInError() ? SE_Fail : SE_Success;
        if (IsRunning())
            return result;
        m_uStmFlags |= StmRunning;
        // The I/O thread reads the start time under this lock when it orders the streams.
        m_iIOStartTime = m_pDevice->GetTime();
        if (!HasFlag(FlagEndOfFile) && !IsToBeDestroyed())
            SetFlag(FlagRequiresScheduling);
        UpdateSchedulingStatus();
    }
    m_pDevice->WakeForAutoStreams();
    return result;
}

void CSeAutoStmBase::StopLocked()
{
    m_uStmFlags &= static_cast<uint8_t>(~StmRunning);
    ClearFlag(FlagRequiresScheduling);
    Flush();
}

SERESULT CSeAutoStmBase::Stop()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    StopLocked();
    return SE_Success;
}

uint64_t CSeAutoStmBase::PositionLocked() const
{
    return m_pBuffersHead ? DataPosition(m_pBuffersHead) : m_uClientPosition;
}

uint64_t CSeAutoStmBase::GetPosition(bool* endOfFile)
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    const uint64_t position = PositionLocked();
    if (endOfFile)
        *endOfFile = position >= FileSize();
    return position;
}

SERESULT CSeAutoStmBase::SetPosition(int64_t move, SeMoveMethod method, int64_t* realMove)
{
    if (realMove)
        *realMove = 0;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    int64_t origin;
    switch (method)
    {
    case SE_MoveBegin:
        origin = 0;
        break;
    case SE_MoveCurrent:
        origin = static_cast<int64_t>(PositionLocked());
        break;
    case SE_MoveEnd:
        origin = m_pFileDesc->iFileSize;
        break;
    default:
        return SE_InvalidParameter;
    }
    if ((move > 0 && origin > INT64_MAX - move) || origin + move < 0)
        return SE_InvalidParameter;
    int64_t position = origin + move;
    position -= position % m_uBlockSize;
    if (realMove)
        *realMove = position - origin;
    ForceClientPosition(static_cast<uint64_t>(position));
    return SE_Success;
}

void CSeAutoStmBase::ForceClientPosition(uint64_t position)
{
    m_uClientPosition = position;
    if (SeBufferRecord* first = FirstNotHandedOut())
    {
        if (DataPosition(first) != position)
            Flush();
    }
    else
    {
        CancelCurrentTransferIfNotAt(position);
    }
    UpdateSchedulingStatus();
}

bool CSeAutoStmBase::TakeNextBuffer(void*& outBuffer, uint32_t& outSize)
{
    SeBufferRecord* record = FirstNotHandedOut();
    if (!record)
        return false;
    if (DataPosition(record) != m_uClientPosition)
    {
        // The client left the read-ahead pattern: what was read for it is of no use.
        SetLoopEnd(0);
        Flush();
        return false;
    }
    ++m_uNumHandedOut;
    m_uClientPosition = DataEnd(record);
    m_uBufferedSize -= std::min(m_uBufferedSize, Contribution(record));
    UpdateSchedulingStatus();
    outBuffer = record->pView->pBuffer + record->uDataOffset;
    outSize = DataSize(record);
    return true;
}

SERESULT CSeAutoStmBase::GetBuffer(void*& outBuffer, uint32_t& outSize, bool wait)
{
    outBuffer = nullptr;
    outSize = 0;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    // A client that waits for its buffers reads them itself, without a hand-over to the I/O
    // thread per buffer: between its waiting calls the device does not read ahead for it. Any
    // other call gives the stream back to the I/O thread.
    if (wait)
        BeginServingOnCaller();
    else
        HandOverToIOThread();
    bool got = TakeNextBuffer(outBuffer, outSize);
    if (!got && wait)
    {
        if (IsInError() || !IsRunning())
            return SE_Fail;
        for (;;)
        {
            got = TakeNextBuffer(outBuffer, outSize);
            if (got || IsInError() || (!RequiresScheduling() && m_uBufferedSize == 0))
                break;
            // The scheduler's choice is made in this hold of the lock when the task list is free.
            const bool served = m_pDevice->ServeOnCallerLocked(this);
            m_lockStatus.Lock();
            if (served)
                continue;
            // Transfers may have completed while the lock was free: their buffers are here, and
            // nothing will wake a client that waits for them.
            got = TakeNextBuffer(outBuffer, outSize);
            if (got || IsInError())
                break;
            HandOverToIOThread();
            PrepareClientWait();
            m_lockStatus.Unlock();
            WaitForIOThread();
            m_lockStatus.Lock();
            BeginServingOnCaller();
        }
    }
    if (IsInError())
        return SE_Fail;
    const bool last = HasFlag(FlagEndOfFile) && m_uClientPosition >= FileSize();
    if (got)
        return last ? SE_NoMoreData : SE_DataReady;
    return last ? SE_NoMoreData : SE_NoDataReady;
}

SERESULT CSeAutoStmBase::ReleaseBuffer()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    if (m_uNumHandedOut == 0)
        return SE_Fail;
    SeBufferRecord* record = m_pBuffersHead;
    RemoveBuffer(record, nullptr);
    GiveBack(record);
    --m_uNumHandedOut;
    // Nothing the scheduling flags follow has changed: a buffer handed out counts in no buffered
    // size, and the read-ahead goes on from the same place (the end of the last buffer, which is
    // the client's position when the one given back was the last).
    return SE_Success;
}

// Task operations -----------------------------------------------------------------------------------

void CSeAutoStmBase::Kill()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    SetError();
    StopLocked();
    UpdateSchedulingStatus();
    ReleaseClient();
}

void CSeAutoStmBase::SetFileOpen()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    CSeStmTask::SetFileOpen();
    // The loop was kept as asked while the file's size was unknown.
    if (FileSize() < m_uRequestedLoopEnd)
    {
        const uint32_t loopEnd = static_cast<uint32_t>(FileSize());
        ResetLoop(m_fThroughput, m_uMinNumBuffers, m_uLoopStart, loopEnd > m_uLoopStart ? loopEnd : 0);
    }
    else
    {
        UpdateSchedulingStatus();
    }
}

void CSeAutoStmBase::Destroy()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    HandOverToIOThread();
    SetFlag(FlagToBeDestroyed);
    ClearFlag(FlagRequiresScheduling);
    // The client's buffers go with the rest.
    SeBufferRecord* record = m_pBuffersHead;
    for (uint32_t i = 0; i < m_uNumHandedOut && record; ++i, record = record->pNext)
        m_uBufferedSize += Contribution(record);
    m_uNumHandedOut = 0;
    Flush();
}
} // namespace SE::StreamMgr
