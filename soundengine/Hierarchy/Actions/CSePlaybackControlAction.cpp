#include "Hierarchy/Actions/CSePlaybackControlAction.h"

#include "Base/CSeBankView.h"
#include "Events/CSeDelayedAction.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Hierarchy/Buses/SeMasterBuses.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"

namespace SE
{
SERESULT CSePlaybackControlAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 curve, flag;
    if (!view.U8(curve) || !view.U8(flag))
        return SE_Fail;
    SetCurve(curve);
    m_flag = flag != 0;
    return ReadExceptionsFromBank(view);
}

SERESULT CSeStopAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 curve;
    if (!view.U8(curve))
        return SE_Fail;
    SetCurve(curve);
    return ReadExceptionsFromBank(view);
}

SERESULT CSePlaybackControlAction::Execute(CSeDelayedAction& delayed)
{
    CSeRegisteredObj* gameObj = delayed.GameObj();
    const SePlayingID playingId = delayed.TargetPlayingID();
    SeNodeActionParams params;
    params.kind = NodeKind();
    params.gameObj = gameObj;
    params.playingId = playingId;
    params.transitionTime = GetTransitionTime();
    params.curve = Curve();
    params.resumeFully = ResumeFully();

    switch (Scope())
    {
    case 0x02:
    case 0x03:
    {
        CSeHierarchyNode* node = GetTargetNode();
        if (!node)
            return SE_IDNotFound;
        const SERESULT result = node->ApplyAction(params);
        DelayedStep(node, gameObj, playingId);
        node->Release();
        return result;
    }
    case 0x04:
    case 0x05:
        CSeDynamicSequence::ApplyStopPauseResume(static_cast<SeUInt32>(Kind() - SE_ACTION_KIND_STOP), gameObj);
        params.forAllObjects = gameObj == nullptr;
        // A project without buses has no master bus to reach the instances through.
        ApplyThroughMasterBuses(params, [](CSeBusNode& master, SeNodeActionParams& p) { master.ApplyAction(p); });
        DelayedStep(nullptr, gameObj, playingId);
        return SE_Success;
    case 0x08:
    case 0x09:
    {
        const SeExceptionList exceptions = Exceptions();
        params.exceptions = &exceptions;
        ApplyThroughMasterBuses(params, [](CSeBusNode& master, SeNodeActionParams& p) { master.ApplyActionExcept(p); });
        DelayedStepExcept(gameObj, playingId);
        return SE_Success;
    }
    default:
        return SE_Success;
    }
}

void CSeStopAction::DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    g_pDelayedActions->StopDelayedActions(node, gameObj, playingId);
}

void CSeStopAction::DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    g_pDelayedActions->StopDelayedActionsOfObject(gameObj, Exceptions(), playingId);
}

void CSePauseAction::DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    g_pDelayedActions->PauseDelayedActions(node, gameObj, m_flag, playingId);
}

void CSePauseAction::DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    g_pDelayedActions->PauseDelayedActionsOfObject(gameObj, Exceptions(), m_flag, playingId);
}

void CSeResumeAction::DelayedStep(CSeHierarchyNode* node, CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    g_pDelayedActions->ResumeDelayedActions(node, gameObj, m_flag, playingId);
}

void CSeResumeAction::DelayedStepExcept(CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    g_pDelayedActions->ResumeDelayedActionsOfObject(gameObj, Exceptions(), m_flag, playingId);
}
} // namespace SE
