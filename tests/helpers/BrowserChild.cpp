// Starts the headless browser (LF_CHROMIUM names it, else the default) and prints "browser <pid>"
// once it answers, its profile folder made under TMPDIR. Then, as LF_BROWSER_CHILD_END says:
// "return" waits for SIGUSR1, which lets the test look at the profile folder first, and ends by
// returning from main with the browser still running, as a program that holds its browser for the
// whole run ends; "wait" waits to be killed.
#include "UI/Browser/ChromiumProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

using Orlavane::ChromiumProcess;

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    const char* end = std::getenv("LF_BROWSER_CHILD_END");
    // Held to the end and never stopped.
    auto* browser = new ChromiumProcess;
    std::string error;
    if (!browser->Start(ChromiumProcess::BinaryFromEnvironment(), error, false)) {
        std::printf("no browser: %s\n", error.c_str());
        return 2;
    }
    // Messages on the pipe end with a NUL byte.
    const char ask[] = "{\"id\":1,\"method\":\"Browser.getVersion\"}";
    pollfd answer{browser->AnswerFd(), POLLIN, 0};
    if (write(browser->CommandFd(), ask, sizeof ask) != static_cast<ssize_t>(sizeof ask)
        || poll(&answer, 1, 120000) != 1) {
        std::printf("no answer from the browser\n");
        return 3;
    }
    // Blocked before the line, so that a SIGUSR1 sent as soon as it is read waits for the sigwait
    // below rather than ending the program at once; after the browser's start, which would inherit
    // the mask.
    sigset_t go;
    sigemptyset(&go);
    sigaddset(&go, SIGUSR1);
    sigprocmask(SIG_BLOCK, &go, nullptr);
    std::printf("browser %d\n", static_cast<int>(browser->Pid()));
    std::fflush(stdout);
    if (end && std::strcmp(end, "wait") == 0)
        for (;;)
            pause();
    int signal = 0;
    sigwait(&go, &signal);
    return 0;
}
