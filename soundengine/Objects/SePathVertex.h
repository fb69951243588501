#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// A point of a 3D path and the time to travel from it to the next one.
struct SePathVertex
{
    SeReal32 x, y, z;
    SeUInt32 durationMs;
};

// One sub-path of a play list: its vertices and the random ranges of their x and z.
struct SePathItem
{
    const SePathVertex* firstVertex;
    SeUInt32 vertexCount;
    SeReal32 rangeX;
    SeReal32 rangeY; // applied to z: paths move in the horizontal plane
};
} // namespace SE
