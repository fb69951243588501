#pragma once

#include "Base/CSeArray.h"
#include "Sync/CSeStateGroupMember.h"
#include "Sync/SeStateValue.h"

namespace SE
{
class CSeHierarchyNode;
class CSeStatePropertySet;

// What a node keeps for one state group it follows: the property set of each state, the current
// state and the node's current values of the state properties with their transitions.
struct SeNodeStateGroup final : public CSeStateGroupMember
{
    struct StateEntry
    {
        SeStateID state;
        CSeStatePropertySet* set; // one reference
        SeUniqueID setId;
    };
    struct Value
    {
        SeUInt8 id;
        SeStateValue value;
    };

    SeNodeStateGroup(CSeHierarchyNode* owner, SeStateGroupID group) : owner(owner), groupId(group) {}
    // Releases the sets; the caller has ended the transitions and unregistered the record.
    ~SeNodeStateGroup();
    SeNodeStateGroup(const SeNodeStateGroup&) = delete;
    SeNodeStateGroup& operator=(const SeNodeStateGroup&) = delete;

    void SetCurrentState(SeStateID state) override { currentState = state; }
    const CSeStatePropertySet* StateSet(SeStateID state) const override;
    SeStateValue* FindStateValue(SeUInt32 propertyId) override;
    SeStateValue* AddStateValue(SeUInt32 propertyId) override;
    bool AddActivity() override;
    void RequestParameterRecompute() override;
    void TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done) override;

    StateEntry* FindEntry(SeStateID state);
    // Ends every running transition, each ending one activity of the owner.
    void StopTransitions();
    void PauseTransitions(bool pause);
    SeReal32 Get(SeUInt8 id) const;

    SeNodeStateGroup* next = nullptr;
    CSeHierarchyNode* owner;
    CSeArray<Value, 4> values;
    CSeArray<StateEntry, 4> entries;
    SeStateGroupID groupId;
    SeStateID currentState = 0;
    SeUInt8 syncType = 0;
};
} // namespace SE
