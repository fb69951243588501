#include "Physics/SweepKernel.h"

#include <emmintrin.h>

namespace Orlavane {

void FindSweepOverlapsSse2(const SweepColumns& boxes, Array<u64>& overlaps)
{
    for (u32 a = 0; a < boxes.count; ++a) {
        // Most boxes of a sparse scene reach no other: one compare passes them.
        if (!(boxes.sweepMin[a + 1] <= boxes.sweepMax[a]))
            continue;
        const __m128 reach = _mm_set1_ps(boxes.sweepMax[a]);
        const __m128 uLow = _mm_set1_ps(boxes.uMin[a]);
        const __m128 uHigh = _mm_set1_ps(boxes.uMax[a]);
        const __m128 vLow = _mm_set1_ps(boxes.vMin[a]);
        const __m128 vHigh = _mm_set1_ps(boxes.vMax[a]);
        // The boxes within reach are a run from a + 1 on: the lower bounds are sorted and the
        // padding's are infinite, so the walk ends at the first group of four not wholly within.
        for (u32 b = a + 1;; b += 4) {
            const __m128 within = _mm_cmple_ps(_mm_loadu_ps(boxes.sweepMin + b), reach);
            __m128 hit = _mm_and_ps(within, _mm_cmple_ps(uLow, _mm_loadu_ps(boxes.uMax + b)));
            hit = _mm_and_ps(hit, _mm_cmple_ps(_mm_loadu_ps(boxes.uMin + b), uHigh));
            hit = _mm_and_ps(hit, _mm_cmple_ps(vLow, _mm_loadu_ps(boxes.vMax + b)));
            hit = _mm_and_ps(hit, _mm_cmple_ps(_mm_loadu_ps(boxes.vMin + b), vHigh));
            for (int lanes = _mm_movemask_ps(hit); lanes != 0; lanes &= lanes - 1)
                overlaps.PushBack(static_cast<u64>(a) << 32 | (b + static_cast<u32>(__builtin_ctz(lanes))));
            if (_mm_movemask_ps(within) != 0xF)
                break;
        }
    }
}

}
