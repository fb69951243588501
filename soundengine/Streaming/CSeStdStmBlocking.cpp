#include "Streaming/CSeStdStmBlocking.h"

#include "Streaming/CSeDeviceBase.h"

#include <algorithm>

namespace SE::StreamMgr
{
bool CSeStdStmBlocking::CanBeDestroyed()
{
    return !m_pCurTransfer && !m_bIsWaitingForTransfer;
}

SeBufferRecord* CSeStdStmBlocking::PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded)
{
    transferNeeded = false;
    CSeAutoLock<CSeLock> guard(m_lockStatus);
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

    SeBufferRecord* record;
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
    m_pCurTransfer = record;
    m_iIOStartTime = m_pDevice->GetTime();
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
            ClearFlag(FlagEndOfFile);
            if (m_uTotalScheduledSize < m_uTotalSize)
                ClearStatusBits(StatusRequestDone);
            else
                SetStatusBits(StatusRequestDone);
            const uint64_t fileSize = static_cast<uint64_t>(m_pFileDesc->iFileSize);
            if (!IsWriteOp() && m_uCurPosition + m_uTotalScheduledSize >= fileSize)
            {
                SetStatusBits(StatusRequestDone);
                SetFlag(FlagEndOfFile);
                m_uTotalSize = m_uCurPosition < fileSize ? static_cast<uint32_t>(fileSize - m_uCurPosition) : 0;
            }
        }
        CSeAutoLock<CSeLock> deviceGuard(m_pDevice->DeviceLock());
        m_pDevice->ReleaseBufferRecord(record);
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
    const SeStmStatus status = Status();
    if (status != SE_StmStatusPending && status != SE_StmStatusIdle)
        ReleaseClient();
}
} // namespace SE::StreamMgr
