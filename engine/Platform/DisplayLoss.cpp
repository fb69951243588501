#include "Platform/DisplayLoss.h"

#include "Shared/OutputManager.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Orlavane {

namespace {

std::atomic<bool> s_ending{false};

// Xlib ends the process itself when this returns, so it never does.
int OnConnectionLost(Display*)
{
    // Found again while ending (what runs at the end used the display, or another thread found it
    // too): the process ends without the rest.
    if (s_ending.exchange(true)) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (OutputManager* output = OutputManager::Instance())
        output->Print("%s", DisplayLostMessage);
    else
        std::fprintf(stderr, "%s\n", DisplayLostMessage);
    std::fflush(nullptr);
    std::quick_exit(1);
}

}

void WatchDisplayConnection()
{
    XSetIOErrorHandler(&OnConnectionLost);
}

}
