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

protected:
    ~CSeSwitchGroupUser() = default;
};
} // namespace SE
