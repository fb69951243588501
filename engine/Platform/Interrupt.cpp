#include "Platform/Interrupt.h"

#include "Platform/Thread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace Orlavane {

namespace {

constexpr int Watched[] = {SIGINT, SIGTERM};

pid_t s_game = 0;
int s_wake[2] = {-1, -1};
InterruptEnd s_endWhileStarting = nullptr;
std::atomic<bool> s_requested{false};
std::atomic<bool> s_framesTake{false};

void OnInterrupt(int)
{
    if (getpid() != s_game)
        _exit(1);
    const int saved = errno;
    char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] ssize_t written = write(s_wake[1], &byte, 1);
    errno = saved;
}

void WaitForRequests(void*)
{
    for (;;) {
        char byte;
        const ssize_t got = read(s_wake[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        s_requested = true;
        // Seen false, the frame loop had not begun to look: it never will for this request.
        if (!s_framesTake)
            s_endWhileStarting();
    }
}

}

void WatchInterrupts(InterruptEnd endWhileStarting)
{
    if (s_game || pipe2(s_wake, O_CLOEXEC) != 0)
        return;
    s_game = getpid();
    s_endWhileStarting = endWhileStarting;
    // Every signal stays with the threads that run the game.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    Thread(nullptr, &WaitForRequests).Close();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    for (int signal : Watched) {
        struct sigaction previous {};
        sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void TakeInterruptsInFrames()
{
    s_framesTake = true;
}

bool InterruptRequested()
{
    return s_requested;
}

}
