#pragma once

#include <cstdint>

namespace SE
{
// One point of a graph curve, 12 bytes in banks and in memory. In switch curves y holds the
// bits of a u32 switch state id.
struct SeGraphPoint
{
    float x;
    float y;
    uint32_t interpolation; // SeCurveInterpolation of the segment that starts here
};

static_assert(sizeof(SeGraphPoint) == 12);
} // namespace SE
