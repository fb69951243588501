#include "Streaming/CSeDeviceBlocking.h"

#include "Memory/SeNew.h"
#include "Streaming/CSeStdStmBlocking.h"
#include "Streaming/CSeStreamMgr.h"

namespace SE::StreamMgr
{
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

void CSeDeviceBlocking::PerformNextTransfer()
{
    CSeStmTask* task;
    SeBufferRecord* record = nullptr;
    bool transferNeeded = false;
    float deadline = 0.0f;
    {
        // The task stays in the list, and cannot be freed, until its transfer is prepared.
        CSeAutoLock<CSeLock> guard(m_lockTasksList);
        task = ChooseTaskToTransfer(deadline);
        if (!task)
            return;
        record = task->PrepareTransfer(m_transfer, transferNeeded);
        if (!record)
        {
            task->Update(nullptr, SE_NoTransferPerformed, false);
            return;
        }
    }

    SERESULT result = SE_Success;
    if (transferNeeded)
    {
        const SeHookHeuristics heuristics{deadline, task->GetPriority()};
        SeFileDesc& fileDesc = task->GetFileDesc();
        if (task->IsWriteOp())
            result = m_pBlockingHook->Write(fileDesc, heuristics, m_transfer.pBuffer, m_transfer);
        else
            result = m_pBlockingHook->Read(fileDesc, heuristics, m_transfer.pBuffer, m_transfer);
        if (result != SE_Success)
            result = SE_Fail;
    }
    task->Update(record, result, transferNeeded);
}
} // namespace SE::StreamMgr
