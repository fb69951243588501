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

// A named thread. Start applies stack size, name, priority (best effort: a refused raise is ignored)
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

private:
    // The thread library's handle, kept as a number so that includers do not see the library.
    uintptr_t m_thread = 0;
    uint32_t m_threadId = 0;
    bool m_started = false;
};
} // namespace SE
