#pragma once

#include "Base/SeTypes.h"

namespace SE
{
class CSeValueTransition;

// A state property's value held by a member of a state group, with its running transition.
struct SeStateValue
{
    SeReal32 value;
    CSeValueTransition* transition; // null when none runs
};
} // namespace SE
