#pragma once
// One awaited frame at a time, taken as lost once awaited for longer than its wait. Each take has
// its own number and only that number ends it, so the late answer of a frame taken as lost leaves
// the newer one awaited. Any thread.
#include <chrono>
#include <cstdint>
#include <mutex>

namespace Orlavane {

class FrameClaim {
public:
    explicit FrameClaim(int lostAfterMs) : m_lostAfter(lostAfterMs) {}

    // The new holder's number, or 0 while an earlier take is awaited and not yet lost.
    std::uint64_t Take()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto now = std::chrono::steady_clock::now();
        if (m_holder != 0 && now - m_takenAt < m_lostAfter)
            return 0;
        m_holder = ++m_lastHolder;
        m_takenAt = now;
        return m_holder;
    }

    void Release(std::uint64_t holder)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (holder == m_holder)
            m_holder = 0;
    }

    bool IsHeld() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_holder != 0;
    }

private:
    const std::chrono::milliseconds m_lostAfter;
    mutable std::mutex m_lock; // guards the three below
    std::uint64_t m_holder = 0; // 0 while free
    std::uint64_t m_lastHolder = 0;
    std::chrono::steady_clock::time_point m_takenAt;
};

}
