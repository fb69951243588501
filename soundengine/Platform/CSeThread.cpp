#include "Platform/CSeThread.h"

#include <SDL.h>

#include <algorithm>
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

    // Raising the priority needs a right an ordinary user lacks; the thread then runs at normal priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gate.threadId), PriorityToNice(properties.nPriority));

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
