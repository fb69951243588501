#pragma once

#include "LowerEngine/Mixer/SeMixKernels.h"

namespace SE
{
// What a 3D voice's spatialisation gives its voice: a dry and a send volume vector per input
// channel (the low-frequency channel last), and the low-pass values of the attenuation, cone and
// occlusion, and of the obstruction.
struct SeSpatialOutput
{
    SeSpeakerVector dry[6];
    SeSpeakerVector aux[6];
    SeReal32 lowPass = 0.0f;
    SeReal32 obstructionLowPass = 0.0f;
};
} // namespace SE
