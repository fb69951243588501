#include "LowerEngine/Output/SeMixConversion.h"

#include <emmintrin.h>

namespace SE
{
namespace SeMixConversion
{
void ToInt16Sse2(const SeReal32* in, SeInt16* out, SeUInt32 samples)
{
    const __m128 scale = _mm_set1_ps(32767.0f);
    const __m128 low = _mm_set1_ps(-32768.0f);
    const __m128 high = _mm_set1_ps(32767.0f);
    SeUInt32 i = 0;
    for (; i + 8 <= samples; i += 8)
    {
        __m128 a = _mm_loadu_ps(in + i);
        __m128 b = _mm_loadu_ps(in + i + 4);
        // NaN lanes become 0 before the clamp, which would otherwise pick a bound for them.
        a = _mm_and_ps(a, _mm_cmpord_ps(a, a));
        b = _mm_and_ps(b, _mm_cmpord_ps(b, b));
        a = _mm_min_ps(_mm_max_ps(_mm_mul_ps(a, scale), low), high);
        b = _mm_min_ps(_mm_max_ps(_mm_mul_ps(b, scale), low), high);
        const __m128i packed = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
    }
    if (i < samples)
        ToInt16Scalar(in + i, out + i, samples - i);
}
} // namespace SeMixConversion
} // namespace SE
