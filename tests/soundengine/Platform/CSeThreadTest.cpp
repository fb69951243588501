#include "Platform/CSeThread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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
    // A raise the process may not give leaves the thread lower; it must start either way.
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

TEST(CSeThread, AsksForTheHighestPriorityTheNiceLimitAllows)
{
    constexpr uint64_t Unlimited = RLIM_INFINITY;
    const struct
    {
        int wanted, current;
        uint64_t limit;
        int asked;
    } cases[] = {
        {-20, 0, 30, -10}, // part of the way: as far as the limit goes
        {-20, 0, 25, -5}, // likewise
        {-20, 0, 40, -20}, // the whole way
        {-20, 0, Unlimited, -20}, // no limit
        {-5, 0, 30, -5}, // within the limit
        {-20, 0, 20, 0}, // the limit's floor is where the thread is: no raise
        {-20, 0, 0, 0}, // no raise allowed: never lowered to the floor of 20
        {0, 10, 15, 5}, // a process started at nice 10, raised part of the way
        {0, 10, 0, 10}, // a process started at nice 10, not raised
        {19, 0, 0, 19}, // lowering needs no right
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSeThread::NiceWithinLimit(c.wanted, c.current, c.limit), c.asked)
            << c.wanted << " from " << c.current << " under a limit of " << c.limit;
}

namespace
{
void NiceOfThread(void* arg)
{
    *static_cast<int*>(arg) = getpriority(PRIO_PROCESS, 0);
}

// Under RLIMIT_NICE at soft without the right to any priority: starts a highest thread, a
// time-critical one and another, prints the nice values they ran at, the refusal kept and whether a
// second was, and ends the process.
[[noreturn]] void StartThreadsUnderTheNiceLimit(rlim_t soft)
{
    SeRefusedPriority stale;
    CSeThread::TakeRefusedPriority(stale);
    rlimit limit{};
    getrlimit(RLIMIT_NICE, &limit);
    limit.rlim_cur = soft;
    // Root's user id kept as the saved one only: the effective capabilities go, so that the limit
    // holds.
    if (setrlimit(RLIMIT_NICE, &limit) != 0 || setresuid(65534, 65534, 0) != 0)
        std::_Exit(2);
    const int32_t priorities[] = {2, 15, 15};
    const char* const names[] = {"SE::IOThread", "SE::EventManager", "SE::Second"};
    int nice[3] = {99, 99, 99};
    for (int i = 0; i < 3; ++i)
    {
        CSeThread thread;
        SeThreadProperties properties;
        properties.nPriority = priorities[i];
        thread.Start(&NiceOfThread, &nice[i], names[i], properties);
        thread.Join();
    }
    SeRefusedPriority refused, second;
    const bool taken = CSeThread::TakeRefusedPriority(refused);
    const bool takenTwice = CSeThread::TakeRefusedPriority(second);
    std::fprintf(stderr, "nice %d, %d, %d; kept %s asked %d runs %d; twice %d\n", nice[0], nice[1], nice[2],
        taken ? refused.threadName : "none", refused.askedNice, refused.nice, takenTwice);
    std::_Exit(0);
}
} // namespace

// A process that may raise its threads part of the way (RLIMIT_NICE 30: down to nice -10) and has
// no right beyond it: the time-critical thread runs at -10, where asking for -20 alone was refused
// and left it at 0. One that may not raise them at all (RLIMIT_NICE 0) runs them at 0. Either way
// the refusal of the thread that asked for the most, the first of two, is kept until taken, once.
TEST(CSeThread, RunsAsHighAsTheNiceLimitAllowsAndKeepsTheShortfallOfTheThreadAskingMost)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to give up the right to any priority";
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &limit), 0);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartThreadsUnderTheNiceLimit(0), testing::ExitedWithCode(0),
        "nice 0, 0, 0; kept SE::EventManage asked -20 runs 0; twice 0");
    // A hard limit under 30 (a container's may be 0) cannot be raised to let a thread part of the way.
    if (limit.rlim_max >= 30)
        EXPECT_EXIT(StartThreadsUnderTheNiceLimit(30), testing::ExitedWithCode(0),
            "nice -10, -10, -10; kept SE::EventManage asked -20 runs -10; twice 0");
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
