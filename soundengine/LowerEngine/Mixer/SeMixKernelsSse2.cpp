#include "LowerEngine/Mixer/SeMixKernels.h"

#include <emmintrin.h>

namespace SE
{
void MixChannelRampSse2(const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames)
{
    if (start == 0.0f && step == 0.0f)
        return;
    __m128 gains = _mm_setr_ps(start, start + step, start + 2 * step, start + 3 * step);
    const __m128 stride = _mm_set1_ps(4 * step);
    SeUInt32 k = 0;
    // Eight samples per loop, four per vector.
    for (; k + 8 <= frames; k += 8)
    {
        const __m128 a = _mm_add_ps(_mm_loadu_ps(destination + k), _mm_mul_ps(_mm_loadu_ps(source + k), gains));
        gains = _mm_add_ps(gains, stride);
        const __m128 b = _mm_add_ps(_mm_loadu_ps(destination + k + 4), _mm_mul_ps(_mm_loadu_ps(source + k + 4), gains));
        gains = _mm_add_ps(gains, stride);
        _mm_storeu_ps(destination + k, a);
        _mm_storeu_ps(destination + k + 4, b);
    }
    if (k + 4 <= frames)
    {
        _mm_storeu_ps(
            destination + k, _mm_add_ps(_mm_loadu_ps(destination + k), _mm_mul_ps(_mm_loadu_ps(source + k), gains)));
        gains = _mm_add_ps(gains, stride);
        k += 4;
    }
    alignas(16) SeReal32 rest[4];
    _mm_store_ps(rest, gains);
    for (SeUInt32 lane = 0; k < frames; ++k, ++lane)
        destination[k] += source[k] * rest[lane];
}
} // namespace SE
