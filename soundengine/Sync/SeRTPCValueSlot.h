#pragma once

#include "Base/SeTypes.h"

#include <functional>

namespace SE
{
class CSeRegisteredObj;

// One value of a game parameter: for one game object, or global (null).
struct SeRTPCValueSlot
{
    CSeRegisteredObj* gameObj;
    SeReal32 value;
};

// Where the object's slot is, or would go, among slots sorted by object (null first).
inline SeUInt32 SlotLowerBound(const SeRTPCValueSlot* slots, SeUInt32 count, const CSeRegisteredObj* gameObj)
{
    SeUInt32 low = 0;
    SeUInt32 high = count;
    while (low < high)
    {
        const SeUInt32 middle = (low + high) / 2;
        if (std::less<const CSeRegisteredObj*>()(slots[middle].gameObj, gameObj))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
} // namespace SE
