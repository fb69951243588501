#include "Hierarchy/Actions/CSePlayAndContinueAction.h"

#include "Api/CSeEventManager.h"
#include "Events/CSeDelayedAction.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Memory/SeNew.h"

namespace SE
{
CSePlayAndContinueAction* CSePlayAndContinueAction::Create(SeUniqueID target, CSePlayContinuation* list)
{
    auto* action = SeNew<CSePlayAndContinueAction>(g_DefaultPoolId, SeUniqueID{0}, static_cast<SeUInt16>(SeActionType_PlayAndContinue));
    if (!action)
        return nullptr;
    action->SetTarget(target, false);
    action->m_pList = list;
    if (list)
        list->AddRef();
    return action;
}

CSePlayAndContinueAction::~CSePlayAndContinueAction()
{
    if (m_pList)
        m_pList->Release();
    if (m_pContainer)
        m_pContainer->Release();
    if (m_pSequence)
        m_pSequence->Release();
}

void CSePlayAndContinueAction::SetDynamicSequence(CSeDynamicSequence* sequence)
{
    if (sequence)
        sequence->AddRef();
    if (m_pSequence)
        m_pSequence->Release();
    m_pSequence = sequence;
}

void CSePlayAndContinueAction::SetInstigatingContainer(CSeHierarchyNode* container)
{
    if (container)
        container->AddRef();
    if (m_pContainer)
        m_pContainer->Release();
    m_pContainer = container;
}

void CSePlayAndContinueAction::SetInstigator(CSePlaybackInstance* previous, SeTimeMs fadeOutMs, SeCurveInterpolation curve)
{
    m_pPrevious = previous;
    m_fadeOutMs = fadeOutMs;
    m_fadeCurve = curve;
    m_noInstanceYet = false;
}

void CSePlayAndContinueAction::ClearInstigator(const CSePlaybackInstance* instance)
{
    if (m_pPrevious == instance)
        m_pPrevious = nullptr;
}

SERESULT CSePlayAndContinueAction::Queue(CSeRegisteredObj* gameObj, const SeCustomParams& custom, SeUInt32 delay, bool paused)
{
    auto* delayed = g_pEventMgr ? SeNew<CSeDelayedAction>(g_DefaultPoolId, gameObj) : nullptr;
    if (!delayed || SetPropertyInt(PropDelay, static_cast<SeInt32>(delay), 0, 0) != SE_Success)
    {
        SeDelete(g_DefaultPoolId, delayed);
        Release();
        return SE_InsufficientMemory;
    }
    delayed->m_pAction = this;
    delayed->m_customParams = custom;
    // The queue holds its own reference from here.
    const bool waits = g_pEventMgr->EnqueueDelayedAction(delayed);
    if (waits && paused && delay >= 1024)
        g_pEventMgr->PauseDelayedAction(delayed);
    Release();
    return SE_Success;
}

SERESULT CSePlayAndContinueAction::Execute(CSeDelayedAction& delayed)
{
    if (m_pPrevious)
    {
        m_pPrevious->StopWithFade(TransParams{m_fadeOutMs, m_fadeCurve}, true);
        m_pPrevious = nullptr;
    }
    CSeHierarchyNode* node = GetTargetNode();
    if (!node)
        return SE_IDNotFound;
    const TransParams fadeIn{m_fadeOutMs, m_fadeCurve};
    SeContinuationParams continuation{m_pList, m_pauseCount};
    if (m_pList)
        m_pList->AddRef();
    SeNodePlayParams params;
    params.playKind = SePlayKind_Continuous;
    params.instigator = m_pContainer ? m_pContainer : node;
    params.sequence = m_pSequence;
    params.gameObj = delayed.GameObj();
    params.fadeIn = &fadeIn;
    params.customParams = delayed.CustomParams();
    params.history = m_history;
    params.startPaused = m_startPaused;
    params.sampleOffset = delayed.StartOffset();
    params.continuation = &continuation;
    params.continuationId = m_continuationId;
    params.firstItem = m_firstItem;
    const SERESULT result = node->Play(params);
    if (continuation.list)
        continuation.list->Release();
    node->Release();
    return result;
}

bool CSePlayAndContinueAction::BreakContinuation(CSeHierarchyNode* breakNode, CSeRegisteredObj* gameObj)
{
    CSePlayContinuation::NextItem next;
    if (CSePlayContinuation::Next(m_pList, m_history, gameObj, next, breakNode) != CSePlayContinuation::Walk_Found)
        return true;
    SetTarget(next.id, false);
    return false;
}
} // namespace SE
