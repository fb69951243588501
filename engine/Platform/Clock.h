#pragma once
// The high-resolution counter that the frame loop, the space clocks and the system timings read:
// the monotonic clock in nanoseconds, so its frequency is 1e9 ticks per second.
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class Clock {
public:
    using Source = u64 (*)();

    // The counter's current value; never goes backwards and is never 0.
    static u64 Counter();
    // Ticks per second.
    static u64 Frequency() { return 1000000000ull; }
    // Reads the counter from the given function instead (null goes back to the monotonic clock),
    // so a run can be stepped by exact amounts whatever the machine's load.
    static void SetSource(Source source);
};

}
