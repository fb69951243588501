#pragma once

#include "Platform/CSeAutoLock.h"

#include <mutex>

namespace SE
{
// Re-entrant lock: the owning thread may take it again (release cascades re-enter their table lock).
class CSeLock
{
public:
    CSeLock() = default;
    CSeLock(const CSeLock&) = delete;
    CSeLock& operator=(const CSeLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

    // BasicLockable, for std::lock_guard and std::unique_lock.
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
} // namespace SE
