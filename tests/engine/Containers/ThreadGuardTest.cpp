#include "Containers/ThreadGuard.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Orlavane;

TEST(ThreadGuard, OnlyTheProgramsFirstThreadIsMain)
{
    EXPECT_TRUE(IsMainThread());
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

#ifndef NDEBUG
TEST(ThreadGuardDeathTest, MainThreadEntryCalledFromAnotherThreadStopsTheProgram)
{
    LF_ASSERT_MAIN_THREAD();
    EXPECT_DEATH(std::thread([] { LF_ASSERT_MAIN_THREAD(); }).join(), "called off the main thread");
}
#endif
