#pragma once

#include "Base/SeCurveInterpolation.h"
#include "Base/SeTypes.h"

namespace SE
{
// The transition of a change: its time and the shape it follows.
struct TransParams
{
    SeTimeMs transitionTime; // milliseconds; 0 or less: at once
    SeCurveInterpolation curve;
};
} // namespace SE
