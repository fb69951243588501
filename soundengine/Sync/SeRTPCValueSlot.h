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
// shrinks without a branch on the comparisons: a value set per object in turn finds its slot at a
// place the branch predictor cannot learn, and each wrong guess cost more than the whole step.
// Each step reads three keys at once and keeps a quarter of the window, so that the chain of
// dependent loads is half as long as a halving search's; the last few keys are counted.
inline SeUInt32 SlotLowerBound(const SeRTPCValueSlot* slots, SeUInt32 count, const CSeRegisteredObj* gameObj)
{
    const auto key = reinterpret_cast<uintptr_t>(gameObj);
    const auto below = [key](const SeRTPCValueSlot* slot) { return reinterpret_cast<uintptr_t>(slot->gameObj) < key; };
    const SeRTPCValueSlot* base = slots;
    // Every slot before base is below the key, every slot from base + count on is not. Keys are
    // sorted, so a probe below the key means every earlier probe is too: the moves apply in order.
    while (count >= 4)
    {
        const SeUInt32 step = count / 4;
        const SeRTPCValueSlot* first = base + step;
        const SeRTPCValueSlot* second = first + step;
        const SeRTPCValueSlot* third = second + step;
        const bool pastFirst = below(first);
        const bool pastSecond = below(second);
        const bool pastThird = below(third);
        base = pastFirst ? first : base;
        base = pastSecond ? second : base;
        base = pastThird ? third : base;
        count -= 3 * step;
    }
    // At most three slots are left; which of them are read depends on the count alone.
    SeUInt32 index = static_cast<SeUInt32>(base - slots);
    if (count > 0)
        index += below(base) ? 1 : 0;
    if (count > 1)
        index += below(base + 1) ? 1 : 0;
    if (count > 2)
        index += below(base + 2) ? 1 : 0;
    return index;
}
} // namespace SE
