#include "Platform/CSeEvent.h"

#include <chrono>
#include <thread>

namespace SE
{
struct CSeEvent::Waiter
{
    std::mutex mutex;
    std::condition_variable cond;
    bool woken = false;
};

CSeEvent::CSeEvent(bool manualReset, bool initiallySignalled)
    : m_signalled(initiallySignalled), m_state(initiallySignalled), m_manualReset(manualReset)
{
}

CSeEvent::~CSeEvent()
{
    // Whoever saw the signal may destroy the event (one on a waiting caller's stack, typically)
    // while its Set is still waking the sleepers.
    while (m_setsUnderWay.load(std::memory_order_acquire) != 0)
        std::this_thread::yield();
}

void CSeEvent::Set()
{
    // What the caller wrote before is visible to whoever saw the event signalled and reset it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_state.load(std::memory_order_relaxed))
        return;
    m_setsUnderWay.fetch_add(1, std::memory_order_acq_rel);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_signalled = true;
        m_state.store(true, std::memory_order_release);
        // A waiter on several events is woken after its own mutex is given back, so that it does not
        // wake into it; it cannot leave (and take its record with it) before it has unlinked itself
        // under this event's mutex, which is still held here.
        for (WaiterLink* link = m_waiters; link; link = link->next)
        {
            {
                std::lock_guard<std::mutex> waiterGuard(link->waiter->mutex);
                link->waiter->woken = true;
            }
            link->waiter->cond.notify_one();
        }
    }
    // A sleeper woken now finds the mutex free. One that a Reset or another waiter beat to the
    // signal goes back to sleep, as it would have after waking under the mutex.
    if (m_manualReset)
        m_cond.notify_all();
    else
        m_cond.notify_one();
    m_setsUnderWay.fetch_sub(1, std::memory_order_release);
}

void CSeEvent::Reset()
{
    if (!m_state.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = false;
    m_state.store(false, std::memory_order_relaxed);
    // A Set that finds the event signalled after this point happened before this Reset.
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool CSeEvent::IsSignalled()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_signalled;
}

bool CSeEvent::TryConsumeLocked()
{
    if (!m_signalled)
        return false;
    if (!m_manualReset)
    {
        m_signalled = false;
        m_state.store(false, std::memory_order_release);
    }
    return true;
}

void CSeEvent::AddWaiterLocked(WaiterLink* link)
{
    link->next = m_waiters;
    m_waiters = link;
}

void CSeEvent::RemoveWaiterLocked(WaiterLink* link)
{
    for (WaiterLink** pp = &m_waiters; *pp; pp = &(*pp)->next)
    {
        if (*pp == link)
        {
            *pp = link->next;
            return;
        }
    }
}

bool CSeEvent::Wait(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    if (timeoutMs == SE_INFINITE)
        m_cond.wait(guard, [this] { return m_signalled; });
    else if (!m_cond.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; }))
        return false;
    if (!m_manualReset)
    {
        m_signalled = false;
        m_state.store(false, std::memory_order_release);
    }
    return true;
}

int32_t CSeEvent::WaitAny(CSeEvent* const* events, uint32_t count, uint32_t timeoutMs)
{
    if (count == 0 || count > MaxWaitObjects)
        return SE_WAIT_TIMEOUT;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Waiter waiter;
    WaiterLink links[MaxWaitObjects];
    bool registered = false;
    int32_t found = SE_WAIT_TIMEOUT;

    for (;;)
    {
        for (uint32_t i = 0; i < count && found < 0; ++i)
        {
            CSeEvent* event = events[i];
            std::lock_guard<std::mutex> guard(event->m_mutex);
            if (event->TryConsumeLocked())
                found = static_cast<int32_t>(i);
            else if (!registered)
            {
                links[i].waiter = &waiter;
                event->AddWaiterLocked(&links[i]);
            }
        }
        if (found >= 0)
            break;
        registered = true;

        std::unique_lock<std::mutex> guard(waiter.mutex);
        if (timeoutMs == SE_INFINITE)
            waiter.cond.wait(guard, [&] { return waiter.woken; });
        else if (!waiter.cond.wait_until(guard, deadline, [&] { return waiter.woken; }))
            break;
        waiter.woken = false;
    }

    for (uint32_t i = 0; i < count; ++i)
    {
        if (links[i].waiter)
        {
            std::lock_guard<std::mutex> guard(events[i]->m_mutex);
            events[i]->RemoveWaiterLocked(&links[i]);
        }
    }
    return found;
}
} // namespace SE
