#pragma once
// The program's guard against faults. A fault on any thread (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT) shows the "Woops!" box, writes the minidump "crash_dump.dmp" in the working directory
// from the crash-dump thread made at start, and then lets the signal end the process.
namespace Orlavane {

using GameMainFunction = int (*)();

// Records the main thread and the process, starts the crash-dump thread, installs the fault
// handler and runs gameMain. When gameMain returns (which the game's never does: it ends the
// process itself), the dump thread is ended, the handlers are put back and gameMain's result
// returned; shutting the graphics context down belongs at the end of gameMain.
int RunWithCrashGuard(GameMainFunction gameMain);

}
