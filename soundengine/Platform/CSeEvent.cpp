#include "Platform/CSeEvent.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace SE
{
namespace
{
constexpr uint32_t LinkSpinTries = 1000;

// An absolute time on the monotonic clock, or none for a wait without end.
struct Deadline
{
    timespec at{};
    bool forever = true;

    explicit Deadline(uint32_t timeoutMs)
    {
        if (timeoutMs == SE_INFINITE)
            return;
        forever = false;
        clock_gettime(CLOCK_MONOTONIC, &at);
        at.tv_sec += static_cast<time_t>(timeoutMs / 1000);
        at.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (at.tv_nsec >= 1000000000L)
        {
            at.tv_nsec -= 1000000000L;
            ++at.tv_sec;
        }
    }
};

// Sleeps while the word holds the expected value; false once the deadline has passed. A wake-up,
// a changed word or an interruption all return true: the caller looks again.
bool FutexWait(std::atomic<uint32_t>& word, uint32_t expected, const Deadline& deadline)
{
    const long result = syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG,
        expected, deadline.forever ? nullptr : &deadline.at, nullptr, FUTEX_BITSET_MATCH_ANY);
    return result == 0 || errno != ETIMEDOUT;
}

// Only the word's address reaches the kernel: waking the sleepers of an event that a woken waiter
// has already destroyed at most wakes whatever sleeps there now, and every sleeper looks again.
void FutexWake(std::atomic<uint32_t>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, count, nullptr, nullptr, 0);
}
} // namespace

// A thread waiting on several events sleeps on a word of its own, which any of them sets.
struct CSeEvent::WaitAnyWaiter
{
    std::atomic<uint32_t> woken{0};
};

CSeEvent::CSeEvent(bool manualReset, bool initiallySignalled)
    : m_word(initiallySignalled ? Signalled : 0u), m_manualReset(manualReset)
{
}

CSeEvent::~CSeEvent()
{
    // Whoever saw the signal may destroy the event (one on a waiting caller's stack, typically)
    // while its Set still walks the links of the waiters of several events.
    while ((m_word.load(std::memory_order_acquire) & SetterMask) != 0)
        std::this_thread::yield();
}

void CSeEvent::Set()
{
    // What the caller wrote before is visible to whoever saw the event signalled and reset it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Read before the signal: a waiter that sees it may destroy the event at once.
    const bool wakeAll = m_manualReset;
    uint32_t word = m_word.load(std::memory_order_relaxed);
    uint32_t next;
    do
    {
        if (word & Signalled)
            return;
        next = (word | Signalled) + ((word & Linked) ? SetterUnit : 0u);
    } while (!m_word.compare_exchange_weak(word, next, std::memory_order_acq_rel, std::memory_order_relaxed));

    if (word & Linked)
    {
        // A linked waiter unlinks itself under this lock before it leaves, so its record lives
        // while it is marked here. The system calls wait until the lock is given back, so that the
        // woken waiter does not find it held; one that has left by then is at most woken for
        // nothing where its record was.
        std::atomic<uint32_t>* toWake[MaxWaitObjects];
        uint32_t count = 0;
        LockLinks();
        for (WaiterLink* link = m_waiters; link; link = link->next)
        {
            link->waiter->woken.store(1, std::memory_order_release);
            if (count < MaxWaitObjects)
                toWake[count++] = &link->waiter->woken;
            else
                FutexWake(link->waiter->woken, 1);
        }
        UnlockLinks();
        m_word.fetch_sub(SetterUnit, std::memory_order_release);
        for (uint32_t i = 0; i < count; ++i)
            FutexWake(*toWake[i], 1);
    }
    // No thread starts to sleep on a signalled event, so the sleepers counted before the signal
    // are all there are.
    if (word & SleeperMask)
        FutexWake(m_word, wakeAll ? INT_MAX : 1);
}

void CSeEvent::Reset()
{
    if (!(m_word.load(std::memory_order_acquire) & Signalled))
        return;
    m_word.fetch_and(~Signalled, std::memory_order_seq_cst);
    // A Set that finds the event signalled after this point happened before this Reset.
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool CSeEvent::IsSignalled() const
{
    return (m_word.load(std::memory_order_acquire) & Signalled) != 0;
}

bool CSeEvent::TryConsume()
{
    uint32_t word = m_word.load(std::memory_order_acquire);
    while (word & Signalled)
    {
        if (m_manualReset
            || m_word.compare_exchange_weak(
                word, word & ~Signalled, std::memory_order_acquire, std::memory_order_acquire))
            return true;
    }
    return false;
}

bool CSeEvent::Wait(uint32_t timeoutMs)
{
    if (TryConsume())
        return true;
    if (timeoutMs == 0)
        return false;
    const Deadline deadline(timeoutMs);
    uint32_t word = m_word.load(std::memory_order_acquire);
    for (;;)
    {
        if (word & Signalled)
        {
            if (m_manualReset
                || m_word.compare_exchange_weak(
                    word, word & ~Signalled, std::memory_order_acquire, std::memory_order_acquire))
                return true;
            continue;
        }
        // Counted as a sleeper only while the event is not signalled, so that the Set that
        // signals it sees this thread.
        if (!m_word.compare_exchange_weak(
                word, word + SleeperUnit, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        const bool inTime = FutexWait(m_word, word + SleeperUnit, deadline);
        word = m_word.fetch_sub(SleeperUnit, std::memory_order_acq_rel) - SleeperUnit;
        // A wake-up that came with the time-out is not lost: the signal is taken below.
        if (!inTime && !(word & Signalled))
            return false;
    }
}

void CSeEvent::LockLinks()
{
    // Held for a few stores at a time: spin, and give the processor up only when the holder
    // seems to have lost its own.
    uint32_t spins = 0;
    while (m_linksLocked.exchange(true, std::memory_order_acquire))
    {
        while (m_linksLocked.load(std::memory_order_relaxed))
        {
            if (++spins > LinkSpinTries)
                std::this_thread::yield();
        }
    }
}

void CSeEvent::Link(WaiterLink* link)
{
    LockLinks();
    link->next = m_waiters;
    m_waiters = link;
    m_word.fetch_or(Linked, std::memory_order_seq_cst);
    UnlockLinks();
}

void CSeEvent::Unlink(WaiterLink* link)
{
    LockLinks();
    for (WaiterLink** at = &m_waiters; *at; at = &(*at)->next)
    {
        if (*at == link)
        {
            *at = link->next;
            break;
        }
    }
    if (!m_waiters)
        m_word.fetch_and(~Linked, std::memory_order_relaxed);
    UnlockLinks();
}

int32_t CSeEvent::WaitAny(CSeEvent* const* events, uint32_t count, uint32_t timeoutMs)
{
    if (count == 0 || count > MaxWaitObjects)
        return SE_WAIT_TIMEOUT;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (events[i]->TryConsume())
            return static_cast<int32_t>(i);
    }
    if (timeoutMs == 0)
        return SE_WAIT_TIMEOUT;

    const Deadline deadline(timeoutMs);
    WaitAnyWaiter waiter;
    WaiterLink links[MaxWaitObjects];
    for (uint32_t i = 0; i < count; ++i)
    {
        links[i].waiter = &waiter;
        events[i]->Link(&links[i]);
    }

    int32_t found = SE_WAIT_TIMEOUT;
    bool inTime = true;
    for (;;)
    {
        // Cleared before looking, so that a Set after the look finds it to set.
        waiter.woken.exchange(0, std::memory_order_seq_cst);
        for (uint32_t i = 0; i < count && found < 0; ++i)
        {
            if (events[i]->TryConsume())
                found = static_cast<int32_t>(i);
        }
        if (found >= 0 || !inTime)
            break;
        inTime = FutexWait(waiter.woken, 0, deadline);
    }

    for (uint32_t i = 0; i < count; ++i)
        events[i]->Unlink(&links[i]);
    return found;
}
} // namespace SE
