#pragma once

#include "Base/CSeArray.h"
#include "Base/SeTypes.h"
#include "Sync/CSePreparedSwitchUser.h"

namespace SE
{
// State or switch group types of prepared game syncs.
enum SeGroupType : SeUInt32
{
    SeGroupType_Switch = 0,
    SeGroupType_State = 1,
};

// The prepared values of one state or switch group, and the nodes that follow them.
struct SePreparedGameSyncGroup
{
    SePreparedGameSyncGroup* pNext;
    SeUInt32 groupId;
    CSeArray<SeUInt32, 4> ids;
    CSePreparedSwitchUser* users;

    bool IsPrepared(SeUInt32 id) const { return ids.IndexOf(id) < ids.Length(); }

    // Links a user at the head of the list (once).
    void AddUser(CSePreparedSwitchUser* user)
    {
        for (CSePreparedSwitchUser* listed = users; listed; listed = listed->m_pNextPreparedUser)
        {
            if (listed == user)
                return;
        }
        user->m_pNextPreparedUser = users;
        users = user;
    }

    void RemoveUser(CSePreparedSwitchUser* user)
    {
        for (CSePreparedSwitchUser** link = &users; *link; link = &(*link)->m_pNextPreparedUser)
        {
            if (*link == user)
            {
                *link = user->m_pNextPreparedUser;
                user->m_pNextPreparedUser = nullptr;
                return;
            }
        }
    }
};
} // namespace SE
