#pragma once

// Debug builds check the thread an entry is documented for: SE_ASSERT_AUDIO_THREAD() at the top of
// an audio-thread-only function stops the program, naming its file and line, when another thread
// calls it while the audio thread runs. The audio thread holds the global lock for its whole pass,
// so a thread holding that lock (an API or bank thread, a host driving the engine) owns the
// audio thread's state as well and passes. Without a running audio thread (start-up, shut-down, a
// host that renders frames itself) the calling thread is the audio thread. Release builds compile
// the check away.

#include "Base/CSeAudioClock.h"
#include "Base/SeGlobalLock.h"
#include "Platform/CSeThread.h"

#include <cstdio>
#include <cstdlib>

namespace SE
{
inline bool SeOnAudioThread()
{
    const SeUInt32 audioThread = CSeAudioClock::AudioThreadId();
    return audioThread == 0 || audioThread == CSeThread::CurrentThreadId() || SeGlobalLock().HeldByCurrentThread();
}

[[noreturn]] inline void SeWrongThread(const char* fileName, int lineNumber, const char* expected)
{
    std::fprintf(stderr, "%s:%d: called off %s\n", fileName, lineNumber, expected);
    std::fflush(stderr);
    std::abort();
}
} // namespace SE

#ifdef NDEBUG
#define SE_ASSERT_AUDIO_THREAD() ((void)0)
#else
#define SE_ASSERT_AUDIO_THREAD()                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!::SE::SeOnAudioThread())                                                                                  \
            ::SE::SeWrongThread(__FILE__, __LINE__, "the audio thread without the global lock");                       \
    } while (false)
#endif
