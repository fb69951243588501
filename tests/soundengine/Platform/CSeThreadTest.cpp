#include "Platform/CSeThread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <string>
#include <unistd.h>

using namespace SE;

namespace
{
struct Observed
{
    std::string name;
    size_t stackSize = 0;
    int cpu = -1;
    uint32_t threadId = 0;
    int runs = 0;
};

void Observe(void* arg)
{
    Observed* observed = static_cast<Observed*>(arg);
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    observed->name = name;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0)
    {
        pthread_attr_getstacksize(&attr, &observed->stackSize);
        pthread_attr_destroy(&attr);
    }
    observed->cpu = sched_getcpu();
    observed->threadId = CSeThread::CurrentThreadId();
    ++observed->runs;
}

// What SDL keeps for the thread that calls it, as it keeps a failed call's error text.
struct SdlThreadState
{
    SDL_TLSID id = 0;
    int freed = 0;
};

void KeepSdlThreadState(void* arg)
{
    SdlThreadState* state = static_cast<SdlThreadState*>(arg);
    SDL_TLSSet(state->id, state, [](void* value) { ++static_cast<SdlThreadState*>(value)->freed; });
    SDL_SetError("no such device");
}
} // namespace

TEST(CSeThread, StartsNamedThreadWithMinimumStack)
{
    Observed observed;
    CSeThread thread;
    SeThreadProperties properties; // 8 KB asked for
    ASSERT_EQ(thread.Start(&Observe, &observed, "SE::EventManager", properties), SE_Success);
    EXPECT_TRUE(thread.IsStarted());
    uint32_t id = thread.GetThreadId();
    thread.Join();
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(observed.runs, 1);
    EXPECT_EQ(observed.name, "SE::EventManage"); // Linux keeps 15 characters
    EXPECT_GE(observed.stackSize, SE_MIN_THREAD_STACK);
    EXPECT_EQ(observed.threadId, id);
    EXPECT_NE(id, CSeThread::CurrentThreadId());
}

TEST(CSeThread, PriorityIsBestEffort)
{
    // Raising needs a right an ordinary user lacks; the thread must start either way.
    for (int32_t priority : {15, 2, 1, 0, -1, -15})
    {
        Observed observed;
        CSeThread thread;
        SeThreadProperties properties;
        properties.nPriority = priority;
        ASSERT_EQ(thread.Start(&Observe, &observed, "SE::IOThread", properties), SE_Success) << priority;
        thread.Join();
        EXPECT_EQ(observed.runs, 1);
    }
    EXPECT_EQ(CSeThread::PriorityToNice(0), 0);
    EXPECT_LT(CSeThread::PriorityToNice(2), CSeThread::PriorityToNice(1));
    EXPECT_EQ(CSeThread::PriorityToNice(15), -20);
    EXPECT_EQ(CSeThread::PriorityToNice(-15), 19);
}

TEST(CSeThread, AffinityPinsOrFailsWithoutRunning)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    int firstCpu = -1;
    for (int cpu = 0; cpu < 32 && firstCpu < 0; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            firstCpu = cpu;
    ASSERT_GE(firstCpu, 0);

    Observed pinned;
    CSeThread thread;
    SeThreadProperties properties;
    properties.dwAffinityMask = 1u << firstCpu;
    ASSERT_EQ(thread.Start(&Observe, &pinned, "SE::BankManager", properties), SE_Success);
    thread.Join();
    EXPECT_EQ(pinned.cpu, firstCpu);

    // A mask naming only processors the machine does not have. Processors that exist but lie
    // outside this process's affinity (as under taskset) are accepted for a thread.
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    if (configured >= 32)
        GTEST_SKIP() << "the mask's 32 processors all exist";
    const uint32_t unusable = ~((1u << configured) - 1u);
    Observed refused;
    properties.dwAffinityMask = unusable;
    EXPECT_EQ(thread.Start(&Observe, &refused, "SE::BankManager", properties), SE_Fail);
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_EQ(refused.runs, 0);
}

TEST(CSeThread, FreesWhatSdlKeptForItWhenItEnds)
{
    // SDL frees its thread state by itself only on threads it created: left on ours, it leaks.
    SdlThreadState state;
    state.id = SDL_TLSCreate();
    ASSERT_NE(state.id, 0u);
    CSeThread thread;
    ASSERT_EQ(thread.Start(&KeepSdlThreadState, &state, "SE::OutputRetry", SeThreadProperties{}), SE_Success);
    thread.Join();
    EXPECT_EQ(state.freed, 1);
}
