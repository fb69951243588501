#pragma once

#include "Platform/CSeAutoLock.h"

#include <mutex>

namespace SE
{
// Non-re-entrant lock for short sections that never call out while holding it.
class CSePlainLock
{
public:
    CSePlainLock() = default;
    CSePlainLock(const CSePlainLock&) = delete;
    CSePlainLock& operator=(const CSePlainLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};
} // namespace SE
