#include "Hierarchy/Actions/CSePlayAndContinueAction.h"

#include "Base/CSeAudioClock.h"
#include "Events/CSeDelayedAction.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Playback/CSeDynamicSequence.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Memory/SeNew.h"
#include "Sync/CSeTransitionMgr.h"
#include "Sync/CSeTransitionUser.h"

namespace SE
{
// The delayed action of a chain's next item, which follows the fades of the item before while
// it waits.
class CSePlayAndContinueAction::Waiting final : public CSeDelayedAction, public CSeTransitionUser
{
public:
    explicit Waiting(CSeRegisteredObj* gameObj) : CSeDelayedAction(gameObj) {}
    ~Waiting() override
    {
        auto* action = static_cast<CSePlayAndContinueAction*>(Action());
        if (!action || !g_pTransitionMgr)
            return;
        if (action->m_pFade)
            g_pTransitionMgr->RemoveTransitionUser(action->m_pFade, this);
        if (action->m_pPause)
            g_pTransitionMgr->RemoveTransitionUser(action->m_pPause, this);
        action->m_pWaiting = nullptr;
    }

    void TransUpdateValue(SeUInt32 kind, SeReal32, bool done) override
    {
        if (!done)
            return;
        auto* action = static_cast<CSePlayAndContinueAction*>(Action());
        switch (kind)
        {
        case SeFade_PlayIn:
        case SeFade_StopOut:
            action->m_pFade = nullptr;
            // The chain was stopped before its next item started.
            if (kind == SeFade_StopOut)
                g_pDelayedActions->RemoveDelayedAction(this);
            break;
        case SeFade_PauseOut:
        case SeFade_ResumeIn:
            action->m_pPause = nullptr;
            if (kind == SeFade_PauseOut)
                g_pDelayedActions->PauseDelayedAction(this);
            break;
        default:
            break;
        }
    }
};

CSePlayAndContinueAction* CSePlayAndContinueAction::Create(SeUniqueID target, CSePlayContinuation* list)
{
    auto* action = SeNew<CSePlayAndContinueAction>(
        g_DefaultPoolId, SeUniqueID{0}, static_cast<SeUInt16>(SeActionType_PlayAndContinue));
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

void CSePlayAndContinueAction::SetPath(const SeContinuedPath& path)
{
    m_pathUser.Hold(path.path);
    m_pathNodeId = path.nodeId;
}

void CSePlayAndContinueAction::SetInstigator(
    CSePlaybackInstance* previous, SeTimeMs fadeOutMs, SeCurveInterpolation curve)
{
    m_pPrevious = previous;
    m_fadeOutMs = fadeOutMs;
    m_fadeCurve = curve;
    m_noInstanceYet = false;
}

void CSePlayAndContinueAction::SetFadeTransition(CSeValueTransition* fade, bool isStopFade)
{
    m_pFade = fade;
    m_fadeIsStop = isStopFade;
}

void CSePlayAndContinueAction::SetPauseTransition(CSeValueTransition* pause)
{
    m_pPause = pause;
}

void CSePlayAndContinueAction::ReleasePauseTransition()
{
    if (m_pPause && m_pWaiting && g_pTransitionMgr)
        g_pTransitionMgr->RemoveTransitionUser(m_pPause, m_pWaiting);
    m_pPause = nullptr;
}

void CSePlayAndContinueAction::ClearInstigator(const CSePlaybackInstance* instance)
{
    if (m_pPrevious == instance)
        m_pPrevious = nullptr;
}

SERESULT CSePlayAndContinueAction::Queue(
    CSeRegisteredObj* gameObj, const SeCustomParams& custom, SeUInt32 delay, bool paused)
{
    auto* waiting = g_pDelayedActions ? SeNew<Waiting>(g_DefaultPoolId, gameObj) : nullptr;
    SERESULT result = waiting ? SetPropertyInt(PropDelay, static_cast<SeInt32>(delay), 0, 0) : SE_InsufficientMemory;
    // The fades carry on with this action as their user: their first owner may go before it runs.
    CSeValueTransition* fades[2] = {m_pFade, m_pPause};
    SeUInt32 followed = 0;
    for (; result == SE_Success && followed < 2; ++followed)
        if (fades[followed]
            && (!g_pTransitionMgr || g_pTransitionMgr->AddTransitionUser(fades[followed], waiting) != SE_Success))
            result = SE_UserListFull;
    if (result != SE_Success)
    {
        for (SeUInt32 i = 0; waiting && g_pTransitionMgr && i + 1 < followed; ++i)
            if (fades[i])
                g_pTransitionMgr->RemoveTransitionUser(fades[i], waiting);
        SeDelete(g_DefaultPoolId, static_cast<CSeDelayedAction*>(waiting));
        m_pFade = m_pPause = nullptr;
        Release();
        return result;
    }
    waiting->m_pAction = this;
    waiting->m_customParams = custom;
    m_pWaiting = waiting;
    // The queue holds its own reference from here.
    const bool waits = g_pDelayedActions->EnqueueDelayedAction(waiting);
    if (waits && paused && delay >= CSeAudioClock::FrameLength)
        g_pDelayedActions->PauseDelayedAction(waiting);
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
    SeContinuationParams continuation{
        m_pList, m_pauseCount, m_pFade, m_pPause, m_fadeIsStop, {m_pathUser.Path(), m_pathNodeId}};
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
    // The item has taken the path on, or the path goes with its last user.
    m_pathUser.Drop();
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
