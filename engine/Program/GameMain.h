#pragma once
// The game: start-up, then frames until the program quits through QuitProgram.

namespace Orlavane {

// Runs the game; it never returns (the process ends inside QuitProgram), so 0 is only the
// answer of a loop that ended some other way.
int GameMain();

}
