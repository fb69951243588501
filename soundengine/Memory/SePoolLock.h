#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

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
    void Wait()
    {
        uint32_t spins = 0;
        do
        {
            // Read until it is free before trying again, so that a waiting thread does not keep
            // taking the line from the holder.
            while (m_held.load(std::memory_order_relaxed))
            {
                if (++spins > SpinTries)
                    std::this_thread::yield();
            }
        } while (m_held.exchange(true, std::memory_order_acquire));
    }

    static constexpr uint32_t SpinTries = 64;
    std::atomic<bool> m_held{false};
};
} // namespace SE
