#include "Streaming/CSeStmTask.h"

#include "Platform/SeClock.h"
#include "Platform/SeTextConv.h"
#include "Streaming/Devices/CSeDeviceBase.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/ISeFileLocationResolver.h"

#include <cstring>

namespace SE::StreamMgr
{
CSeStmTask::CSeStmTask(CSeDeviceBase* device, SeFileDesc* fileDesc) : m_pFileDesc(fileDesc), m_pDevice(device)
{
}

CSeStmTask::~CSeStmTask()
{
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    if (HasFlag(FlagCountedInDevice))
    {
        CSeAutoLock<CSeLock> guard(m_pDevice->DeviceLock());
        if (IsAutoStream())
            m_pDevice->AutoSemDecr();
        else
            m_pDevice->StdSemDecr();
    }
    if (m_pFileDesc)
    {
        if (IsFileOpen())
            m_pDevice->GetLowLevelHook()->Close(*m_pFileDesc);
        MemoryMgr::Free(pool, m_pFileDesc);
    }
    FreeDeferredOpen();
    if (m_pszStreamName)
        MemoryMgr::Free(pool, m_pszStreamName);
}

void CSeStmTask::FreeDeferredOpen()
{
    if (!m_pDeferredOpenData)
        return;
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    if (m_pDeferredOpenData->pszFileName)
        MemoryMgr::Free(pool, m_pDeferredOpenData->pszFileName);
    if (m_pDeferredOpenData->pFlags)
        MemoryMgr::Free(pool, m_pDeferredOpenData->pFlags);
    MemoryMgr::Free(pool, m_pDeferredOpenData);
    m_pDeferredOpenData = nullptr;
}

bool CSeStmTask::EnsureFileIsOpen()
{
    if (!m_pDeferredOpenData)
        return true;
    SERESULT result = SE_Fail;
    ISeFileLocationResolver* resolver = CSeStreamMgr::GetFileLocationResolver();
    if (!IsToBeDestroyed() && resolver)
    {
        bool syncOpen = true;
        const SeDeferredOpen& open = *m_pDeferredOpenData;
        if (open.pszFileName)
            result = resolver->OpenByName(open.pszFileName, open.openMode, open.pFlags, syncOpen, *m_pFileDesc);
        else
            result = resolver->OpenById(open.fileID, open.openMode, open.pFlags, syncOpen, *m_pFileDesc);
        if (result == SE_Success)
            SetFileOpen();
    }
    return result == SE_Success;
}

void CSeStmTask::SetFileOpen()
{
    CSeAutoLock<CSeLock> guard(m_lockStatus);
    SetFlag(FlagFileOpen);
}

void CSeStmTask::ChangeDeviceCount(bool count)
{
    CSeAutoLock<CSeLock> guard(m_pDevice->DeviceLock());
    if (count)
    {
        SetFlag(FlagCountedInDevice);
        IsAutoStream() ? m_pDevice->AutoSemIncr() : m_pDevice->StdSemIncr();
    }
    else
    {
        ClearFlag(FlagCountedInDevice);
        IsAutoStream() ? m_pDevice->AutoSemDecr() : m_pDevice->StdSemDecr();
    }
}

void CSeStmTask::BeginServingOnCaller()
{
    m_bClientServes = true;
    SetNeedsTransfer(ReadyForIO());
}

void CSeStmTask::HandOverToIOThread()
{
    m_bClientServes = false;
    SetNeedsTransfer(ReadyForIO());
}

int64_t CSeStmTask::TimeUntimedRequest(int64_t now)
{
    if (now == 0)
        now = Clock::PerformanceCounter();
    m_iIOStartTime = now;
    m_bRequestUntimed = false;
    return now;
}

SERESULT CSeStmTask::SetName(const SeWChar* name)
{
    const SeMemPoolId pool = CSeStreamMgr::GetPoolID();
    if (m_pszStreamName)
        MemoryMgr::Free(pool, m_pszStreamName);
    m_pszStreamName = nullptr;
    if (!name)
        return SE_Success;
    const size_t bytes = (WideLength(name) + 1) * sizeof(SeWChar);
    m_pszStreamName = static_cast<SeWChar*>(MemoryMgr::Malloc(pool, bytes));
    if (!m_pszStreamName)
        return SE_InsufficientMemory;
    std::memcpy(m_pszStreamName, name, bytes);
    return SE_Success;
}

void CSeStmTask::FillInfo(SeStreamInfo& info)
{
    info.deviceID = m_pDevice->GetDeviceID();
    info.pszName = m_pszStreamName;
    info.uSize = static_cast<uint64_t>(m_pFileDesc->iFileSize);
    info.bIsOpen = IsFileOpen();
}
} // namespace SE::StreamMgr
