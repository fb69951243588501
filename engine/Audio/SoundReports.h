#pragma once
// What the sound engine reports of itself (a music switch nested too deep, music still playing
// when it stops): its hook may be called on the sound engine's own threads, so the reports wait
// here until the main thread prints them through the engine's error output.
namespace Orlavane {

class SoundReports {
public:
    // Reports kept unprinted beyond this many are dropped, so that a flood cannot grow unbounded.
    static constexpr unsigned MaxPending = 64;

    // The sound engine's hook: keeps the report with its source. Any thread.
    static void Keep(const char* expression, const char* fileName, int lineNumber);
    // Prints the kept reports, oldest first, and forgets them. Main thread.
    static void Print();
};

}
