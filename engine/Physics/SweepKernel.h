#pragma once
// The inner walk of the pair sweep: the boxes, sorted by their lower bound along the sweep axis,
// are held as one column per bound, and each box is tested against the boxes that start within
// its reach along that axis. A plain kernel and an SSE2 one that tests four boxes at a time; the
// plain one is the reference the other is tested against.
#include "Containers/Array.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

// Past the last box, each column holds this many more entries; the lower bounds along the sweep
// axis hold +infinity there, so that a kernel may read whole groups of four past the end.
constexpr u32 SweepColumnPadding = 4;

// The bounds of count boxes, in the order of their lower bound along the sweep axis; u and v are
// the other two axes. Every value is finite.
struct SweepColumns {
    const float* sweepMin;
    const float* sweepMax;
    const float* uMin;
    const float* uMax;
    const float* vMin;
    const float* vMax;
    u32 count;
};

// Appends, for every two boxes whose bounds overlap (touching counts) along all three axes, their
// positions as (first << 32) | second with first < second. Their order is the kernel's own.
using SweepKernel = void (*)(const SweepColumns& boxes, Array<u64>& overlaps);
void FindSweepOverlapsScalar(const SweepColumns& boxes, Array<u64>& overlaps);
void FindSweepOverlapsSse2(const SweepColumns& boxes, Array<u64>& overlaps);
// The kernel the sweep uses.
inline void FindSweepOverlaps(const SweepColumns& boxes, Array<u64>& overlaps)
{
    FindSweepOverlapsSse2(boxes, overlaps);
}

}
