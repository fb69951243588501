#include "LowerEngine/Output/SeMixConversion.h"

#include <cmath>

namespace SE
{
namespace SeMixConversion
{
void ToInt16Scalar(const SeReal32* in, SeInt16* out, SeUInt32 samples)
{
    for (SeUInt32 i = 0; i < samples; ++i)
    {
        SeReal32 y = in[i] == in[i] ? in[i] * 32767.0f : 0.0f;
        y = std::fmin(std::fmax(y, -32768.0f), 32767.0f);
        // Nearest, ties to even: what the SSE2 conversion does in the default rounding mode.
        out[i] = static_cast<SeInt16>(std::nearbyint(y));
    }
}

ToInt16Kernel SelectToInt16()
{
    return __builtin_cpu_supports("sse2") ? ToInt16Sse2 : ToInt16Scalar;
}

void ConvertMix(
    SeReal32* mix, SeUInt32 mixMask, SeInt16* out, SeUInt32 outputMask, SeUInt32 frames, ToInt16Kernel toInt16)
{
    if (mixMask == outputMask)
        toInt16(mix, out, frames * static_cast<SeUInt32>(__builtin_popcount(outputMask)));
    else if (mixMask == 0x3)
        StereoTo51(mix, out, frames);
    else
        FiveOneToStereo(mix, out, frames);
}

void StereoTo51(const SeReal32* in, SeInt16* out, SeUInt32 frames)
{
    for (SeUInt32 i = 0; i < frames; ++i)
    {
        SeInt16* frame = out + i * 6;
        frame[0] = ClampTruncate(in[2 * i]);
        frame[1] = ClampTruncate(in[2 * i + 1]);
        frame[2] = frame[3] = frame[4] = frame[5] = 0;
    }
}

void FiveOneToStereo(SeReal32* mix, SeInt16* out, SeUInt32 frames)
{
    for (SeUInt32 i = 0; i < frames; ++i)
    {
        SeReal32* frame = mix + i * 6;
        frame[0] += 0.707f * frame[2];
        frame[1] += 0.707f * frame[2];
        frame[0] += 0.707f * frame[4];
        frame[1] += 0.707f * frame[5];
        out[2 * i] = ClampTruncate(frame[0]);
        out[2 * i + 1] = ClampTruncate(frame[1]);
    }
}
} // namespace SeMixConversion
} // namespace SE
