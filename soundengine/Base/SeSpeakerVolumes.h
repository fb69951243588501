#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Linear gains per speaker, in the engine's speaker order.
struct SeSpeakerVolumes
{
    SeReal32 frontLeft;
    SeReal32 frontRight;
    SeReal32 center;
    SeReal32 backLeft;
    SeReal32 backRight;
    SeReal32 lowFrequency;
};
} // namespace SE
