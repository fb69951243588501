#pragma once

#include "Core/SeTypes.h"

namespace SE
{
class CSeRegisteredObj;

// One value of a game parameter: for one game object, or global (null).
struct SeRTPCValueSlot
{
    CSeRegisteredObj* gameObj;
    SeReal32 value;
};
} // namespace SE
