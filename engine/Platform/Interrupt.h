#pragma once
// Ctrl+C in the terminal (SIGINT) and a request to end (SIGTERM) end the game as closing its window
// does. The signal only wakes a thread of its own: once the game runs its frames, the next frame
// takes the request; before then (the start waits on the browser for seconds at a time) that
// thread ends the program itself. A process forked from the game (the platform's message box runs
// in one) that gets the signal ends at once, so the game waiting on its box goes on.
// A signal the program was started with ignored (a background job) stays ignored.

namespace Orlavane {

using InterruptEnd = void (*)();

// Installs the handlers and the thread; endWhileStarting is called on that thread when a request
// comes before TakeInterruptsInFrames, and does not return. Once per process.
void WatchInterrupts(InterruptEnd endWhileStarting);
// From now on requests wait for the frame loop, which asks InterruptRequested once a frame.
void TakeInterruptsInFrames();
bool InterruptRequested();

}
