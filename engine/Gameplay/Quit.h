#pragma once
// How the running game ends: the level being left is told, its report gets a moment to go out, and
// the process ends with exit code 0 at once through quick_exit: nothing is shut down, and only what
// the program set to end with it (at_quick_exit: the browser child, its files) runs first.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// The longest QuitProgram waits for reports still being sent.
constexpr u32 QuitRequestWaitMs = 2000;

// Clears the running flag, sends "QuitLevel" to the owner of the "MainSpace" analytics and ends
// the process.
[[noreturn]] void QuitProgram();

}
