#pragma once

#include "Streaming/Devices/CSeIOMemMgr.h"
#include "Streaming/Devices/CSeIOThread.h"
#include "Streaming/ISeLowLevelIOHook.h"
#include "Streaming/SeBufferRecord.h"

#include <atomic>

namespace SE::StreamMgr
{
class CSeAutoStmBase;
class CSeStdStmBase;
class CSeStmTask;

// What an automatic stream asks of the device's I/O memory for its next data.
struct SeAutoBufferRequest
{
    SeFileID fileId; // SE_INVALID_FILE_ID: the data is not shared
    uint64_t position; // in the file
    uint32_t minSize; // the least a cached view may offer
    uint32_t blockSize;
    uint32_t size; // the bytes wanted
    uint64_t fileOffset; // start block x block size: where the file begins in its container
};

// A streaming device: its I/O thread, its I/O memory and its streams, which it schedules as tasks
// by deadline and priority.
class CSeDeviceBase : public CSeIOThread
{
public:
    // Largest number of transfers a deferred device keeps in flight.
    static constexpr uint32_t MaxConcurrentIO = 1024;

    explicit CSeDeviceBase(ISeLowLevelIOHook* hook) : m_pLowLevelHook(hook), m_fTicksPerMs(TicksPerMs()) {}

    // SE_InvalidParameter for invalid settings, SE_Fail when memory or the thread cannot be had.
    virtual SERESULT Init(const SeStreamingDeviceSettings& settings, SeDeviceID deviceId);
    // Stops the thread (which frees the remaining streams), releases the memory and frees the device.
    virtual void Destroy();

    // Streams are made in the manager's pool (once more after killing the stream of lowest
    // priority) and join the task list; null on failure (the descriptor then still belongs to the
    // caller).
    CSeStdStmBase* CreateStd(SeFileDesc* fileDesc);
    // Made like a standard stream, killing below the heuristics' priority to make room.
    CSeAutoStmBase* CreateAuto(SeFileDesc* fileDesc, SeFileID fileIdForCache, const SeAutoStmHeuristics& heuristics,
        const SeAutoStmBufSettings* bufferSettings);
    virtual bool IsBlocking() const = 0;

    // A client about to wait for the task: when the scheduler chooses that very task now, its
    // next transfer runs on the calling thread instead of being handed to the I/O thread and back.
    // True when a transfer (or an attempt) was made; false when the task must wait. now: the
    // performance counter the caller has just read, which the scheduler takes as its time, or 0
    // for it to read the clock itself (or, for a request whose time is still to be read, to leave
    // it unread when it chooses that task alone: see CSeStmTask::TimeRequest).
    virtual bool ServeOnCaller(CSeStmTask* /*task*/, int64_t /*now*/ = 0) { return false; }
    // The same, called with the task's status lock held once, which it lets go before any
    // transfer and in any case before it returns.
    virtual bool ServeOnCallerLocked(CSeStmTask* task, int64_t now = 0);

    // The client gives the task up: when nothing is in flight for it, it is unlinked and freed at
    // once on the calling thread (its file closed there), which spares the I/O thread a wake-up for
    // it. False when a transfer is still in flight: the task is then left as it was, and the client
    // marks it for destruction under its status lock, after which the I/O thread frees it once
    // nothing waits on it any more.
    bool ReleaseTask(CSeStmTask* task);

    // Frees the streams waiting to be freed and, when asked, kills the active stream of lowest
    // priority below the given one.
    void MakeRoom(bool killLowest, SePriority priority);

    ISeLowLevelIOHook* GetLowLevelHook() const { return m_pLowLevelHook; }
    uint32_t GetGranularity() const { return m_uGranularity; }
    float GetTargetAutoStmBufferLength() const { return m_fTargetAutoStmBufferLength; }
    SeDeviceID GetDeviceID() const { return m_uDeviceID; }
    int64_t GetTime() const { return m_iTime.load(std::memory_order_relaxed); }
    const CSeIOMemMgr& GetIOMemMgr() const { return m_ioMemMgr; }
    // For tests: the streams in the task list, freed ones gone.
    uint32_t GetNumTasks() const { return m_cTasks.load(std::memory_order_relaxed); }

    // Performance-counter ticks per millisecond.
    static float TicksPerMs();
    // The same, read once when the device was made: the scheduler needs it for every stream it weighs.
    float GetTicksPerMs() const { return m_fTicksPerMs; }

    // Under the device lock.
    SeBufferRecord* GetBufferRecord();
    void ReleaseBufferRecord(SeBufferRecord* record);

    // Under the device lock: a view holding the request's data already (transferNeeded false),
    // else a free view with the transfer that fills it (its view remembers the transfer). Null
    // when no view is free: automatic streams are then not served until memory comes back.
    SeBufferRecord* GetAutoBuffer(const SeAutoBufferRequest& request, SeHookTransfer& transfer, bool& transferNeeded);
    // Under the device lock: the record and its view go back; waiting automatic streams are served
    // again.
    void ReleaseAutoBuffer(SeBufferRecord* record);
    // Under the device lock: a transfer into the view has returned.
    void EndViewTransfer(SeIOView* view, SERESULT result);
    // An automatic stream starts: it is served again even when memory ran out before.
    void WakeForAutoStreams();
    bool IsMemoryIdle() const { return m_bMemoryIdle; }

protected:
    ~CSeDeviceBase() override;

    void UpdateTimeStamp() override;
    bool CleanupTasks() override;

    // A standard stream of the device's kind, not yet initialised; null when memory runs out.
    virtual CSeStdStmBase* NewStd(SeMemPoolId pool, SeFileDesc* fileDesc) = 0;
    virtual CSeAutoStmBase* NewAuto(SeMemPoolId pool, SeFileDesc* fileDesc) = 0;

    // Builds the free list of buffer records; false when memory runs out.
    bool AllocateBufferRecords(uint32_t count);
    void AddTask(CSeStmTask* task);
    // Under the task-list lock: the task to serve now, with its deadline, counted as a transfer in
    // progress and with its file open; null when none needs a transfer or its file cannot be
    // opened (the task is then told of the failure). With only, null too when the scheduler's
    // choice is another task or no transfer slot is free. The task comes back with its status
    // lock held, the caller's to let go, so that its transfer is prepared in the same hold.
    // now: as for ServeOnCaller.
    CSeStmTask* ChooseTaskToTransfer(float& outDeadline, const CSeStmTask* only = nullptr, int64_t now = 0);
    // Whether the calling client's task, which is in the list, is the device's only one. The count
    // is raised before a task is linked and lowered after it is unlinked: a count of one read at
    // any moment means that no other task was in the list then, and one added since has not been
    // asked for a transfer before that moment.
    bool IsOnlyTask() const { return m_cTasks.load(std::memory_order_acquire) == 1; }
    // Under the task's status lock, held by its client while IsOnlyTask, without the list lock: the
    // scheduler's choice among that one task, with its deadline, counted as a transfer in progress;
    // null when it needs no transfer or no transfer slot is free. Its file must be open (no
    // deferred open): every other thread that chooses it then prepares its transfer, or gives up,
    // in one hold of the status lock.
    CSeStmTask* ChooseOnlyTask(CSeStmTask* task, float& outDeadline, int64_t now);
    // A task marked for destruction that nothing waits on any more.
    static bool IsDestroyable(CSeStmTask* task);
    void DestroyTask(CSeStmTask* task);
    // Under the task-list lock: the task at link leaves the list.
    void UnlinkTask(CSeStmTask** link);

    std::atomic<int64_t> m_iTime{0};
    CSeStmTask* m_pTaskList = nullptr; // newest first
    CSeLock m_lockTasksList;
    // Tasks in the list; written under the list lock, read without it by IsOnlyTask.
    std::atomic<uint32_t> m_cTasks{0};
    CSeIOMemMgr m_ioMemMgr;
    ISeLowLevelIOHook* m_pLowLevelHook;
    uint32_t m_uGranularity = 0;
    float m_fTargetAutoStmBufferLength = 0.0f;
    SeDeviceID m_uDeviceID = SE_INVALID_DEVICE_ID;
    SeBufferRecord* m_pFreeRecords = nullptr;
    SeBufferRecord* m_pRecordBlock = nullptr;
    const float m_fTicksPerMs;

private:
    // Under the device lock: memory came back.
    void RecoverFromMemoryIdle();
    // Under the task-list lock: the task that needs a transfer most, with its deadline and its
    // status lock held; streams waiting to be freed are freed on the way.
    CSeStmTask* ChooseTask(float& outDeadline, int64_t now);
};
} // namespace SE::StreamMgr
