#include "Platform/CSeLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace SE;

TEST(CSeLockTest, ThreadsTakingItInTurnLoseNoUpdateWhetherTheySpinOrSleep)
{
    // A plain counter read and written under the lock: two holders at once would lose counts. Some
    // holders sleep inside, so that the others exhaust their spinning and sleep on the lock too.
    CSeLock lock;
    uint64_t counter = 0;
    constexpr int Threads = 4;
    constexpr int Rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < Rounds; ++i)
                {
                    lock.Lock();
                    const uint64_t seen = counter;
                    if (i % 1000 == t)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    // A short stay inside the lock that the compiler cannot fold away.
                    for (int spin = 0; spin < 20; ++spin)
                        std::atomic_signal_fence(std::memory_order_seq_cst);
                    counter = seen + 1;
                    lock.Unlock();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, static_cast<uint64_t>(Threads) * Rounds);
}

TEST(CSeLockTest, TheHolderTakesItAgainAndOthersWaitUntilItsLastRelease)
{
    CSeLock lock;
    std::atomic<bool> otherHeld{false};
    lock.Lock();
    ASSERT_TRUE(lock.TryLock()) << "the holder takes it again";
    lock.Lock();
    EXPECT_TRUE(lock.HeldByCurrentThread());

    bool triedWhileHeld = true;
    std::thread([&] { triedWhileHeld = lock.TryLock(); }).join();
    EXPECT_FALSE(triedWhileHeld);

    std::thread waiter(
        [&]
        {
            EXPECT_FALSE(lock.HeldByCurrentThread());
            lock.Lock();
            otherHeld = true;
            EXPECT_TRUE(lock.HeldByCurrentThread());
            lock.Unlock();
        });
    lock.Unlock();
    lock.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherHeld) << "still held once after two of three releases";
    EXPECT_TRUE(lock.HeldByCurrentThread());
    lock.Unlock();
    EXPECT_FALSE(lock.HeldByCurrentThread());
    waiter.join();
    EXPECT_TRUE(otherHeld);
}
