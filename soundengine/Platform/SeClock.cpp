#include "Platform/SeClock.h"

#include <time.h>

namespace SE::Clock
{
int64_t PerformanceCounter()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t PerformanceFrequency()
{
    return 1000000000;
}

uint32_t TickCount()
{
    return static_cast<uint32_t>(PerformanceCounter() / 1000000);
}
} // namespace SE::Clock
