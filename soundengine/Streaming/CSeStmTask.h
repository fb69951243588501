#pragma once

#include "Platform/CSeLock.h"
#include "Streaming/CSeClientThreadAware.h"
#include "Streaming/SeBufferRecord.h"
#include "Streaming/SeDeferredOpen.h"

#include <atomic>

namespace SE::StreamMgr
{
class CSeDeviceBase;

// A stream as its device's scheduler sees it: the file, the client's wishes and its state.
class CSeStmTask : public CSeClientThreadAware
{
public:
    // Task flags.
    static constexpr uint8_t FlagAutoStream = 1;
    static constexpr uint8_t FlagWrite = 2; // the standard stream's request is a write
    static constexpr uint8_t FlagEndOfFile = 4;
    static constexpr uint8_t FlagToBeDestroyed = 8;
    static constexpr uint8_t FlagFileOpen = 16;
    static constexpr uint8_t FlagReadyForIO = 32; // counted in the device's waiting counts
    static constexpr uint8_t FlagRequiresScheduling = 64;
    static constexpr uint8_t FlagCountedInDevice = 128; // in the device's waiting count

    // Frees everything the task owns; closes its file when it is open.
    ~CSeStmTask() override;

    // The device's task list.
    CSeStmTask* pNextTask = nullptr;

    virtual bool CanBeDestroyed() = 0;
    // Ends the stream in error (device clean-up, or room for a more urgent stream).
    virtual void Kill() = 0;
    // Takes the status lock, as every writer of the flags does.
    virtual void SetFileOpen();
    // Under the device's choice: the next transfer, filled into the device's record. Null when
    // there is nothing to do; transferNeeded is false when the data is already in memory.
    virtual SeBufferRecord* PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded) = 0;
    virtual void Update(SeBufferRecord* record, SERESULT result, bool requiredLowLevelTransfer) = 0;
    // Milliseconds left before the client needs the data; 0 is most urgent.
    virtual float GetEffectiveDeadline() = 0;

    // Under the status lock: the client gave the task up; it is never scheduled again.
    void MarkForDestruction()
    {
        SetFlag(FlagToBeDestroyed);
        ClearFlag(FlagRequiresScheduling);
    }

    bool IsAutoStream() const { return HasFlag(FlagAutoStream); }
    bool IsWriteOp() const { return HasFlag(FlagWrite); }
    bool IsToBeDestroyed() const { return HasFlag(FlagToBeDestroyed); }
    bool IsFileOpen() const { return HasFlag(FlagFileOpen); }
    bool ReadyForIO() const { return HasFlag(FlagReadyForIO); }
    bool RequiresScheduling() const { return HasFlag(FlagRequiresScheduling); }
    SePriority GetPriority() const { return m_iPriority.load(std::memory_order_relaxed); }
    int64_t GetIOStartTime() const { return m_iIOStartTime; }
    // Under the status lock, held since the request was made: a waiting client's request of one
    // transfer is made without reading the clock, as the device serves it at once, without the
    // scheduler weighing its time, when its stream is the device's only one. Whichever other way
    // it goes, it takes its time here before anything else can see it: now, or the clock's when
    // now is 0. Returns the time the scheduler is to take as its own.
    int64_t TimeRequest(int64_t now) { return m_bRequestUntimed ? TimeUntimedRequest(now) : now; }
    bool IsRequestUntimed() const { return m_bRequestUntimed; }
    SeFileDesc& GetFileDesc() { return *m_pFileDesc; }
    CSeLock& StatusLock() { return m_lockStatus; }

    // Hands the descriptor back to the creator when the task could not be made.
    void DetachFileDesc() { m_pFileDesc = nullptr; }
    void SetDeferredOpen(SeDeferredOpen* deferredOpen) { m_pDeferredOpenData = deferredOpen; }
    // Under the task-list lock or the status lock (its record goes under both): the file's open
    // was left to the I/O thread and is still to come, or is being made.
    bool HasDeferredOpen() const { return m_pDeferredOpenData != nullptr; }
    // Opens a file whose open was left to the I/O thread; false when it cannot be opened. The
    // open's record stays until FreeDeferredOpen.
    bool EnsureFileIsOpen();
    // Under the task-list lock and the status lock: the open's record goes, the open made or failed.
    void FreeDeferredOpen();

protected:
    CSeStmTask(CSeDeviceBase* device, SeFileDesc* fileDesc);

    bool HasFlag(uint8_t flag) const { return (m_uFlags.load(std::memory_order_relaxed) & flag) != 0; }
    // Under the status lock, which every writer of the flags holds once the task is in its
    // device's list: a plain store is enough, and a flag already as wanted is not written again.
    // The scheduler reads them without the lock.
    void SetFlag(uint8_t flag) { StoreFlags(static_cast<uint8_t>(m_uFlags.load(std::memory_order_relaxed) | flag)); }
    void ClearFlag(uint8_t flag) { StoreFlags(static_cast<uint8_t>(m_uFlags.load(std::memory_order_relaxed) & ~flag)); }
    void StoreFlags(uint8_t flags)
    {
        if (m_uFlags.load(std::memory_order_relaxed) != flags)
            m_uFlags.store(flags, std::memory_order_relaxed);
    }

    // Under the status lock: the task needs a transfer now, counted in the device's waiting count
    // of its kind (which wakes the I/O thread) unless its client serves it itself; or no longer.
    void SetNeedsTransfer(bool needs)
    {
        const uint8_t flags = m_uFlags.load(std::memory_order_relaxed);
        StoreFlags(
            needs ? static_cast<uint8_t>(flags | FlagReadyForIO) : static_cast<uint8_t>(flags & ~FlagReadyForIO));
        // Most calls leave the device's count as it is: only a change goes out of line.
        if ((needs && !m_bClientServes) != ((flags & FlagCountedInDevice) != 0))
            ChangeDeviceCount(needs && !m_bClientServes);
    }
    void CountAsReadyForStdIO() { SetNeedsTransfer(true); }
    void UncountAsReadyForStdIO() { SetNeedsTransfer(false); }
    // Under the status lock: the client serves the task's transfers itself (the I/O thread is not
    // woken for them), or stops doing so and leaves what is still due to the I/O thread.
    void BeginServingOnCaller();
    void HandOverToIOThread();

    // Under the status lock: counts the task in the device's waiting count of its kind, or no longer.
    void ChangeDeviceCount(bool count);

    SERESULT SetName(const SeWChar* name);
    int64_t TimeUntimedRequest(int64_t now);
    void FillInfo(SeStreamInfo& info);

    SeDeferredOpen* m_pDeferredOpenData = nullptr;
    SeFileDesc* m_pFileDesc;
    CSeLock m_lockStatus;
    int64_t m_iIOStartTime = 0; // performance counter at the client's last request
    CSeDeviceBase* m_pDevice;
    SeWChar* m_pszStreamName = nullptr;
    uint32_t m_uLLBlockSize = 0;
    // Set by the client under the status lock; the I/O thread reads it without, as it hands a
    // transfer to the hook.
    std::atomic<SePriority> m_iPriority{SE_DEFAULT_PRIORITY};
    bool m_bClientServes = false;
    // The request's time is still to be read (see TimeRequest); under the status lock.
    bool m_bRequestUntimed = false;
    std::atomic<uint8_t> m_uFlags{0};
};
} // namespace SE::StreamMgr
