#include "Streaming/CSeStdStmBase.h"

#include "Platform/SeClock.h"
#include "Streaming/Devices/CSeDeviceBase.h"

#include <algorithm>
#include <cmath>

namespace SE::StreamMgr
{
SERESULT CSeStdStmBase::Init()
{
    SERESULT result = SE_Success;
    if (m_pFileDesc->iFileSize < 0)
    {
        result = SE_InvalidParameter;
    }
    else
    {
        m_uLLBlockSize = m_pDevice->GetLowLevelHook()->GetBlockSize(*m_pFileDesc);
        const uint32_t granularity = m_pDevice->GetGranularity();
        if (m_uLLBlockSize == 0 || granularity < m_uLLBlockSize || granularity % m_uLLBlockSize != 0)
            result = SE_Fail;
    }
    if (result != SE_Success)
        SetFlag(FlagToBeDestroyed);
    return result;
}

SeStmStatus CSeStdStmBase::GetStatus()
{
    return Status();
}

SERESULT CSeStdStmBase::Read(
    void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize)
{
    return ExecuteOp(false, buffer, size, wait, priority, deadlineMs, outSize);
}

SERESULT CSeStdStmBase::Write(
    void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize)
{
    return ExecuteOp(true, buffer, size, wait, priority, deadlineMs, outSize);
}

SERESULT CSeStdStmBase::ExecuteOp(
    bool write, void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize)
{
    outSize = 0;
    if (!buffer || priority > SE_MAX_PRIORITY || deadlineMs < 0.0f)
        return SE_InvalidParameter;

    m_lockStatus.Lock();
    int64_t requestTime = 0;
    SERESULT result = SE_Success;
    const bool pending = StartRequest(write, buffer, size, wait, priority, deadlineMs, result, requestTime);
    if (!pending || !wait)
    {
        if (pending)
            outSize = m_uTotalSize;
        m_lockStatus.Unlock();
        return result;
    }
    // The transfers the scheduler gives this stream run here, without a round trip to the I/O
    // thread; whatever it gives another stream first is the I/O thread's, and so is the rest.
    // The first choice takes the time of the request as the scheduler's, and is made without
    // letting go of the lock when the device can.
    bool served = m_pDevice->ServeOnCallerLocked(this, requestTime);
    if (served)
    {
        while (Status() == SE_StmStatusPending && m_pDevice->ServeOnCaller(this))
        {
        }
    }
    // A device that serves on the caller keeps one transfer in flight, so a stream of it releases
    // its client on the status alone. Whoever ended the request wrote its size before the status,
    // and handed the stream over to the I/O thread with it; only the client's next request
    // writes them again.
    SeStmStatus status = Status();
    if (served && status != SE_StmStatusPending && status != SE_StmStatusIdle)
    {
        outSize = m_uTotalSize;
        return status == SE_StmStatusCompleted ? SE_Success : SE_Fail;
    }
    m_lockStatus.Lock();
    HandOverToIOThread();
    // The client only sleeps on its event when it would not be woken yet: whatever ends the
    // request later does so under this lock, and so finds the client waiting and wakes it.
    if (!IsClientReleasable())
    {
        PrepareClientWait();
        m_lockStatus.Unlock();
        WaitForIOThread();
        m_lockStatus.Lock();
    }
    outSize = m_uTotalSize;
    status = Status();
    m_lockStatus.Unlock();
    return status == SE_StmStatusCompleted ? SE_Success : SE_Fail;
}

// Its one caller is the path of every request: made in line there, its eight arguments are not
// passed through the stack.
[[gnu::always_inline]] inline bool CSeStdStmBase::StartRequest(bool write, void* buffer, uint32_t size, bool wait,
    SePriority priority, float deadlineMs, SERESULT& result, int64_t& requestTime)
{
    result = SE_Fail;
    // A request in flight keeps its buffer and size until it ends.
    const SeStmStatus status = GetStatus();
    if (status == SE_StmStatusPending || status == SE_StmStatusError)
        return false;
    if (!write)
    {
        // Most hooks read by the byte: no division for them.
        if (m_uLLBlockSize != 1 && size % m_uLLBlockSize != 0)
            return false;
        if (IsFileOpen())
        {
            const uint64_t fileSize = static_cast<uint64_t>(m_pFileDesc->iFileSize);
            const uint64_t left = m_uCurPosition < fileSize ? fileSize - m_uCurPosition : 0;
            size = static_cast<uint32_t>(std::min<uint64_t>(size, left));
        }
    }

    if (write)
        SetFlag(FlagWrite);
    else
        ClearFlag(FlagWrite);
    m_iPriority = priority;
    m_fDeadline = deadlineMs;
    m_pBuffer = static_cast<uint8_t*>(buffer);
    m_uTotalSize = size;
    m_uTotalScheduledSize = 0;
    ClearStatusBits(StatusRequestDone);
    result = SE_Success;

    if (size == 0)
    {
        SetStatus(SE_StmStatusCompleted);
        return false;
    }

    // A waiting request of one transfer is mostly served at once as its device's only stream's:
    // its time, which only the scheduler's weighing of several streams needs, is read once
    // another way is taken (TimeRequest).
    if (wait && size <= m_pDevice->GetGranularity())
    {
        requestTime = 0;
        m_bRequestUntimed = true;
    }
    else
    {
        requestTime = Clock::PerformanceCounter();
        m_iIOStartTime = requestTime;
        m_bRequestUntimed = false;
    }
    // The client serves its request itself: the status that follows counts the stream in the
    // device's waiting count, which wakes the I/O thread, only when it does not.
    m_bClientServes = wait;
    SetStatus(SE_StmStatusPending);
    return true;
}

uint64_t CSeStdStmBase::GetPosition(bool* endOfFile)
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    if (endOfFile)
        *endOfFile = HasFlag(FlagEndOfFile);
    return m_uCurPosition;
}

SERESULT CSeStdStmBase::SetPosition(int64_t move, SeMoveMethod method, int64_t* realMove)
{
    if (realMove)
        *realMove = 0;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    if (GetStatus() == SE_StmStatusPending)
        return SE_Fail;
    int64_t origin;
    switch (method)
    {
    case SE_MoveBegin:
        origin = 0;
        break;
    case SE_MoveCurrent:
        origin = static_cast<int64_t>(m_uCurPosition);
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
    position -= position % m_uLLBlockSize;
    m_uCurPosition = static_cast<uint64_t>(position);
    if (realMove)
        *realMove = position - origin;
    return SE_Success;
}

void CSeStdStmBase::Cancel()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    CancelRequest();
}

void CSeStdStmBase::CancelRequest()
{
    SetStatus(SE_StmStatusCancelled);
    if (m_pCurTransfer)
        WaitForTransfers();
}

void CSeStdStmBase::WaitForTransfers()
{
    m_bIsWaitingForTransfer = true;
    PrepareClientWait();
    m_lockStatus.Unlock();
    WaitForIOThread();
    m_lockStatus.Lock();
    m_bIsWaitingForTransfer = false;
    // Now that the transfers are back, a stream being destroyed can be freed.
    if (IsToBeDestroyed())
        SetStatus(Status());
}

SeBufferRecord* CSeStdStmBase::ScheduleNextTransfer(SeHookTransfer& transfer, SeBufferRecord* ownRecord)
{
    if (IsToBeDestroyed() || !RequiresScheduling())
        return nullptr;

    const uint32_t bufferSize = std::min(m_pDevice->GetGranularity(), m_uTotalSize - m_uTotalScheduledSize);
    const uint64_t position = m_uCurPosition + m_uTotalScheduledSize;
    uint32_t size = bufferSize;
    if (!IsWriteOp())
    {
        const uint64_t fileSize = static_cast<uint64_t>(m_pFileDesc->iFileSize);
        size = position < fileSize ? static_cast<uint32_t>(std::min<uint64_t>(size, fileSize - position)) : 0;
    }

    SeBufferRecord* record = ownRecord;
    if (!record)
    {
        CSeAutoLock<CSeLock> deviceGuard(m_pDevice->DeviceLock());
        record = m_pDevice->GetBufferRecord();
    }
    if (!record)
        return nullptr;

    transfer.uFilePosition = position + static_cast<uint64_t>(m_pFileDesc->uStartBlock) * m_uLLBlockSize;
    transfer.uBufferSize = bufferSize;
    transfer.uRequestedSize = size;
    transfer.pBuffer = m_pBuffer + m_uTotalScheduledSize;
    m_uTotalScheduledSize += size;
    m_iIOStartTime = m_pDevice->GetTime();
    // The request's one transfer is under way: nothing weighs its time any more.
    m_bRequestUntimed = false;
    return record;
}

void CSeStdStmBase::Destroy()
{
    if (m_pDevice->ReleaseTask(this))
        return;
    if (s_pfnBeforeDestroyCancels)
        s_pfnBeforeDestroyCancels();
    // A transfer is in flight: the request is cancelled, and the I/O thread frees the stream once
    // the transfer is back. Marked and cancelled under one hold of the lock, the stream cannot be
    // freed before this thread lets go of it (the transfer may be back by now).
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    MarkForDestruction();
    CancelRequest();
}

void CSeStdStmBase::Kill()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    SetStatus(SE_StmStatusError);
    ReleaseClient();
}

void CSeStdStmBase::GetInfo(SeStreamInfo& info)
{
    FillInfo(info);
}

void* CSeStdStmBase::GetData(uint32_t& outSize)
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    outSize = m_uTotalSize;
    return m_pBuffer;
}

float CSeStdStmBase::GetEffectiveDeadline()
{
    // The deadline is shared by the transfers left, less the time waited. The scheduler weighs a
    // stream on every pass, mostly with one transfer left and no time gone since the request: a
    // division by one or a subtraction of nothing would give the same bits, so neither is made.
    float deadline = m_fDeadline;
    const uint32_t granularity = m_pDevice->GetGranularity();
    const uint32_t remaining = m_uTotalSize > m_uTotalScheduledSize ? m_uTotalSize - m_uTotalScheduledSize : 0;
    if (remaining > granularity)
    {
        const uint32_t transfers = std::max<uint32_t>(1, (remaining + granularity - 1) / granularity);
        deadline /= static_cast<float>(transfers);
    }
    // A request whose time is still to be read is being chosen at the moment it was made.
    const int64_t ticks = m_bRequestUntimed ? 0 : m_pDevice->GetTime() - m_iIOStartTime;
    if (ticks != 0)
        deadline -= static_cast<float>(ticks) / m_pDevice->GetTicksPerMs();
    return deadline > 0.0f ? deadline : 0.0f;
}
} // namespace SE::StreamMgr
