#pragma once
// Debug builds check the thread an entry is documented for: LF_ASSERT_MAIN_THREAD() at the top of
// a main-thread-only function stops the program, naming the function's file and line, when another
// thread calls it. Release builds compile the check away.

namespace Orlavane {

// The thread that started the program (the one that ran its static initialisation).
bool IsMainThread();
// Reports the wrong thread on the error stream and aborts.
[[noreturn]] void WrongThread(const char* source, unsigned line, const char* expected);

}

#ifdef NDEBUG
#define LF_ASSERT_MAIN_THREAD() ((void)0)
#else
#define LF_ASSERT_MAIN_THREAD()                                                                                        \
    do {                                                                                                               \
        if (!::Orlavane::IsMainThread())                                                                               \
            ::Orlavane::WrongThread(__FILE__, __LINE__, "the main thread");                                            \
    } while (false)
#endif
