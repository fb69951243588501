#pragma once
// One awaited frame at a time, taken as lost once awaited for longer than its wait. Each take has
// its own number and only that number ends it, so the late answer of a frame taken as lost leaves
// the newer one awaited. Askers take turns: one refused waits in line, and while any wait the slot
// goes to the first in line only, so a page that asks early in every frame cannot keep the others'
// pictures from ever being painted. An asker that stops asking for as long as a frame's wait
// leaves the line. Any thread.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace Orlavane {

class FrameClaim {
public:
    explicit FrameClaim(int lostAfterMs) : m_lostAfter(lostAfterMs) {}

    // The new holder's number, or 0 while an earlier take is awaited and not yet lost or while
    // another asker's turn comes first; asker names who asks (any value that tells askers apart; a
    // claim with one asker leaves it out).
    std::uint64_t Take(std::uintptr_t asker = 0)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto now = std::chrono::steady_clock::now();
        std::erase_if(m_line, [&](const Waiting& waiting) { return now - waiting.askedAt >= m_lostAfter; });
        const bool busy = m_holder != 0 && now - m_takenAt < m_lostAfter;
        if (busy || (!m_line.empty() && m_line.front().asker != asker)) {
            auto queued = std::find_if(
                m_line.begin(), m_line.end(), [&](const Waiting& waiting) { return waiting.asker == asker; });
            if (queued == m_line.end())
                m_line.push_back({asker, now});
            else
                queued->askedAt = now;
            return 0;
        }
        if (!m_line.empty())
            m_line.erase(m_line.begin());
        if (m_holder != 0)
            ++m_lost;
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

    // An asker that goes away leaves the line at once.
    void Forget(std::uintptr_t asker)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        std::erase_if(m_line, [&](const Waiting& waiting) { return waiting.asker == asker; });
    }

    int WaitMs() const { return static_cast<int>(m_lostAfter.count()); }

    // The frame awaited now has waited its whole wait: the next take finds it lost. Tests make the
    // wait pass this way, whatever the clock.
    void LetHeldWaitPass()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_holder != 0)
            m_takenAt = std::chrono::steady_clock::now() - m_lostAfter;
    }

    // Frames taken as lost since the last call.
    int TakeLost()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::exchange(m_lost, 0);
    }

    // The number of the last take, 0 before the first.
    std::uint64_t LastTaken() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_lastHolder;
    }
    bool IsHeld() const
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_holder != 0;
    }

private:
    struct Waiting {
        std::uintptr_t asker;
        std::chrono::steady_clock::time_point askedAt;
    };

    const std::chrono::milliseconds m_lostAfter;
    mutable std::mutex m_lock; // guards the five below
    std::uint64_t m_holder = 0; // 0 while free
    std::uint64_t m_lastHolder = 0;
    std::chrono::steady_clock::time_point m_takenAt;
    std::vector<Waiting> m_line;
    int m_lost = 0;
};

}
