#pragma once
// The end of the program when its display goes away (the X server ended, or dropped the
// connection). The platform's own end for it prints a line and exits from inside the event poll,
// which runs the static destructors while the engine's threads still use what they destroy. In
// its place the engine says once that the display was lost, the program ends what must not
// outlive it, and the process ends at once with exit code 1, nothing shut down, as a quit does.

namespace Orlavane {

// The line the engine's output gets when the display is lost.
inline constexpr const char* DisplayLostMessage = "The connection to the display was lost; the program ends.";

// Called once, on the thread that found the display lost, just before the process ends: it ends
// what would outlive the process (a child process, its files). It must not use the display.
using DisplayLostFunction = void (*)();
void SetDisplayLostFunction(DisplayLostFunction function);

// Puts the engine's end in place of the platform's; the window calls it once the platform runs
// on a display.
void WatchDisplayConnection();

}
