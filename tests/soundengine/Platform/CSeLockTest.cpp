#include "Platform/CSeLock.h"
#include "CountUnderLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace SE;

TEST(CSeLockTest, ThreadsTakingItInTurnLoseNoUpdateWhetherTheySpinOrSleep)
{
    // Some holders sleep inside, so that the others exhaust their spinning and sleep on the lock too.
    CSeLock lock;
    const uint64_t counted = CountUnderLock(4, 20000,
        [&](int thread, int round, auto add)
        {
            lock.Lock();
            if (round % 1000 == thread)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            add();
            lock.Unlock();
        });
    EXPECT_EQ(counted, 4u * 20000u);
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
