#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// A node whose media follow the prepared values of a state or switch group: told when a value
// is prepared or unprepared. Linked into the group's list while it follows it.
class CSePreparedSwitchUser
{
public:
    virtual SERESULT PrepareSwitchMedia(SeUInt32 switchOrState, bool prepare) = 0;

    CSePreparedSwitchUser* m_pNextPreparedUser = nullptr;

protected:
    ~CSePreparedSwitchUser() = default;
};
} // namespace SE
