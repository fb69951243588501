#include "Memory/SePoolLock.h"
#include "../Platform/CountUnderLock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace SE;

TEST(SePoolLockTest, ThreadsTakingItInTurnLoseNoUpdate)
{
    SePoolLock lock;
    const uint64_t counted = CountUnderLock(4, 50000,
        [&](int, int, auto add)
        {
            lock.Lock();
            add();
            lock.Unlock();
        });
    EXPECT_EQ(counted, 4u * 50000u);
}
