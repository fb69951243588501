#include "Hierarchy/Actions/CSePlayAction.h"

#include "Banks/CSeBankManager.h"
#include "Base/CSeBankView.h"
#include "Events/CSeDelayedAction.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

namespace SE
{
SERESULT CSePlayAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 curve;
    if (!view.U8(curve) || !view.U32(m_bankId))
        return SE_Fail;
    SetCurve(curve);
    m_flags |= FlagBankIdGiven;
    return SE_Success;
}

SERESULT CSePlayAction::Execute(CSeDelayedAction& delayed)
{
    if (!PassesProbability())
        return SE_Success;
    CSeHierarchyNode* node = GetTargetNode();
    if (!node)
        return SE_IDNotFound;
    const TransParams fadeIn{GetTransitionTime(), Curve()};
    SeNodePlayParams params;
    params.instigator = node;
    params.gameObj = delayed.GameObj();
    params.fadeIn = &fadeIn;
    params.customParams = delayed.CustomParams();
    params.sampleOffset = delayed.StartOffset();
    const SERESULT result = node->Play(params);
    node->Release();
    return result;
}
SERESULT CSePlayAction::PrepareData()
{
    SERESULT result = g_pBankMgr->PrepareBankForEvent(m_bankId);
    if (result != SE_Success)
        return result;
    result = PrepareNodeMedia(TargetID());
    if (result != SE_Success)
        g_pBankMgr->UnprepareBankForEvent(m_bankId);
    return result;
}

void CSePlayAction::UnprepareData()
{
    UnprepareNodeMedia(TargetID());
    g_pBankMgr->UnprepareBankForEvent(m_bankId);
}
} // namespace SE
