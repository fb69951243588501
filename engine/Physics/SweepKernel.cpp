#include "Physics/SweepKernel.h"

namespace Orlavane {

void FindSweepOverlapsScalar(const SweepColumns& boxes, Array<u64>& overlaps)
{
    for (u32 a = 0; a < boxes.count; ++a) {
        const float reach = boxes.sweepMax[a];
        for (u32 b = a + 1; b < boxes.count && boxes.sweepMin[b] <= reach; ++b) {
            const bool overlap = (boxes.uMin[a] <= boxes.uMax[b]) & (boxes.uMin[b] <= boxes.uMax[a])
                & (boxes.vMin[a] <= boxes.vMax[b]) & (boxes.vMin[b] <= boxes.vMax[a]);
            if (overlap)
                overlaps.PushBack(static_cast<u64>(a) << 32 | b);
        }
    }
}

}
