#pragma once

#include "Base/SeTypes.h"
#include "Platform/CSeEvent.h"
#include "Platform/CSeThread.h"

#include <atomic>

namespace SE
{
// The audio thread "SE::EventManager": its wake event (auto-reset) and its stop flag.
class CSeEventMgrThread
{
public:
    static constexpr const char* Name = "SE::EventManager";

    CSeEventMgrThread() : m_wakeEvent(false) {}
    ~CSeEventMgrThread() { Stop(); }
    CSeEventMgrThread(const CSeEventMgrThread&) = delete;
    CSeEventMgrThread& operator=(const CSeEventMgrThread&) = delete;

    // SE_Success when the thread runs, else SE_Fail.
    SERESULT Start(SeThreadFunction routine, void* arg, const SeThreadProperties& properties);

    // Sets the stop flag, wakes the thread and waits for it; nothing when no thread runs.
    void Stop();

    void Wake() { m_wakeEvent.Set(); }

    // True when woken, false when the time-out passed.
    bool WaitForWake(SeUInt32 timeoutMs) { return m_wakeEvent.Wait(timeoutMs); }

    bool StopRequested() const { return m_stop.load(std::memory_order_acquire); }
    bool IsRunning() const { return m_thread.IsStarted(); }
    SeUInt32 ThreadId() const { return m_thread.GetThreadId(); }

private:
    CSeThread m_thread;
    CSeEvent m_wakeEvent;
    std::atomic<bool> m_stop{false};
};
} // namespace SE
