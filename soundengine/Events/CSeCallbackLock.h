#pragma once

#include "Platform/SeSpinToTake.h"

#include <atomic>
#include <cstdint>

namespace SE
{
// The playing-id manager's lock and the count of the callbacks it runs without the lock, in one
// word: bit 0 is the lock, the bits above count the callbacks. Giving the lock up to call a
// callback counts the callback in with a single addition (1 added to a held word clears the lock
// bit and carries into the count), so that a notification takes three atomic operations where a
// mutex beside a separate count took four, and two calls. The sections are a few dozen
// instructions and rarely met by two threads: a thread that finds the lock held spins briefly,
// then yields until it is free.
class CSeCallbackLock
{
public:
    CSeCallbackLock() = default;
    CSeCallbackLock(const CSeCallbackLock&) = delete;
    CSeCallbackLock& operator=(const CSeCallbackLock&) = delete;

    void Lock()
    {
        if (!(m_word.fetch_or(LockBit, std::memory_order_acquire) & LockBit))
            return;
        Wait();
    }
    void Unlock() { m_word.fetch_and(~LockBit, std::memory_order_release); }

    // Held: gives the lock up and counts one more callback running.
    void UnlockIntoCallback() { m_word.fetch_add(LockBit, std::memory_order_release); }
    // A callback counted in by UnlockIntoCallback has returned.
    void CallbackDone()
    {
        if ((m_word.fetch_sub(OneCallback, std::memory_order_release) >> 1) == 1)
            m_word.notify_all();
    }
    // Returns once no callback counted in is running.
    void WaitForCallbacks()
    {
        for (uint32_t word; ((word = m_word.load(std::memory_order_acquire)) >> 1) != 0;)
            m_word.wait(word, std::memory_order_acquire);
    }

private:
    void Wait()
    {
        SeSpinToTake([this] { return (m_word.load(std::memory_order_relaxed) & LockBit) != 0; },
            [this] { return !(m_word.fetch_or(LockBit, std::memory_order_acquire) & LockBit); });
    }

    static constexpr uint32_t LockBit = 1;
    static constexpr uint32_t OneCallback = 2;
    std::atomic<uint32_t> m_word{0};
};
} // namespace SE
