#pragma once

#include <cstdint>
#include <thread>
#include <vector>

// Threads that each take a lock 'rounds' times and add one to a plain counter under it: two holders
// at once would lose counts. 'hold(thread, round, add)' takes the lock its own way, calls 'add()'
// and gives the lock back. Returns the count, threads x rounds when the lock held.
template <class Hold>
uint64_t CountUnderLock(int threads, int rounds, Hold hold)
{
    uint64_t counter = 0;
    auto add = [&counter]
    {
        const uint64_t seen = counter;
        // Long enough for another thread to come in between, were the lock not held.
        for (volatile int spin = 0; spin < 20;)
            spin = spin + 1;
        counter = seen + 1;
    };
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back(
            [&, t]
            {
                for (int i = 0; i < rounds; ++i)
                    hold(t, i, add);
            });
    for (std::thread& thread : running)
        thread.join();
    return counter;
}
