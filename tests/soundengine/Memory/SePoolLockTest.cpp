#include "Memory/SePoolLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace SE;

TEST(SePoolLockTest, ThreadsTakingItInTurnLoseNoUpdate)
{
    // A plain counter read and written under the lock: any two holders at once would lose counts.
    SePoolLock lock;
    uint64_t counter = 0;
    constexpr int Threads = 4;
    constexpr int Rounds = 50000;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < Rounds; ++i)
                {
                    lock.Lock();
                    const uint64_t seen = counter;
                    // Long enough for another thread to come in between, were the lock not held.
                    for (volatile int spin = 0; spin < 20;)
                        spin = spin + 1;
                    counter = seen + 1;
                    lock.Unlock();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, static_cast<uint64_t>(Threads) * Rounds);
}
