#pragma once

#include "Base/SeTypes.h"

#include <cstdint>

namespace SE
{
class CSeRegisteredObj;

// One value of a game parameter: for one game object, or global (null).
struct SeRTPCValueSlot
{
    CSeRegisteredObj* gameObj;
    SeReal32 value;
};

// Where the object's slot is, or would go, among slots sorted by object (null first). The window
// halves without a branch on the comparison: a value set per object in turn finds its slot at a
// place the branch predictor cannot learn, and each wrong guess cost more than the whole step.
inline SeUInt32 SlotLowerBound(const SeRTPCValueSlot* slots, SeUInt32 count, const CSeRegisteredObj* gameObj)
{
    if (count == 0)
        return 0;
    const auto key = reinterpret_cast<uintptr_t>(gameObj);
    const SeRTPCValueSlot* base = slots;
    // The place is in [base, base + count].
    while (count > 1)
    {
        const SeUInt32 half = count / 2;
        base = reinterpret_cast<uintptr_t>(base[half].gameObj) < key ? base + half : base;
        count -= half;
    }
    return static_cast<SeUInt32>(base - slots) + (reinterpret_cast<uintptr_t>(base->gameObj) < key ? 1 : 0);
}
} // namespace SE
