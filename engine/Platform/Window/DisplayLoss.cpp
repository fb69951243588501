#include "Platform/Window/DisplayLoss.h"

#include "Shared/OutputManager.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Orlavane {

namespace {

std::atomic<bool> s_ending{false};
// The game's own process: a child forked from it (the platform's message box runs in one) keeps
// the handler, and the hooks the game set to end with it.
pid_t s_game = 0;

// Xlib ends the process itself when this returns, so it never does.
int OnConnectionLost(Display*)
{
    // The hooks would wait on locks held by threads the child does not have; it ends at once.
    if (getpid() != s_game)
        _exit(1);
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
    s_game = getpid();
    XSetIOErrorHandler(&OnConnectionLost);
}

}
