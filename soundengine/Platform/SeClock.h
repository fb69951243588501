#pragma once

#include <cstdint>

namespace SE
{
// Monotonic clock in the shape of a performance counter.
namespace Clock
{
// Counter value in nanoseconds.
int64_t PerformanceCounter();

// Counter ticks per second: 1e9.
int64_t PerformanceFrequency();

// Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
uint32_t TickCount();
} // namespace Clock
} // namespace SE
