#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// One auxiliary send of a game object.
struct SeAuxSendValue
{
    SeUniqueID auxBusId;
    SeReal32 controlValue;
};
} // namespace SE
