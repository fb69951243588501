#pragma once

#include "Platform/CSeAutoLock.h"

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
using CSeLock = CSeMutexLock<std::recursive_mutex>;
// Non-re-entrant lock for short sections that never call out while holding it.
using CSePlainLock = CSeMutexLock<std::mutex>;
} // namespace SE
