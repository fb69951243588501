#include "Platform/Clock.h"

#include <time.h>

namespace Orlavane {

namespace {

Clock::Source s_source = nullptr;

}

u64 Clock::Counter()
{
    if (s_source)
        return s_source();
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A space clock takes 0 for "never read"; the monotonic clock starts near boot, so 0 only
    // appears at its very first tick.
    u64 ticks = static_cast<u64>(now.tv_sec) * Frequency() + static_cast<u64>(now.tv_nsec);
    return ticks ? ticks : 1;
}

void Clock::SetSource(Source source)
{
    s_source = source;
}

}
