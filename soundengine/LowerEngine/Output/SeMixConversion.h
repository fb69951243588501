#pragma once

// Conversion of the interleaved float final mix into the output's 16-bit frames.

#include "Base/SeTypes.h"

namespace SE
{
namespace SeMixConversion
{
using ToInt16Kernel = void (*)(const SeReal32* in, SeInt16* out, SeUInt32 samples);

// Same layout: x 32767, rounded to nearest, saturated; NaN gives 0 and infinities saturate.
void ToInt16Scalar(const SeReal32* in, SeInt16* out, SeUInt32 samples);
void ToInt16Sse2(const SeReal32* in, SeInt16* out, SeUInt32 samples);
// The SSE2 form when the processor has it, else the scalar one; both give the same values.
ToInt16Kernel SelectToInt16();

// Stereo mix into 5.1 frames: front left and right clamped to -1..1, x 32767 truncated; the
// other four channels silent.
void StereoTo51(const SeReal32* in, SeInt16* out, SeUInt32 frames);
// 5.1 mix (FL, FR, C, LFE, BL, BR) into stereo frames: centre and backs folded at 0.707 into the
// mix itself, the low-frequency channel dropped, then clamped and truncated.
void FiveOneToStereo(SeReal32* mix, SeInt16* out, SeUInt32 frames);

// One frame of the final mix (mixMask layout) into 16-bit frames of the output's layout: the same
// layout through toInt16, else a fold (which works in the mix itself for 5.1 into stereo).
void ConvertMix(
    SeReal32* mix, SeUInt32 mixMask, SeInt16* out, SeUInt32 outputMask, SeUInt32 frames, ToInt16Kernel toInt16);

// One clamped, truncated sample of the fold-downs (NaN gives 0).
inline SeInt16 ClampTruncate(SeReal32 x)
{
    if (!(x == x))
        return 0;
    if (x > 1.0f)
        x = 1.0f;
    else if (x < -1.0f)
        x = -1.0f;
    return static_cast<SeInt16>(x * 32767.0f);
}
} // namespace SeMixConversion
} // namespace SE
