#include "Platform/Thread.h"

#include "Containers/Allocation.h"
#include "Platform/Crash/CrashGuardStack.h"
#include "Platform/ReportError.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <semaphore>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orlavane {

namespace {

// Made by the starting thread and freed by the new one when its function returns. The starter
// waits on started until the new thread has published its identifier; after that release the
// new thread no longer touches id or started, which live on the starter's stack.
static_assert(sizeof(pthread_t) == sizeof(std::uintptr_t));

pthread_t Native(std::uintptr_t handle)
{
    pthread_t thread;
    std::memcpy(&thread, &handle, sizeof thread);
    return thread;
}

struct StartRecord {
    void* object;
    Thread::Function function;
    std::uint32_t* id;
    std::binary_semaphore* started;
};

}

Thread::Thread(void* object, Function function)
{
    std::binary_semaphore started(0);
    StartRecord* record = new (AlignedAlloc(sizeof(StartRecord))) StartRecord{object, function, &m_id, &started};
    // The stack is the platform's default: a reservation committed as it is used, like the
    // small committed size that grows within the default reservation elsewhere.
    pthread_t thread;
    int result = pthread_create(&thread, nullptr, &Thread::Trampoline, record);
    if (result != 0) {
        AlignedFree(record);
        errno = result;
        ReportWindowsError(__FILE__, __LINE__, "Failed to create thread!");
        return;
    }
    std::memcpy(&m_handle, &thread, sizeof thread);
    m_valid = true;
    started.acquire();
}

Thread::~Thread()
{
    Close();
}

void Thread::Wait()
{
    if (!m_valid)
        return;
    pthread_join(Native(m_handle), nullptr);
    m_valid = false;
}

void Thread::Close()
{
    if (!m_valid)
        return;
    pthread_detach(Native(m_handle));
    m_valid = false;
}

void* Thread::Trampoline(void* pointer)
{
    StartRecord* record = static_cast<StartRecord*>(pointer);
    *record->id = static_cast<std::uint32_t>(syscall(SYS_gettid));
    record->started->release();

    CrashGuardStack stack;
    record->function(record->object);
    AlignedFree(record);
    return nullptr;
}

}
