#pragma once

#include "Platform/CSeAutoLock.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace SE
{
// A lock over a standard mutex, with the engine's Lock/Unlock names and BasicLockable's, for
// std::lock_guard and std::unique_lock.
template <class TMutex>
class CSeMutexLock
{
public:
    CSeMutexLock() = default;
    CSeMutexLock(const CSeMutexLock&) = delete;
    CSeMutexLock& operator=(const CSeMutexLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    TMutex m_mutex;
};

// Re-entrant lock: the owning thread may take it again (release cascades re-enter their table lock).
// It knows the thread that holds it, so that a check can accept the holder as the owner of what the
// lock guards. Taking it free is one compare-exchange and giving it back one exchange, both inlined;
// only a thread that finds it held goes to the kernel to sleep, where a re-entrant library mutex
// cost two calls and a second atomic operation for the holder's record on every taking.
class CSeLock
{
public:
    CSeLock() = default;
    CSeLock(const CSeLock&) = delete;
    CSeLock& operator=(const CSeLock&) = delete;

    void Lock()
    {
        const void* self = ThreadTag();
        if (m_holder.load(std::memory_order_relaxed) == self)
        {
            ++m_depth;
            return;
        }
        uint32_t expected = Free;
        if (!m_state.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
            Wait();
        Took(self);
    }
    void Unlock()
    {
        if (--m_depth != 0)
            return;
        m_holder.store(nullptr, std::memory_order_relaxed);
        if (m_state.exchange(Free, std::memory_order_release) == HeldWithSleepers)
            m_state.notify_one();
    }
    bool TryLock()
    {
        const void* self = ThreadTag();
        if (m_holder.load(std::memory_order_relaxed) == self)
        {
            ++m_depth;
            return true;
        }
        uint32_t expected = Free;
        if (!m_state.compare_exchange_strong(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        Took(self);
        return true;
    }

    void lock() { Lock(); }
    void unlock() { Unlock(); }

    // Whether the calling thread holds the lock. Another thread's view of the holder may be late,
    // but never names the caller unless the caller holds it: the caller's own last write there was
    // the clearing at its last release.
    bool HeldByCurrentThread() const { return m_holder.load(std::memory_order_relaxed) == ThreadTag(); }

private:
    // Free, held, or held while a thread may sleep on it (its release must wake one).
    static constexpr uint32_t Free = 0;
    static constexpr uint32_t Held = 1;
    static constexpr uint32_t HeldWithSleepers = 2;
    static constexpr uint32_t SpinTries = 100;

    // An address unique to the calling thread while it lives.
    static const void* ThreadTag()
    {
        static thread_local const char tag = 0;
        return &tag;
    }

    void Took(const void* self)
    {
        m_holder.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }

    void Wait()
    {
        // A short hold ends while spinning; a long one puts the thread to sleep until the release.
        for (uint32_t spin = 0; spin < SpinTries; ++spin)
        {
            uint32_t expected = Free;
            if (m_state.load(std::memory_order_relaxed) == Free
                && m_state.compare_exchange_weak(expected, Held, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
        // Once a thread has slept, every taking marks the lock as having sleepers, so that no
        // release forgets to wake the others.
        while (m_state.exchange(HeldWithSleepers, std::memory_order_acquire) != Free)
            m_state.wait(HeldWithSleepers, std::memory_order_relaxed);
    }

    std::atomic<uint32_t> m_state{Free};
    std::atomic<const void*> m_holder{nullptr};
    // How many times the holder has taken the lock; touched by the holder only.
    uint32_t m_depth = 0;
};
// Non-re-entrant lock for short sections that never call out while holding it.
using CSePlainLock = CSeMutexLock<std::mutex>;
} // namespace SE
