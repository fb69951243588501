#include "LowerEngine/Resampler/SePitchResampler.h"
#include "LowerEngine/Resampler/SeResamplerKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <emmintrin.h>

namespace SE
{
namespace
{
// Eight 16-bit samples to two vectors of four floats, x 2^-15.
inline void Widen(__m128i samples, __m128& low, __m128& high)
{
    const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
    low = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16)), scale);
    high = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16)), scale);
}
} // namespace

SERESULT BypassInt16FlatSse2(SePitchResampler& r, SeSampleBuffer& in, SeSampleBuffer& out)
{
    const SeUInt32 frames = BypassFrames(r, in);
    const SeInt16* from = static_cast<const SeInt16*>(in.data) + r.inputOffset * r.channels;
    SeReal32* to = static_cast<SeReal32*>(out.data) + r.outputOffset * r.channels;
    const SeUInt32 samples = frames * r.channels;
    SeUInt32 i = 0;
    for (; i + 8 <= samples; i += 8)
    {
        __m128 low, high;
        Widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), low, high);
        _mm_storeu_ps(to + i, low);
        _mm_storeu_ps(to + i + 4, high);
    }
    for (; i < samples; ++i)
        to[i] = from[i] * (1.0f / 32768.0f);
    return FinishBypassInt16(r, in, frames);
}

SERESULT BypassInt16StereoSse2(SePitchResampler& r, SeSampleBuffer& in, SeSampleBuffer& out)
{
    const SeUInt32 frames = BypassFrames(r, in);
    const SeInt16* from = static_cast<const SeInt16*>(in.data) + r.inputOffset * 2;
    SeReal32* left = out.Plane(0) + r.outputOffset;
    SeReal32* right = out.Plane(1) + r.outputOffset;
    const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
    SeUInt32 i = 0;
    for (; i + 4 <= frames; i += 4)
    {
        // Each 32-bit lane holds one frame: left in the low half, right in the high half.
        const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i));
        const __m128i l = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
        const __m128i rr = _mm_srai_epi32(pairs, 16);
        _mm_storeu_ps(left + i, _mm_mul_ps(_mm_cvtepi32_ps(l), scale));
        _mm_storeu_ps(right + i, _mm_mul_ps(_mm_cvtepi32_ps(rr), scale));
    }
    for (; i < frames; ++i)
    {
        left[i] = from[2 * i] * (1.0f / 32768.0f);
        right[i] = from[2 * i + 1] * (1.0f / 32768.0f);
    }
    return FinishBypassInt16(r, in, frames);
}
} // namespace SE
