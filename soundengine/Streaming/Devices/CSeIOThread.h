#pragma once

#include "Platform/CSeEvent.h"
#include "Platform/CSeLock.h"
#include "Platform/CSeThread.h"
#include "Streaming/SeStreamTypes.h"

#include <atomic>

namespace SE::StreamMgr
{
// The I/O thread of a device and the counts that wake it: it sleeps while no stream needs a
// transfer and performs one transfer per wake-up.
class CSeIOThread
{
public:
    static constexpr const char* ThreadName = "SE::IOThread";

    // The owner stops the thread before destroying it.
    virtual ~CSeIOThread() = default;
    CSeIOThread(const CSeIOThread&) = delete;
    CSeIOThread& operator=(const CSeIOThread&) = delete;

    // Guards the waiting counts, the events and the I/O memory. Taken after a stream's own lock.
    CSeLock& DeviceLock() { return m_lockDevice; }

    // A standard stream starts or stops needing a transfer (under the device lock).
    void StdSemIncr();
    void StdSemDecr();
    // An automatic stream starts or stops needing a transfer (under the device lock).
    void AutoSemIncr();
    void AutoSemDecr();

    // A transfer starts or ends; the thread starts no transfer while the maximum is in progress.
    // In line, as every transfer makes both: only a change that reaches or leaves the maximum
    // goes on to the slot event.
    void IncrementIOCount()
    {
        if (m_cTransfersInProgress.fetch_add(1) + 1 >= m_uMaxConcurrentIO)
            SyncIOSlotEvent();
    }
    void DecrementIOCount()
    {
        if (m_cTransfersInProgress.fetch_sub(1) >= m_uMaxConcurrentIO)
            SyncIOSlotEvent();
    }
    uint32_t GetNumTransfersInProgress() const { return m_cTransfersInProgress; }

protected:
    CSeIOThread() = default;

    // SE_Success when the thread runs; SE_Fail otherwise.
    SERESULT StartThread(const SeThreadProperties& properties);
    // Lets the thread clean up its tasks and waits for it to end.
    void StopThread();

    virtual void PerformNextTransfer() = 0;
    // Frees or kills the remaining tasks; true when none is left.
    virtual bool CleanupTasks() = 0;
    virtual void UpdateTimeStamp() = 0;

    uint32_t m_uMaxConcurrentIO = 0;
    CSeThread m_thread;
    CSeLock m_lockDevice;
    CSeEvent m_hStop{true, false};
    CSeEvent m_hIOSlotFree{true, true};
    CSeEvent m_hStdSem{true, false};
    CSeEvent m_hAutoSem{true, false};
    uint32_t m_cPendingStdStms = 0;
    uint32_t m_cRunningAutoStms = 0;
    // An automatic stream found no free I/O buffer. Written under the device lock; the scheduler
    // reads it without, as the lock would only hand it a value that may change as soon as it is
    // let go.
    std::atomic<bool> m_bMemoryIdle{false};
    std::atomic<uint32_t> m_cTransfersInProgress{0};

private:
    // Takes the device lock: the slot event follows the count as it is now.
    void SyncIOSlotEvent();

    static void ThreadMain(void* device);
    void Run();
};
} // namespace SE::StreamMgr
