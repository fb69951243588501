#pragma once

// The inverse MDCT of Vorbis, y[i] = sum over k of X[k] cos(2 pi / n (i + 1/2 + n/4)(k + 1/2)),
// through a DCT-IV on a complex FFT of n/4 points, and the Vorbis window slopes.

#include "Base/SeTypes.h"

namespace SE
{
// n (256 .. 4096, a power of two) outputs from n/2 spectral values; work holds n/2 floats.
void SeVorbisImdct(const SeReal32* spectrum, SeReal32* output, SeUInt32 n, SeReal32* work);

// The rising slope sin(pi/2 sin^2((i + 1/2) / size pi/2)) of a window whose overlap lasts size
// samples (128 .. 2048); null for other sizes.
const SeReal32* SeVorbisWindowSlope(SeUInt32 size);
} // namespace SE
