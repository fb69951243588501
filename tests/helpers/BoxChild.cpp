// Shows the engine's error box on the display DISPLAY names, as the game shows one over its window,
// with the game's ends in place: its end on a lost display, its interrupt watch, and an end hook that
// stands for the browser's end. That end takes a lock another thread of the game may hold; in a
// process forked from the game the thread is not there to let it go, so the hook here waits for
// good in any process but this one, as the browser's would there.
// Prints "box" before the box and "box closed" after it, then pumps the platform's events as the
// game's frames do, ending with code 0 on an interrupt and 1 when the display is lost.
#include "Containers/Range.h"
#include "Platform/Crash/ErrorBox.h"
#include "Platform/Interrupt.h"
#include "Platform/Window/PumpMessages.h"
#include "Platform/Window/Window.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

pid_t Self = 0;

void EndHook()
{
    if (getpid() != Self)
        for (;;)
            pause();
    std::printf("end hook\n");
    std::fflush(stdout);
}

void EndNow()
{
    std::fflush(nullptr);
    std::quick_exit(0);
}

}

int main()
{
    // The box is for a person: the tests' marker would decline it.
    unsetenv("LF_TEST");
    Self = getpid();
    std::at_quick_exit(&EndHook);
    Orlavane::WatchInterrupts(&EndNow);
    Orlavane::TakeInterruptsInFrames();
    if (!Orlavane::Window::DisplayAvailable())
        return 3;
    std::printf("box\n");
    std::fflush(stdout);
    const char text[] = "A box the game's end comes under.";
    Orlavane::ShowErrorBox(Orlavane::StringRange(text, text + sizeof text - 1));
    std::printf("box closed\n");
    std::fflush(stdout);
    for (;;) {
        Orlavane::PumpMessages();
        if (Orlavane::InterruptRequested())
            EndNow();
        usleep(10000);
    }
}
