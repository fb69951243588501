#pragma once
// The end of the program when its display goes away (the X server ended, or dropped the
// connection). The platform's own end for it prints a line and exits from inside the event poll,
// which runs the static destructors while the engine's threads still use what they destroy. In
// its place the engine says once that the display was lost and the process ends at once with exit
// code 1 through quick_exit, as a quit does: nothing is shut down, and only what the program set
// to end with it (at_quick_exit: a child process, its files) runs first. A process forked from the
// game (the platform's message box runs in one) ends at once, without those.

namespace Orlavane {

// The line the engine's output gets when the display is lost.
inline constexpr const char* DisplayLostMessage = "The connection to the display was lost; the program ends.";

// Puts the engine's end in place of the platform's; the window calls it once the platform runs
// on an X display.
void WatchDisplayConnection();

}
