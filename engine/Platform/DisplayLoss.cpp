#include "Platform/DisplayLoss.h"

#include "Shared/OutputManager.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Orlavane {

namespace {

std::atomic<DisplayLostFunction> s_function{nullptr};
std::atomic<bool> s_ending{false};
thread_local bool t_ending = false;

[[noreturn]] void EndProcess()
{
    std::fflush(nullptr);
    std::_Exit(1);
}

// Xlib ends the process itself when this returns, so it never does.
int OnConnectionLost(Display*)
{
    // The ending used the display after all: the process ends without the rest of it.
    if (t_ending)
        EndProcess();
    t_ending = true;
    // Another thread found the loss first and is ending the process.
    if (s_ending.exchange(true)) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (OutputManager* output = OutputManager::Instance())
        output->Print("%s", DisplayLostMessage);
    else
        std::fprintf(stderr, "%s\n", DisplayLostMessage);
    if (DisplayLostFunction function = s_function.load())
        function();
    EndProcess();
}

}

void SetDisplayLostFunction(DisplayLostFunction function)
{
    s_function = function;
}

void WatchDisplayConnection()
{
    XSetIOErrorHandler(&OnConnectionLost);
}

}
