#include "Physics/SweepKernel.h"

#include <emmintrin.h>

namespace Orlavane {

namespace {

// Overlaps gather here and go to the caller's array a batch at a time, so that the walk holds no
// call that would send its vectors to the stack.
constexpr u32 OverlapBatch = 256;

[[gnu::noinline]] void Flush(Array<u64>& overlaps, const u64* batch, u32 count)
{
    overlaps.Reserve(overlaps.Size() + count);
    for (u32 i = 0; i < count; ++i)
        overlaps.PushBack(batch[i]);
}

}

void FindSweepOverlapsSse2(const SweepColumns& boxes, Array<u64>& overlaps)
{
    const float* const sweepMin = boxes.sweepMin;
    const float* const sweepMax = boxes.sweepMax;
    const float* const uMin = boxes.uMin;
    const float* const uMax = boxes.uMax;
    const float* const vMin = boxes.vMin;
    const float* const vMax = boxes.vMax;
    const u32 count = boxes.count;
    u64 batch[OverlapBatch];
    u32 batched = 0;
    for (u32 a = 0; a < count; ++a) {
        // Most boxes of a sparse scene reach no other: one compare passes them.
        if (!(sweepMin[a + 1] <= sweepMax[a]))
            continue;
        const __m128 reach = _mm_set1_ps(sweepMax[a]);
        const __m128 uLow = _mm_set1_ps(uMin[a]);
        const __m128 uHigh = _mm_set1_ps(uMax[a]);
        const __m128 vLow = _mm_set1_ps(vMin[a]);
        const __m128 vHigh = _mm_set1_ps(vMax[a]);
        const u64 first = static_cast<u64>(a) << 32;
        // The boxes within reach are a run from a + 1 on: the lower bounds are sorted and the
        // padding's are infinite, so the walk ends at the first group of four not wholly within.
        for (u32 b = a + 1;; b += 4) {
            const __m128 within = _mm_cmple_ps(_mm_loadu_ps(sweepMin + b), reach);
            __m128 hit = _mm_and_ps(within, _mm_cmple_ps(uLow, _mm_loadu_ps(uMax + b)));
            hit = _mm_and_ps(hit, _mm_cmple_ps(_mm_loadu_ps(uMin + b), uHigh));
            hit = _mm_and_ps(hit, _mm_cmple_ps(vLow, _mm_loadu_ps(vMax + b)));
            hit = _mm_and_ps(hit, _mm_cmple_ps(_mm_loadu_ps(vMin + b), vHigh));
            int lanes = _mm_movemask_ps(hit);
            if (lanes != 0) {
                // Room for one group's four.
                if (batched > OverlapBatch - 4) {
                    Flush(overlaps, batch, batched);
                    batched = 0;
                }
                for (; lanes != 0; lanes &= lanes - 1)
                    batch[batched++] = first | (b + static_cast<u32>(__builtin_ctz(lanes)));
            }
            if (_mm_movemask_ps(within) != 0xF)
                break;
        }
    }
    Flush(overlaps, batch, batched);
}

}
