#include "Events/CSeCallbackLock.h"
#include "../Platform/CountUnderLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using namespace SE;

TEST(CSeCallbackLockTest, ThreadsTakingItInTurnLoseNoUpdate)
{
    // Half the takings give the lock up into a callback, as a notification does, so that the count
    // of callbacks changing beside the lock bit cannot let two threads in.
    CSeCallbackLock lock;
    const uint64_t counted = CountUnderLock(4, 20000,
        [&](int, int round, auto add)
        {
            lock.Lock();
            add();
            if (round % 2 == 0)
            {
                lock.Unlock();
                return;
            }
            lock.UnlockIntoCallback();
            lock.CallbackDone();
        });
    EXPECT_EQ(counted, 4u * 20000u);
    // Every callback counted in was counted out: the wait returns at once.
    lock.WaitForCallbacks();
}

TEST(CSeCallbackLockTest, AWaitLastsUntilEveryCallbackCountedInHasReturned)
{
    // callbacks counted in, then how many return before the wait may end; the lock is held by the
    // waiting side or not while it waits, which is no callback.
    const struct
    {
        int callbacks;
        bool lockHeldBeside;
    } cases[] = {{0, false}, {0, true}, {1, false}, {2, false}, {3, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.callbacks << " callbacks, lock held beside " << c.lockHeldBeside);
        CSeCallbackLock lock;
        for (int i = 0; i < c.callbacks; ++i)
        {
            lock.Lock();
            lock.UnlockIntoCallback();
        }
        // The lock is free once given up into a callback: another taking does not wait.
        lock.Lock();
        if (!c.lockHeldBeside)
            lock.Unlock();

        std::atomic<int> returned{0};
        std::atomic<bool> waited{false};
        std::thread waiter(
            [&]
            {
                lock.WaitForCallbacks();
                waited = true;
                EXPECT_EQ(returned.load(), c.callbacks);
            });
        for (int i = 0; i < c.callbacks; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(waited.load());
            ++returned;
            lock.CallbackDone();
        }
        waiter.join();
        EXPECT_TRUE(waited.load());
        if (c.lockHeldBeside)
            lock.Unlock();
    }
}
