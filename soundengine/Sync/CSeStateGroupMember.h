#pragma once

#include "Base/SeTypes.h"
#include "Sync/CSeTransitionUser.h"
#include "Sync/SeStateValue.h"

namespace SE
{
class CSeStatePropertySet;

// What a hierarchy node keeps for one state group it follows: the group's current state, the
// property set each state gives it, and its values of the state properties (0 to 4). The state
// manager moves those values when the state changes; each transition step comes back through
// TransUpdateValue with the property id as kind, which stores the value and, when done, clears
// the transition and ends the activity that AddActivity began.
class CSeStateGroupMember : public CSeTransitionUser
{
public:
    virtual void SetCurrentState(SeStateID state) = 0;
    // The property set the member has for the state, or null.
    virtual const CSeStatePropertySet* StateSet(SeStateID state) const = 0;
    virtual SeStateValue* FindStateValue(SeUInt32 propertyId) = 0;
    // A new value entry {0, no transition}, or null when memory runs out.
    virtual SeStateValue* AddStateValue(SeUInt32 propertyId) = 0;
    // The node and its parents count one more activity; false when they cannot.
    virtual bool AddActivity() = 0;
    virtual void RequestParameterRecompute() = 0;

    // Next member of the same state group.
    CSeStateGroupMember* m_pNextGroupMember = nullptr;

protected:
    ~CSeStateGroupMember() = default;
};
} // namespace SE
