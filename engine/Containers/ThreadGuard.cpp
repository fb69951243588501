#include "Containers/ThreadGuard.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Orlavane {

namespace {
// Static initialisation runs on the thread that starts the program, before main.
const std::thread::id s_mainThread = std::this_thread::get_id();
}

bool IsMainThread()
{
    return std::this_thread::get_id() == s_mainThread;
}

void WrongThread(const char* source, unsigned line, const char* expected)
{
    // Straight to the error stream: the engine's error output is itself main-thread only.
    std::fprintf(stderr, "%s:%u: called off %s\n", source, line, expected);
    std::fflush(stderr);
    std::abort();
}

}
