#pragma once

#include "Platform/CSeAutoLock.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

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
// lock guards.
class CSeLock
{
public:
    CSeLock() = default;
    CSeLock(const CSeLock&) = delete;
    CSeLock& operator=(const CSeLock&) = delete;

    void Lock()
    {
        m_mutex.lock();
        Took();
    }
    void Unlock()
    {
        if (--m_depth == 0)
            m_holder.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool TryLock()
    {
        if (!m_mutex.try_lock())
            return false;
        Took();
        return true;
    }

    void lock() { Lock(); }
    void unlock() { Unlock(); }

    // Whether the calling thread holds the lock. Another thread's view of the holder may be late,
    // but never names the caller unless the caller holds it.
    bool HeldByCurrentThread() const { return m_holder.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    void Took()
    {
        if (m_depth++ == 0)
            m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_holder{};
    // How many times the holder has taken the lock; touched by the holder only.
    uint32_t m_depth = 0;
};
// Non-re-entrant lock for short sections that never call out while holding it.
using CSePlainLock = CSeMutexLock<std::mutex>;
} // namespace SE
