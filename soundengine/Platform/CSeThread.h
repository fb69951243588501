#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Properties applied when a sound-engine thread starts.
struct SeThreadProperties
{
    int32_t nPriority = 0; // Windows-style: -15 idle .. 0 normal .. 2 highest .. 15 time critical
    uint32_t dwAffinityMask = 0; // bit i = processor i; 0 leaves the affinity as it is
    uint32_t uStackSize = 8192; // bytes; raised to the platform minimum
};

// Smallest stack a sound-engine thread gets: 64-bit frames and sanitizer builds need far more than
// the 8 KB that the settings ask for by default.
inline constexpr uint32_t SE_MIN_THREAD_STACK = 256 * 1024;

// Linux keeps 15 characters of a thread name.
inline constexpr uint32_t SE_MAX_THREAD_NAME = 15;

using SeThreadFunction = void (*)(void* arg);

// A thread that could not have the priority it asked for: its name, the nice value it asked for and
// the one it runs at.
struct SeRefusedPriority
{
    char threadName[SE_MAX_THREAD_NAME + 1] = {};
    int askedNice = 0;
    int nice = 0;
};

// A named thread. Start applies stack size, name, priority (as near as the process may raise it)
// and affinity (a mask naming no usable processor fails the start) before the function runs.
class CSeThread
{
public:
    CSeThread() = default;
    ~CSeThread();
    CSeThread(const CSeThread&) = delete;
    CSeThread& operator=(const CSeThread&) = delete;

    SERESULT Start(SeThreadFunction function, void* arg, const char* name, const SeThreadProperties& properties);

    // Waits for the thread's function to return; does nothing when no thread runs.
    void Join();

    bool IsStarted() const { return m_started; }
    uint32_t GetThreadId() const { return m_threadId; }

    static uint32_t CurrentThreadId();

    // Nice value that a Windows-style priority maps to.
    static int PriorityToNice(int32_t priority);
    // The nice value to ask for in place of wanted for a thread at current, for a process without
    // the right to any priority whose RLIMIT_NICE soft limit is niceLimit (RLIM_INFINITY or 40 and
    // up allow every value): wanted where the limit allows it (a lower priority it always does),
    // else the lowest value the limit allows, or current where that is no raise.
    static int NiceWithinLimit(int wanted, int current, uint64_t niceLimit);
    // Of the threads started since the last call that run at a higher nice value than they asked
    // for, the one that asked for the lowest (the first of equals); false when every thread got its
    // own. Any thread.
    static bool TakeRefusedPriority(SeRefusedPriority& refused);

private:
    // The thread library's handle, kept as a number so that includers do not see the library.
    uintptr_t m_thread = 0;
    uint32_t m_threadId = 0;
    bool m_started = false;
};
} // namespace SE
