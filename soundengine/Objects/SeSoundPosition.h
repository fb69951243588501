#pragma once

#include "Base/SeTypes.h"

namespace SE
{
struct SeVector
{
    SeReal32 x;
    SeReal32 y;
    SeReal32 z;
};

// Where an emitter is and which way it faces.
struct SeSoundPosition
{
    SeVector position;
    SeVector orientation;
};
} // namespace SE
