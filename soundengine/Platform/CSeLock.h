#pragma once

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

// Holds a lock for the lifetime of a scope.
template <class TLock>
class CSeAutoLock
{
public:
    explicit CSeAutoLock(TLock& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CSeAutoLock() { m_lock.Unlock(); }
    CSeAutoLock(const CSeAutoLock&) = delete;
    CSeAutoLock& operator=(const CSeAutoLock&) = delete;

private:
    TLock& m_lock;
};
} // namespace SE
