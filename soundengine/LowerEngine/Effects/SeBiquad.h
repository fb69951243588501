#pragma once

// One second-order filter section in direct form I, with the usual audio-EQ shapes.

#include "Base/SeTypes.h"

namespace SE
{
enum SeBiquadType : SeUInt32
{
    SeBiquad_None = 0,
    SeBiquad_LowShelf = 1,
    SeBiquad_Peaking = 2,
    SeBiquad_HighShelf = 3,
    SeBiquad_LowPass = 4,
    SeBiquad_HighPass = 5,
    SeBiquad_BandPass = 6,
    SeBiquad_Notch = 7,
};

// Normalised by a0: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct SeBiquadCoefficients
{
    SeReal32 b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

struct SeBiquadState
{
    SeReal32 x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

// Types above 7 act as low-pass; the frequency is held within 1 Hz .. 0.45 x the rate.
SeBiquadCoefficients ComputeBiquad(SeUInt32 type, SeReal32 sampleRate, SeReal32 frequency, SeReal32 gainDb, SeReal32 q);
// Filters in place; a state gone non-finite starts again from zero.
void ProcessBiquad(const SeBiquadCoefficients& c, SeBiquadState& state, SeReal32* samples, SeUInt32 frames);
} // namespace SE
