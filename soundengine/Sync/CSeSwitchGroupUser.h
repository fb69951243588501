#pragma once

#include "Base/SeTypes.h"

namespace SE
{
class CSeRegisteredObj;

// Follows a switch group (told by the game-parameter manager) or a state group (told by the
// state manager, with no game object): the new switch or state.
class CSeSwitchGroupUser
{
public:
    virtual void OnSwitchChanged(SeUInt32 switchOrState, CSeRegisteredObj* gameObj) = 0;

    // Follows the group of the type (0 switch group, 1 state group) in place of the one followed
    // before; group 0 follows none. SE_InvalidParameter for another type, or the manager's
    // failure.
    SERESULT SubscribeSwitchGroup(SeUInt32 groupId, SeUInt32 groupType);
    void UnsubscribeSwitchGroup();
    // The object's switch in the group, or the group's current state; 0 for no group.
    SeUInt32 GetSwitchValue(const CSeRegisteredObj* gameObj) const;
    SeUInt32 GroupId() const { return m_groupId; }
    SeUInt32 GroupType() const { return m_groupType; }

protected:
    ~CSeSwitchGroupUser() = default;

private:
    SeUInt32 m_groupId = 0;
    SeUInt32 m_groupType = 0;
};
} // namespace SE
