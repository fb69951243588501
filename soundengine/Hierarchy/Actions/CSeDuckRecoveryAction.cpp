#include "Hierarchy/Actions/CSeDuckRecoveryAction.h"

#include "Base/SeRef.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeDuckRecoveryAction* CSeDuckRecoveryAction::Create(SeUniqueID busId, SeUInt32 delaySamples, SeUInt32 serial)
{
    auto action = SeRef<CSeDuckRecoveryAction>::Adopt(
        SeNew<CSeDuckRecoveryAction>(g_DefaultPoolId, SeUniqueID{0}, SeUInt16{SeActionType_DuckRecovery}));
    if (!action)
        return nullptr;
    action->SetTarget(busId, true);
    action->m_serial = serial;
    if (action->SetPropertyInt(PropDelay, static_cast<SeInt32>(delaySamples), 0, 0) != SE_Success)
        return nullptr;
    return action.Detach();
}

SERESULT CSeDuckRecoveryAction::Execute(CSeDelayedAction&)
{
    if (CSeHierarchyNode* node = GetTargetNode())
    {
        if (node->GetNodeKind() == SeNodeKind_Bus || node->GetNodeKind() == SeNodeKind_AuxBus)
            static_cast<CSeBusNode*>(node)->EndDuckRecovery(m_serial);
        node->Release();
    }
    return SE_Success;
}
} // namespace SE
