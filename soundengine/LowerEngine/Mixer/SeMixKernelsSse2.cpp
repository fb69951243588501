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
    if (step == 0.0f)
    {
        // A steady gain (every lane holds start exactly): no chain of additions to wait on.
        for (; k + 8 <= frames; k += 8)
        {
            const __m128 a = _mm_add_ps(_mm_loadu_ps(destination + k), _mm_mul_ps(_mm_loadu_ps(source + k), gains));
            const __m128 b =
                _mm_add_ps(_mm_loadu_ps(destination + k + 4), _mm_mul_ps(_mm_loadu_ps(source + k + 4), gains));
            _mm_storeu_ps(destination + k, a);
            _mm_storeu_ps(destination + k + 4, b);
        }
    }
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

void MixChannelRampPairSse2(const SeReal32* source, SeReal32* first, SeReal32* second, SeReal32 firstStart,
    SeReal32 firstStep, SeReal32 secondStart, SeReal32 secondStep, SeUInt32 frames)
{
    // A silent plane is skipped, as the single kernel skips it: not even a NaN may reach it.
    if ((firstStart == 0.0f && firstStep == 0.0f) || (secondStart == 0.0f && secondStep == 0.0f))
    {
        MixChannelRampSse2(source, first, firstStart, firstStep, frames);
        MixChannelRampSse2(source, second, secondStart, secondStep, frames);
        return;
    }
    __m128 gainsA =
        _mm_setr_ps(firstStart, firstStart + firstStep, firstStart + 2 * firstStep, firstStart + 3 * firstStep);
    __m128 gainsB =
        _mm_setr_ps(secondStart, secondStart + secondStep, secondStart + 2 * secondStep, secondStart + 3 * secondStep);
    SeUInt32 k = 0;
    if (firstStep == 0.0f && secondStep == 0.0f)
    {
        for (; k + 8 <= frames; k += 8)
        {
            const __m128 s0 = _mm_loadu_ps(source + k);
            const __m128 s1 = _mm_loadu_ps(source + k + 4);
            _mm_storeu_ps(first + k, _mm_add_ps(_mm_loadu_ps(first + k), _mm_mul_ps(s0, gainsA)));
            _mm_storeu_ps(first + k + 4, _mm_add_ps(_mm_loadu_ps(first + k + 4), _mm_mul_ps(s1, gainsA)));
            _mm_storeu_ps(second + k, _mm_add_ps(_mm_loadu_ps(second + k), _mm_mul_ps(s0, gainsB)));
            _mm_storeu_ps(second + k + 4, _mm_add_ps(_mm_loadu_ps(second + k + 4), _mm_mul_ps(s1, gainsB)));
        }
        if (k + 4 <= frames)
        {
            const __m128 s = _mm_loadu_ps(source + k);
            _mm_storeu_ps(first + k, _mm_add_ps(_mm_loadu_ps(first + k), _mm_mul_ps(s, gainsA)));
            _mm_storeu_ps(second + k, _mm_add_ps(_mm_loadu_ps(second + k), _mm_mul_ps(s, gainsB)));
            k += 4;
        }
    }
    else
    {
        // Each plane's gains advance four lanes at a time, as in the single kernel; the two chains
        // of additions run side by side.
        const __m128 strideA = _mm_set1_ps(4 * firstStep);
        const __m128 strideB = _mm_set1_ps(4 * secondStep);
        for (; k + 4 <= frames; k += 4)
        {
            const __m128 s = _mm_loadu_ps(source + k);
            _mm_storeu_ps(first + k, _mm_add_ps(_mm_loadu_ps(first + k), _mm_mul_ps(s, gainsA)));
            _mm_storeu_ps(second + k, _mm_add_ps(_mm_loadu_ps(second + k), _mm_mul_ps(s, gainsB)));
            gainsA = _mm_add_ps(gainsA, strideA);
            gainsB = _mm_add_ps(gainsB, strideB);
        }
    }
    alignas(16) SeReal32 restA[4], restB[4];
    _mm_store_ps(restA, gainsA);
    _mm_store_ps(restB, gainsB);
    for (SeUInt32 lane = 0; k < frames; ++k, ++lane)
    {
        first[k] += source[k] * restA[lane];
        second[k] += source[k] * restB[lane];
    }
}
} // namespace SE
