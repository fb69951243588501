#pragma once

#include "Base/CSeArray.h"
#include "Sync/CSeTransitionUser.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeHierarchyNode;
class CSeRegisteredObj;
class CSeValueTransition;

// Offsets, a mute ratio and effect bypass bits that actions and calls put on a node, for one game
// object or (gameObj null) for all. Offsets and the mute ratio move through transitions whose steps
// come back here with the property id as kind.
struct SeNodeModifiers final : public CSeTransitionUser
{
    struct Value
    {
        SeUInt8 id;
        SeReal32 value;
        CSeValueTransition* transition; // null when none runs
    };

    SeNodeModifiers(CSeHierarchyNode* owner, CSeRegisteredObj* gameObj, SeUInt8 bypassBits)
        : owner(owner), gameObj(gameObj), bypassBits(bypassBits)
    {
    }
    // Ends the running transitions first.
    ~SeNodeModifiers();
    SeNodeModifiers(const SeNodeModifiers&) = delete;
    SeNodeModifiers& operator=(const SeNodeModifiers&) = delete;

    void TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done) override;

    Value* Find(SeUInt8 id);
    const Value* Find(SeUInt8 id) const;
    // The entry, appended with the initial value when absent; null when memory runs out.
    Value* FindOrAdd(SeUInt8 id, SeReal32 initial);
    // The stored value, or fallback when absent.
    SeReal32 Get(SeUInt8 id, SeReal32 fallback) const;
    SeReal32 MuteRatio() const;
    void EndTransitions();

    CSeHierarchyNode* owner;
    CSeRegisteredObj* gameObj;
    CSeArray<Value, 4> values;
    SeUInt8 bypassBits;
};
} // namespace SE
