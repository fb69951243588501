#include "Platform/SeClock.h"
#include "Platform/SeRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace SE;

TEST(SeRandom, ClassicSequenceFromSeedOneOnEveryThread)
{
    auto firstThree = []
    {
        SRand(1);
        return std::vector<int32_t>{Rand(), Rand(), Rand()};
    };
    EXPECT_EQ(firstThree(), (std::vector<int32_t>{41, 18467, 6334}));

    std::vector<int32_t> fresh;
    std::thread([&] { fresh = {Rand(), Rand(), Rand()}; }).join();
    EXPECT_EQ(fresh, (std::vector<int32_t>{41, 18467, 6334}));

    int32_t low = SE_RAND_MAX, high = 0;
    for (int i = 0; i < 100000; ++i)
    {
        int32_t r = Rand();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, SE_RAND_MAX);
}

TEST(SeClock, NanosecondCounterAndMillisecondTicks)
{
    EXPECT_EQ(Clock::PerformanceFrequency(), 1000000000);
    int64_t before = Clock::PerformanceCounter();
    uint32_t ticks = Clock::TickCount();
    int64_t after = Clock::PerformanceCounter();
    EXPECT_LE(before, after);
    EXPECT_GE(ticks, static_cast<uint32_t>(before / 1000000));
    EXPECT_LE(ticks, static_cast<uint32_t>(after / 1000000));
}
