#pragma once

#include "Streaming/CSeStmTask.h"
#include "Streaming/ISeStdStream.h"

namespace SE::StreamMgr
{
// A standard stream: one read or write request at a time into the client's own buffer, split by
// the device into transfers of at most one granularity.
class CSeStdStmBase : public CSeStmTask, public ISeStdStream
{
public:
    // SE_InvalidParameter for a negative file size; SE_Fail for a block size that does not divide
    // the granularity. A failure leaves the stream flagged for destruction.
    SERESULT Init();

    void Destroy() override;
    void GetInfo(SeStreamInfo& info) override;
    const SeFileDesc* GetFileDescriptor() override { return m_pFileDesc; }
    SERESULT SetStreamName(const SeWChar* name) override { return SetName(name); }
    uint32_t GetBlockSize() override { return m_uLLBlockSize; }
    SERESULT Read(
        void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize) override;
    SERESULT Write(
        void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize) override;
    uint64_t GetPosition(bool* endOfFile) override;
    SERESULT SetPosition(int64_t move, SeMoveMethod method, int64_t* realMove) override;
    void Cancel() override;
    void* GetData(uint32_t& outSize) override;
    SeStmStatus GetStatus() override;

    void Kill() override;
    float GetEffectiveDeadline() override;

    // Tests only: run by Destroy on the client's thread once it has found a transfer in flight,
    // before it cancels the request, so that a test can bring the transfer back meanwhile.
    static inline void (*s_pfnBeforeDestroyCancels)() = nullptr;

protected:
    // Status word: bits 0-3 the status, bit 4 set when the transfer being finished ends the request.
    static constexpr uint8_t StatusMask = 0x0F;
    static constexpr uint8_t StatusRequestDone = 0x10;

    CSeStdStmBase(CSeDeviceBase* device, SeFileDesc* fileDesc) : CSeStmTask(device, fileDesc) {}

    SERESULT ExecuteOp(
        bool write, void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs, uint32_t& outSize);
    // Under the status lock: the request, checked and made, with ExecuteOp's result so far; true
    // when it waits for its transfers, requestTime then holding the time it was made.
    bool StartRequest(bool write, void* buffer, uint32_t size, bool wait, SePriority priority, float deadlineMs,
        SERESULT& result, int64_t& requestTime);
    // Under the status lock: the new status, and the device's count that follows from it. In
    // line, as every request sets two statuses known where they are set.
    void SetStatus(SeStmStatus status)
    {
        StoreStatusWord(static_cast<uint8_t>((m_uStatus.load() & ~StatusMask) | status));
        // A request that ends is no longer its client's to serve: the client need not come back
        // under the lock to hand it over.
        if (status != SE_StmStatusPending)
            m_bClientServes = false;
        if (IsToBeDestroyed() && CanBeDestroyed())
        {
            // The I/O thread comes to free it.
            CountAsReadyForStdIO();
        }
        else if (status == SE_StmStatusPending)
        {
            SetFlag(FlagRequiresScheduling);
            CountAsReadyForStdIO();
        }
        else
        {
            ClearFlag(FlagRequiresScheduling);
            UncountAsReadyForStdIO();
        }
    }
    SeStmStatus Status() const { return static_cast<SeStmStatus>(m_uStatus.load() & StatusMask); }
    // Under the status lock, which every writer of the word holds: a plain store is enough.
    void SetStatusBits(uint8_t bits) { StoreStatusWord(static_cast<uint8_t>(m_uStatus.load() | bits)); }
    void ClearStatusBits(uint8_t bits) { StoreStatusWord(static_cast<uint8_t>(m_uStatus.load() & ~bits)); }
    void StoreStatusWord(uint8_t word)
    {
        if (m_uStatus.load(std::memory_order_relaxed) != word)
            m_uStatus.store(word, std::memory_order_release);
    }

    // Under the status lock, for the devices' PrepareTransfer: a record for the request's next
    // transfer, which is filled in and counted as scheduled; null when nothing is due or no
    // record is free. The record is the stream's own when it gives one, else the device's.
    SeBufferRecord* ScheduleNextTransfer(SeHookTransfer& transfer, SeBufferRecord* ownRecord = nullptr);
    // Under the status lock: a transfer whose data ends dataEnd bytes into the request came back.
    // In line, for the one call of each device's update.
    void NoteTransferDone(uint32_t dataEnd)
    {
        ClearFlag(FlagEndOfFile);
        if (dataEnd >= m_uTotalSize)
            SetStatusBits(StatusRequestDone);
        else
            ClearStatusBits(StatusRequestDone);
        const uint64_t fileSize = static_cast<uint64_t>(m_pFileDesc->iFileSize);
        if (!IsWriteOp() && m_uCurPosition + dataEnd >= fileSize)
        {
            SetStatusBits(StatusRequestDone);
            SetFlag(FlagEndOfFile);
            m_uTotalSize = m_uCurPosition < fileSize ? static_cast<uint32_t>(fileSize - m_uCurPosition) : 0;
        }
    }
    // Under the status lock, taken once: cancels the request and waits, the lock let go, for the
    // transfers still in flight to come back.
    virtual void CancelRequest();
    // Under the status lock: a client waiting on the request would be woken now.
    virtual bool IsClientReleasable() const
    {
        const SeStmStatus status = Status();
        return status != SE_StmStatusPending && status != SE_StmStatusIdle;
    }
    // Under the status lock, after a cancel: waits, the lock let go, for the transfers still in
    // flight to come back.
    void WaitForTransfers();

    uint64_t m_uCurPosition = 0;
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_uTotalSize = 0; // the request's size
    uint32_t m_uTotalScheduledSize = 0; // bytes already issued for it
    float m_fDeadline = 0.0f;
    std::atomic<uint8_t> m_uStatus{SE_StmStatusIdle};
    SeBufferRecord* m_pCurTransfer = nullptr;
    bool m_bIsWaitingForTransfer = false;
};
} // namespace SE::StreamMgr
