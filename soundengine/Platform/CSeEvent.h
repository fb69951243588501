#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace SE
{
inline constexpr uint32_t SE_INFINITE = 0xFFFFFFFFu;

// Result of a wait: the index of the signalled event, or SE_WAIT_TIMEOUT.
inline constexpr int32_t SE_WAIT_TIMEOUT = -1;

// Waitable event with manual or automatic reset. An auto-reset event releases one waiter per Set
// and resets itself; a manual-reset event stays signalled until Reset.
class CSeEvent
{
public:
    explicit CSeEvent(bool manualReset, bool initiallySignalled = false);
    ~CSeEvent();
    CSeEvent(const CSeEvent&) = delete;
    CSeEvent& operator=(const CSeEvent&) = delete;

    void Set();
    void Reset();
    bool IsSignalled();

    // True when signalled within the time-out (milliseconds, SE_INFINITE waits for ever).
    bool Wait(uint32_t timeoutMs = SE_INFINITE);

    // Waits until any of the events is signalled; returns its index (the lowest one when several
    // are), or SE_WAIT_TIMEOUT. Consumes the signal of an auto-reset event it returns.
    static int32_t WaitAny(CSeEvent* const* events, uint32_t count, uint32_t timeoutMs = SE_INFINITE);

    static constexpr uint32_t MaxWaitObjects = 8;

private:
    struct Waiter;
    struct WaiterLink
    {
        Waiter* waiter = nullptr;
        WaiterLink* next = nullptr;
    };

    bool TryConsumeLocked();
    void AddWaiterLocked(WaiterLink* link);
    void RemoveWaiterLocked(WaiterLink* link);

    std::mutex m_mutex;
    std::condition_variable m_cond;
    WaiterLink* m_waiters = nullptr;
    bool m_signalled;
    // m_signalled as last written: a Set of a signalled event, or a Reset of an unsignalled one,
    // changes nothing and skips the mutex (nobody sleeps on a signalled event).
    std::atomic<bool> m_state;
    // Sets that have signalled but not yet woken the sleepers: they wake them after giving the
    // mutex back, so that a sleeper does not wake into a mutex still held; the event is not
    // destroyed while one is under way.
    std::atomic<uint32_t> m_setsUnderWay{0};
    const bool m_manualReset;
};
} // namespace SE
