#pragma once
// The game: start-up, then frames until the program quits through QuitProgram.

namespace Orlavane {

// What the game prints, alone, before it ends with code 1 when no window can be opened.
inline constexpr const char* NoDisplayHelp =
    "Lanternfold needs a desktop to open its window on and found none (DISPLAY is unset or names no X server "
    "that answers): start it from a terminal of your desktop session.";

// Runs the game; it returns only 1 when there is no display to play on (otherwise the process ends
// inside QuitProgram, so 0 is only the answer of a loop that ended some other way).
int GameMain();

}
