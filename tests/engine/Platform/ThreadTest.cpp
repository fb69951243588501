#include "Platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <semaphore>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Orlavane;

namespace {

struct Worker {
    void Run()
    {
        id = static_cast<std::uint32_t>(syscall(SYS_gettid));
        stack_t stack;
        hasSignalStack = sigaltstack(nullptr, &stack) == 0 && !(stack.ss_flags & SS_DISABLE);
        ++runs;
        done.release();
    }

    std::uint32_t id = 0;
    bool hasSignalStack = false;
    std::atomic<int> runs{0};
    std::binary_semaphore done{0};
};

}

TEST(Thread, RunsTheMemberOnItsObjectWithItsOwnIdAndSignalStack)
{
    Worker worker;
    Thread thread(&worker, &Thread::CallMember<Worker, &Worker::Run>);
    ASSERT_TRUE(thread.IsValid());
    thread.Wait();
    EXPECT_FALSE(thread.IsValid());
    EXPECT_EQ(worker.runs, 1);
    EXPECT_EQ(thread.GetId(), worker.id);
    EXPECT_NE(worker.id, static_cast<std::uint32_t>(syscall(SYS_gettid)));
    EXPECT_TRUE(worker.hasSignalStack);
    // Waiting again is harmless.
    thread.Wait();
}

TEST(Thread, ClosedThreadRunsOnByItself)
{
    Worker worker;
    {
        Thread thread(&worker, &Thread::CallMember<Worker, &Worker::Run>);
        thread.Close();
        EXPECT_FALSE(thread.IsValid());
    }
    ASSERT_TRUE(worker.done.try_acquire_for(std::chrono::seconds(10)));
    EXPECT_EQ(worker.runs, 1);
}
