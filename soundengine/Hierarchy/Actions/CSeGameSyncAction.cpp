#include "Hierarchy/Actions/CSeGameSyncAction.h"

#include "Base/CSeBankView.h"
#include "Events/CSeDelayedAction.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

namespace SE
{
SERESULT CSeUseStateAction::Execute(CSeDelayedAction&)
{
    if (CSeHierarchyNode* node = GetTargetNode())
    {
        node->SetStatesEnabled(ActionType() == 0x1002);
        node->Release();
    }
    return SE_Success;
}

SERESULT CSeSetGameSyncAction::ReadParamsFromBank(CSeBankView& view)
{
    return view.U32(m_groupId) && view.U32(m_stateId) ? SE_Success : SE_Fail;
}

SERESULT CSeSetGameSyncAction::Execute(CSeDelayedAction& delayed)
{
    if (Kind() == 0x12)
    {
        if (g_pStateGroupMgr)
            g_pStateGroupMgr->SetStateInternal(m_groupId, m_stateId, false, false);
    }
    else if (g_pRTPCMgr)
    {
        g_pRTPCMgr->SetSwitchInternal(m_groupId, m_stateId, delayed.GameObj());
    }
    return SE_Success;
}

SERESULT CSeTriggerAction::Execute(CSeDelayedAction& delayed)
{
    if (g_pStateGroupMgr)
        g_pStateGroupMgr->Trigger(TargetID(), delayed.GameObj());
    return SE_Success;
}
} // namespace SE
