#include "Sync/CSeSwitchGroupUser.h"

#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/SePreparedGameSyncGroup.h"

namespace SE
{
SERESULT CSeSwitchGroupUser::SubscribeSwitchGroup(SeUInt32 groupId, SeUInt32 groupType)
{
    UnsubscribeSwitchGroup();
    m_groupId = groupId;
    m_groupType = groupType;
    if (groupId == 0)
        return SE_Success;
    SERESULT result = SE_InvalidParameter;
    if (groupType == SeGroupType_Switch)
        result = g_pRTPCMgr ? g_pRTPCMgr->SubscribeSwitch(this, groupId) : SE_Success;
    else if (groupType == SeGroupType_State)
        result = g_pStateGroupMgr ? g_pStateGroupMgr->AddStateListener(this, groupId) : SE_Success;
    if (result != SE_Success)
        m_groupId = 0;
    return result;
}

void CSeSwitchGroupUser::UnsubscribeSwitchGroup()
{
    if (m_groupId == 0)
        return;
    if (m_groupType == SeGroupType_Switch && g_pRTPCMgr)
        g_pRTPCMgr->UnsubscribeSwitch(this);
    else if (m_groupType == SeGroupType_State && g_pStateGroupMgr)
        g_pStateGroupMgr->RemoveStateListener(this);
    m_groupId = 0;
}

SeUInt32 CSeSwitchGroupUser::GetSwitchValue(const CSeRegisteredObj* gameObj) const
{
    if (m_groupId == 0)
        return 0;
    if (m_groupType == SeGroupType_Switch)
        return g_pRTPCMgr ? g_pRTPCMgr->GetSwitch(m_groupId, gameObj) : 0;
    if (m_groupType == SeGroupType_State)
        return g_pStateGroupMgr ? g_pStateGroupMgr->GetState(m_groupId) : 0;
    return 0;
}
} // namespace SE
