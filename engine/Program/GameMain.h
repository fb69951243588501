#pragma once
// The game: start-up, then frames until the program quits through QuitProgram.

namespace Orlavane {

// What the game prints before it ends with code 1 when no window could be opened.
inline constexpr const char* NoDisplayHelp = "Lanternfold needs a display to open its window on: start it in a desktop "
                                             "session, or under a virtual display with \"xvfb-run -a scripts/play\".";

// Runs the game; it never returns (the process ends inside QuitProgram), so 0 is only the
// answer of a loop that ended some other way.
int GameMain();

}
