#include "Hierarchy/Actions/CSeBreakAction.h"

#include "Events/CSeDelayedAction.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

namespace SE
{
SERESULT CSeBreakAction::Execute(CSeDelayedAction& delayed)
{
    CSeHierarchyNode* node = GetTargetNode();
    if (!node)
        return SE_IDNotFound;
    SeNodeActionParams params;
    params.kind = SeNodeAction_Break;
    params.gameObj = delayed.GameObj();
    params.playingId = delayed.TargetPlayingID();
    params.breakNode = node;
    SERESULT result = node->ApplyAction(params);
    if (result == SE_Success)
        g_pDelayedActions->BreakDelayedActions(node, delayed.GameObj(), delayed.TargetPlayingID());
    node->Release();
    return result;
}
} // namespace SE
