#pragma once

#include "Platform/SeSpinToTake.h"

#include <atomic>

namespace SE
{
// The lock of one pool. Pools are taken for a few dozen instructions at a time and rarely by two
// threads at once, so taking it is one atomic exchange and giving it back one plain store, where a
// mutex costs two atomic operations and two calls; a thread that finds it held spins briefly, then
// yields until it is free.
class SePoolLock
{
public:
    SePoolLock() = default;
    SePoolLock(const SePoolLock&) = delete;
    SePoolLock& operator=(const SePoolLock&) = delete;

    void Lock()
    {
        if (!m_held.exchange(true, std::memory_order_acquire))
            return;
        Wait();
    }
    void Unlock() { m_held.store(false, std::memory_order_release); }

private:
    // Out of line: the spinning loop inlined into every allocation and free made each of them save
    // and restore registers that only the wait needs.
    [[gnu::noinline]] void Wait()
    {
        SeSpinToTake([this] { return m_held.load(std::memory_order_relaxed); },
            [this] { return !m_held.exchange(true, std::memory_order_acquire); });
    }

    std::atomic<bool> m_held{false};
};
} // namespace SE
