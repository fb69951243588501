#pragma once

#include <atomic>
#include <cstdint>

namespace SE
{
inline constexpr uint32_t SE_INFINITE = 0xFFFFFFFFu;

// Result of a wait: the index of the signalled event, or SE_WAIT_TIMEOUT.
inline constexpr int32_t SE_WAIT_TIMEOUT = -1;

// Waitable event with manual or automatic reset. An auto-reset event releases one waiter per Set
// and resets itself; a manual-reset event stays signalled until Reset.
//
// The whole state is one word that waiters sleep on with the kernel's futex: setting an event
// nobody sleeps on is one atomic operation and no system call, a waiter that finds it signalled
// makes none either, and a wake-up is one call on each side. A waiter may destroy the event as soon
// as its wait returns, even while the Set that woke it is still under way.
class CSeEvent
{
public:
    explicit CSeEvent(bool manualReset, bool initiallySignalled = false);
    ~CSeEvent();
    CSeEvent(const CSeEvent&) = delete;
    CSeEvent& operator=(const CSeEvent&) = delete;

    void Set();
    void Reset();
    bool IsSignalled() const;

    // True when signalled within the time-out (milliseconds, SE_INFINITE waits for ever).
    bool Wait(uint32_t timeoutMs = SE_INFINITE);

    // Waits until any of the events is signalled; returns its index (the lowest one when several
    // are), or SE_WAIT_TIMEOUT. Consumes the signal of an auto-reset event it returns.
    static int32_t WaitAny(CSeEvent* const* events, uint32_t count, uint32_t timeoutMs = SE_INFINITE);

    static constexpr uint32_t MaxWaitObjects = 8;

private:
    struct WaitAnyWaiter;
    struct WaiterLink
    {
        WaitAnyWaiter* waiter = nullptr;
        WaiterLink* next = nullptr;
    };

    // The word: signalled, a waiter of several events is linked, the Sets walking the links (the
    // event is not destroyed while one is), and the threads asleep on the word itself.
    static constexpr uint32_t Signalled = 1u;
    static constexpr uint32_t Linked = 2u;
    static constexpr uint32_t SetterUnit = 1u << 2;
    static constexpr uint32_t SetterMask = 0x3FFFu << 2;
    static constexpr uint32_t SleeperUnit = 1u << 16;
    static constexpr uint32_t SleeperMask = 0xFFFFu << 16;

    bool TryConsume();
    void Link(WaiterLink* link);
    void Unlink(WaiterLink* link);
    void LockLinks();
    void UnlockLinks() { m_linksLocked.store(false, std::memory_order_release); }

    std::atomic<uint32_t> m_word;
    // Guards the links of the waiters of several events, taken for a few instructions at a time.
    std::atomic<bool> m_linksLocked{false};
    const bool m_manualReset;
    WaiterLink* m_waiters = nullptr;
};
} // namespace SE
