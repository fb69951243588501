#pragma once

namespace SE
{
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
