#include "Platform/CSeThread.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace SE
{
namespace
{
static_assert(sizeof(pthread_t) == sizeof(uintptr_t));

// Hand-over between the creator and the new thread: the thread publishes its id and waits until
// the creator has applied name, priority and affinity and tells it whether to run.
struct StartGate
{
    std::mutex mutex;
    std::condition_variable cond;
    uint32_t threadId = 0;
    bool published = false;
    bool decided = false;
    bool run = false;
    SeThreadFunction function = nullptr;
    void* arg = nullptr;
};

// The refusal not yet taken of the thread that asked for the most.
std::mutex g_refusedLock;
bool g_refused = false;
SeRefusedPriority g_refusal;

void KeepRefusal(const char* name, int askedNice, int nice)
{
    std::lock_guard<std::mutex> guard(g_refusedLock);
    if (g_refused && g_refusal.askedNice <= askedNice)
        return;
    g_refused = true;
    g_refusal = SeRefusedPriority{};
    if (name)
        std::strncpy(g_refusal.threadName, name, SE_MAX_THREAD_NAME);
    g_refusal.askedNice = askedNice;
    g_refusal.nice = nice;
}

// Gives the thread the nice value the priority maps to, or the nearest the process may give it;
// what it runs at.
int ApplyPriority(id_t thread, int wanted)
{
    errno = 0;
    int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0)
        current = 0;
    // A process with CAP_SYS_NICE may set any value, which its RLIMIT_NICE does not tell: the wanted
    // value is asked for first.
    if (setpriority(PRIO_PROCESS, thread, wanted) != 0)
    {
        rlimit limit{};
        if (getrlimit(RLIMIT_NICE, &limit) == 0)
        {
            const int allowed = CSeThread::NiceWithinLimit(wanted, current, limit.rlim_cur);
            if (allowed != current)
                setpriority(PRIO_PROCESS, thread, allowed);
        }
    }
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    return errno == 0 ? nice : current;
}

void* ThreadEntry(void* param)
{
    StartGate* gate = static_cast<StartGate*>(param);
    SeThreadFunction function;
    void* arg;
    bool run;
    {
        std::unique_lock<std::mutex> guard(gate->mutex);
        gate->threadId = static_cast<uint32_t>(gettid());
        gate->published = true;
        gate->cond.notify_all();
        gate->cond.wait(guard, [gate] { return gate->decided; });
        function = gate->function;
        arg = gate->arg;
        run = gate->run;
        gate->published = false; // the creator may now release the gate
        gate->cond.notify_all();
    }
    if (run)
        function(arg);
    // SDL frees what it keeps per thread (a failed call's error text) by itself only on threads it
    // created; the audio device's calls on ours would leave it behind at every thread's end.
    SDL_TLSCleanup();
    return nullptr;
}
} // namespace

CSeThread::~CSeThread()
{
    Join();
}

int CSeThread::PriorityToNice(int32_t priority)
{
    if (priority >= 15)
        return -20;
    if (priority <= -15)
        return 19;
    return std::clamp(-priority * 5, -20, 19);
}

int CSeThread::NiceWithinLimit(int wanted, int current, uint64_t niceLimit)
{
    if (wanted >= current)
        return wanted; // lowering a thread's priority needs no right
    // A soft limit of n lets the process go down to a nice value of 20 - n.
    const int lowest = niceLimit >= 40 ? -20 : 20 - static_cast<int>(niceLimit);
    return std::clamp(lowest, wanted, current);
}

bool CSeThread::TakeRefusedPriority(SeRefusedPriority& refused)
{
    std::lock_guard<std::mutex> guard(g_refusedLock);
    if (!g_refused)
        return false;
    refused = g_refusal;
    g_refused = false;
    return true;
}

uint32_t CSeThread::CurrentThreadId()
{
    // Asked for around every callback: the system call is made once per thread.
    thread_local const uint32_t id = static_cast<uint32_t>(gettid());
    return id;
}

SERESULT CSeThread::Start(SeThreadFunction function, void* arg, const char* name, const SeThreadProperties& properties)
{
    if (m_started || !function)
        return SE_Fail;

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return SE_Fail;
    size_t stackSize =
        std::max<size_t>({properties.uStackSize, static_cast<size_t>(PTHREAD_STACK_MIN), SE_MIN_THREAD_STACK});
    pthread_attr_setstacksize(&attr, stackSize);

    StartGate gate;
    gate.function = function;
    gate.arg = arg;
    pthread_t thread;
    int created = pthread_create(&thread, &attr, &ThreadEntry, &gate);
    pthread_attr_destroy(&attr);
    if (created != 0)
        return SE_Fail;

    std::unique_lock<std::mutex> guard(gate.mutex);
    gate.cond.wait(guard, [&gate] { return gate.published; });

    if (name)
    {
        char shortName[SE_MAX_THREAD_NAME + 1] = {};
        std::strncpy(shortName, name, SE_MAX_THREAD_NAME);
        pthread_setname_np(thread, shortName);
    }

    // Without the right to any priority the process may raise a thread only as far as its
    // RLIMIT_NICE lets it: the thread then runs as high as that, and the shortfall is kept for the
    // game to tell.
    const int askedNice = PriorityToNice(properties.nPriority);
    const int nice = ApplyPriority(static_cast<id_t>(gate.threadId), askedNice);
    if (nice > askedNice)
        KeepRefusal(name, askedNice, nice);

    bool ok = true;
    if (properties.dwAffinityMask != 0)
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0; cpu < 32; ++cpu)
        {
            if (properties.dwAffinityMask & (1u << cpu))
                CPU_SET(cpu, &set);
        }
        ok = pthread_setaffinity_np(thread, sizeof(set), &set) == 0;
    }

    gate.run = ok;
    gate.decided = true;
    gate.cond.notify_all();
    gate.cond.wait(guard, [&gate] { return !gate.published; });
    guard.unlock();

    if (!ok)
    {
        pthread_join(thread, nullptr);
        return SE_Fail;
    }
    std::memcpy(&m_thread, &thread, sizeof thread);
    m_threadId = gate.threadId;
    m_started = true;
    return SE_Success;
}

void CSeThread::Join()
{
    if (!m_started)
        return;
    pthread_t thread;
    std::memcpy(&thread, &m_thread, sizeof thread);
    pthread_join(thread, nullptr);
    m_started = false;
    m_threadId = 0;
}
} // namespace SE
