// Delayed actions: scheduling by frame, running, pausing, resuming and dropping them.

#include "Hierarchy/Actions/CSeDelayedActionQueue.h"

#include "Base/CSeObjectIndex.h"
#include "Base/SeThreadGuard.h"
#include "Base/SoundEngineState.h"
#include "Base/CSeAudioClock.h"
#include "Events/CSeDelayedAction.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/SeExceptionList.h"
#include "Hierarchy/Actions/CSePlayAndContinueAction.h"
#include "Hierarchy/CSeEventAction.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineCommands.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeDelayedActionQueue* g_pDelayedActions = nullptr;

namespace
{
// The node, or one on its parent and bus chains, is the one looked for.
bool IsOnChains(CSeHierarchyNode* target, CSeIndexedObject* node)
{
    return target->HasAncestor(static_cast<CSeHierarchyNode*>(node));
}

// The target, or a node on its chains, is in the list with the same is-bus flag.
bool IsExcepted(const CSeEventAction& action, const SeExceptionList& exceptions)
{
    if (exceptions.Contains(action.TargetID(), action.TargetIsBus()))
        return true;
    CSeHierarchyNode* target = action.GetTargetNode();
    if (!target)
        return false;
    bool excepted = false;
    for (SeUInt32 i = 0; i < exceptions.count && !excepted; ++i)
    {
        auto* listed = static_cast<CSeHierarchyNode*>(
            g_pIndex->GetNodePtrAndAddRef(exceptions.entries[i].id, exceptions.entries[i].isBus != 0));
        if (!listed)
            continue;
        excepted = target->HasAncestor(listed);
        listed->Release();
    }
    target->Release();
    return excepted;
}
} // namespace

// What one list operation acts on.
struct CSeDelayedActionQueue::Match
{
    bool nodeGiven = false; // node match: null matches everything unless required
    CSeIndexedObject* node = nullptr;
    CSeRegisteredObj* gameObj = nullptr; // null: every game object
    SePlayingID playingId = SE_INVALID_PLAYING_ID;
    const SeExceptionList* exceptions = nullptr;
    bool actionGiven = false;
    SeUniqueID actionId = SE_INVALID_UNIQUE_ID;
    bool skipDuckRecovery = false;
    bool skipResumes = false; // include-resume-actions clear
    bool onlyPlays = false;

    bool operator()(const CSeDelayedAction* delayed) const
    {
        const CSeEventAction& action = *delayed->Action();
        if (skipDuckRecovery && action.ActionType() == SeActionType_DuckRecovery)
            return false;
        if (skipResumes && action.Kind() == SE_ACTION_KIND_RESUME)
            return false;
        if (onlyPlays && action.Kind() != SE_ACTION_KIND_PLAY)
            return false;
        if (gameObj && delayed->GameObj() != gameObj)
            return false;
        if (playingId != SE_INVALID_PLAYING_ID && delayed->PlayingID() != playingId)
            return false;
        if (actionGiven && action.ID() != actionId)
            return false;
        if (exceptions && IsExcepted(action, *exceptions))
            return false;
        if (nodeGiven || node)
        {
            if (!node)
                return false;
            CSeHierarchyNode* target = action.GetTargetNode();
            if (!target)
                return false;
            const bool onChains = IsOnChains(target, node);
            target->Release();
            return onChains;
        }
        return true;
    }
};

SERESULT CSeDelayedActionQueue::Init()
{
    if (m_waiting.Init() != SE_Success || m_paused.Init() != SE_Success)
        return SE_InsufficientMemory;
    return SE_Success;
}

void CSeDelayedActionQueue::Term()
{
    DiscardAll();
    m_waiting.Term();
    m_paused.Term();
}

bool CSeDelayedActionQueue::EnqueueDelayedAction(CSeDelayedAction* delayedAction)
{
    SE_ASSERT_AUDIO_THREAD();
    g_pPlayingIdMgr->AddActionRef(delayedAction->PlayingID());
    CSeEventAction* action = delayedAction->Action();
    action->AddRef();

    // A negative randomised delay runs at once.
    const SeInt32 signedDelay = action->GetDelay();
    const SeUInt32 delay = signedDelay > 0 ? static_cast<SeUInt32>(signedDelay) : 0;
    SeUInt32 frames = delay / CSeAudioClock::FrameLength;
    const SeUInt32 remainder = delay % CSeAudioClock::FrameLength;
    delayedAction->m_launchFrame = CSeAudioClock::FrameCounter();
    delayedAction->m_startOffset = remainder;

    if (frames != 0 && action->ActionType() == SeActionType_PlayAndContinue)
    {
        // Continuous playback schedules its next item ahead by the look-ahead frames.
        const SeUInt32 lookAhead = frames < g_Settings.lookAheadFrames ? frames : g_Settings.lookAheadFrames;
        frames -= lookAhead;
        delayedAction->m_startOffset = lookAhead * CSeAudioClock::FrameLength + remainder;
    }
    if (frames == 0)
    {
        RunAndDiscard(delayedAction);
        return false;
    }
    delayedAction->m_launchFrame += frames;
    if (m_waiting.Insert(delayedAction->m_launchFrame, delayedAction))
        return true;
    Discard(delayedAction);
    return false;
}

void CSeDelayedActionQueue::ForgetInstigator(const CSePlaybackInstance* instance)
{
    auto forget = [instance](CSeDelayedAction* delayed)
    {
        if (delayed->Action()->ActionType() == SeActionType_PlayAndContinue)
            static_cast<CSePlayAndContinueAction*>(delayed->Action())->ClearInstigator(instance);
    };
    m_waiting.ForEach(forget);
    m_paused.ForEach(forget);
}

void CSeDelayedActionQueue::RunAndDiscard(CSeDelayedAction* delayedAction)
{
    delayedAction->Action()->Execute(*delayedAction);
    Discard(delayedAction);
}

void CSeDelayedActionQueue::Discard(CSeDelayedAction* delayedAction)
{
    const SePlayingID playingId = delayedAction->PlayingID();
    CSeEventAction* action = delayedAction->Action();
    SeDelete(g_DefaultPoolId, delayedAction);
    // The end of the playing id may call the game back: nothing of the action is touched after.
    action->Release();
    g_pPlayingIdMgr->ReleaseActionRef(playingId);
}

void CSeDelayedActionQueue::ProcessDueActions()
{
    SE_ASSERT_AUDIO_THREAD();
    const SeUInt32 frame = CSeAudioClock::FrameCounter();
    while (CSeDelayedAction* due = m_waiting.PopFirstUpTo(frame))
    {
        RunAndDiscard(due);
        LEngine::NextCommandBatch();
        CSeAudioClock::NextCommand();
    }
}

void CSeDelayedActionQueue::DiscardAll()
{
    while (CSeDelayedAction* paused = m_paused.PopFirst())
        Discard(paused);
    while (CSeDelayedAction* waiting = m_waiting.PopFirst())
        Discard(waiting);
}

void CSeDelayedActionQueue::MoveToPaused(CSeDelayedAction* delayedAction)
{
    delayedAction->m_pauseFrame = CSeAudioClock::FrameCounter();
    delayedAction->m_pauseCount = 0;
    if (!m_paused.Insert(delayedAction->Action()->TargetID(), delayedAction))
        Discard(delayedAction);
}

void CSeDelayedActionQueue::Resume(CSeDelayedAction* delayedAction)
{
    // It waits what was left of its wait when it was paused.
    delayedAction->m_launchFrame =
        CSeAudioClock::FrameCounter() + delayedAction->m_launchFrame - delayedAction->m_pauseFrame;
    if (!m_waiting.Insert(delayedAction->m_launchFrame, delayedAction))
        Discard(delayedAction);
}

void CSeDelayedActionQueue::PauseDelayedAction(CSeDelayedAction* delayedAction)
{
    SE_ASSERT_AUDIO_THREAD();
    if (m_waiting.Remove(delayedAction))
        MoveToPaused(delayedAction);
    else if (m_paused.Contains(delayedAction))
        ++delayedAction->m_pauseCount;
}

void CSeDelayedActionQueue::RemoveDelayedAction(CSeDelayedAction* delayedAction)
{
    SE_ASSERT_AUDIO_THREAD();
    if (m_paused.Remove(delayedAction) || m_waiting.Remove(delayedAction))
        Discard(delayedAction);
}

void CSeDelayedActionQueue::DiscardMatches(const Match& match, bool waiting, bool paused)
{
    auto discard = [this](CSeDelayedAction* delayed) { Discard(delayed); };
    if (waiting)
        m_waiting.Extract(match, discard);
    if (paused)
        m_paused.Extract(match, discard);
}

void CSeDelayedActionQueue::PauseMatches(const Match& match)
{
    // Paused ones count one pause more; waiting ones move (after the walk, so that none is
    // counted twice).
    m_paused.ForEach(
        [&](CSeDelayedAction* delayed)
        {
            if (match(delayed))
                ++delayed->m_pauseCount;
        });
    m_waiting.Extract(match, [this](CSeDelayedAction* delayed) { MoveToPaused(delayed); });
}

void CSeDelayedActionQueue::ResumeMatches(const Match& match, bool resumeAll)
{
    // A chain's next item that waits no longer takes over the pause fade of the item before.
    m_waiting.ForEach(
        [&](CSeDelayedAction* delayed)
        {
            if (delayed->Action()->ActionType() == SeActionType_PlayAndContinue && match(delayed))
                static_cast<CSePlayAndContinueAction*>(delayed->Action())->ReleasePauseTransition();
        });
    m_paused.Extract(
        [&](CSeDelayedAction* delayed)
        {
            if (!match(delayed))
                return false;
            if (resumeAll || delayed->m_pauseCount == 0)
                return true;
            --delayed->m_pauseCount;
            return false;
        },
        [this](CSeDelayedAction* delayed) { Resume(delayed); });
}

void CSeDelayedActionQueue::StopDelayedActions(CSeIndexedObject* node, CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    SE_ASSERT_AUDIO_THREAD();
    Match match;
    match.node = node;
    match.gameObj = gameObj;
    match.playingId = playingId;
    match.skipDuckRecovery = true;
    DiscardMatches(match, true, true);
}

void CSeDelayedActionQueue::BreakDelayedActions(
    CSeIndexedObject* node, CSeRegisteredObj* gameObj, SePlayingID playingId)
{
    SE_ASSERT_AUDIO_THREAD();
    Match match;
    match.node = node;
    match.gameObj = gameObj;
    match.playingId = playingId;
    match.onlyPlays = true;
    DiscardMatches(match, true, false);
    // A chain's next item goes when the break leaves its chain nothing more to play; otherwise
    // the action moves on to what is left above the broken levels.
    match.onlyPlays = false;
    auto breaks = [&](CSeDelayedAction* delayed)
    {
        if (delayed->Action()->ActionType() != SeActionType_PlayAndContinue || !match(delayed))
            return false;
        return static_cast<CSePlayAndContinueAction*>(delayed->Action())
            ->BreakContinuation(static_cast<CSeHierarchyNode*>(node), delayed->GameObj());
    };
    auto discard = [this](CSeDelayedAction* delayed) { Discard(delayed); };
    m_waiting.Extract(breaks, discard);
    m_paused.Extract(breaks, discard);
}

void CSeDelayedActionQueue::PauseDelayedActions(
    CSeIndexedObject* node, CSeRegisteredObj* gameObj, bool includeResumes, SePlayingID playingId)
{
    SE_ASSERT_AUDIO_THREAD();
    Match match;
    match.node = node;
    match.gameObj = gameObj;
    match.playingId = playingId;
    match.skipDuckRecovery = true;
    match.skipResumes = !includeResumes;
    PauseMatches(match);
}

void CSeDelayedActionQueue::ResumeDelayedActions(
    CSeIndexedObject* node, CSeRegisteredObj* gameObj, bool resumeAll, SePlayingID playingId)
{
    SE_ASSERT_AUDIO_THREAD();
    Match match;
    match.node = node;
    match.gameObj = gameObj;
    match.playingId = playingId;
    ResumeMatches(match, resumeAll);
}

void CSeDelayedActionQueue::StopDelayedActionsOfObject(
    CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, SePlayingID playingId)
{
    Match match;
    match.gameObj = gameObj;
    match.exceptions = &exceptions;
    match.playingId = playingId;
    match.skipDuckRecovery = true;
    DiscardMatches(match, true, true);
}

void CSeDelayedActionQueue::PauseDelayedActionsOfObject(
    CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, bool includeResumes, SePlayingID playingId)
{
    Match match;
    match.gameObj = gameObj;
    match.exceptions = &exceptions;
    match.playingId = playingId;
    match.skipDuckRecovery = true;
    match.skipResumes = !includeResumes;
    PauseMatches(match);
}

void CSeDelayedActionQueue::ResumeDelayedActionsOfObject(
    CSeRegisteredObj* gameObj, const SeExceptionList& exceptions, bool resumeAll, SePlayingID playingId)
{
    Match match;
    match.gameObj = gameObj;
    match.exceptions = &exceptions;
    match.playingId = playingId;
    ResumeMatches(match, resumeAll);
}

void CSeDelayedActionQueue::RemoveWaitingActionsOfNode(CSeIndexedObject* node)
{
    Match match;
    match.nodeGiven = true;
    match.node = node;
    match.skipDuckRecovery = true;
    DiscardMatches(match, true, false);
}

void CSeDelayedActionQueue::RemovePausedActionsOfNode(CSeIndexedObject* node)
{
    Match match;
    match.nodeGiven = true;
    match.node = node;
    DiscardMatches(match, false, true);
}

void CSeDelayedActionQueue::DiscardDelayedActionsOfAction(
    SeUniqueID actionId, SePlayingID playingId, CSeRegisteredObj* gameObj)
{
    Match match;
    match.actionGiven = true;
    match.actionId = actionId;
    match.playingId = playingId;
    match.gameObj = gameObj;
    DiscardMatches(match, true, true);
}

void CSeDelayedActionQueue::PauseDelayedActionsOfAction(
    SeUniqueID actionId, SePlayingID playingId, CSeRegisteredObj* gameObj)
{
    Match match;
    match.actionGiven = true;
    match.actionId = actionId;
    match.playingId = playingId;
    match.gameObj = gameObj;
    PauseMatches(match);
}

void CSeDelayedActionQueue::ResumeDelayedActionsOfAction(
    SeUniqueID actionId, SePlayingID playingId, CSeRegisteredObj* gameObj)
{
    Match match;
    match.actionGiven = true;
    match.actionId = actionId;
    match.playingId = playingId;
    match.gameObj = gameObj;
    ResumeMatches(match, false);
}

void CSeDelayedActionQueue::DiscardDelayedActionsOfPlayingID(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return;
    Match match;
    match.playingId = playingId;
    DiscardMatches(match, true, true);
}

void CSeDelayedActionQueue::PauseDelayedActionsOfPlayingID(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return;
    Match match;
    match.playingId = playingId;
    match.skipDuckRecovery = true;
    PauseMatches(match);
}

void CSeDelayedActionQueue::ResumeDelayedActionsOfPlayingID(SePlayingID playingId)
{
    if (playingId == SE_INVALID_PLAYING_ID)
        return;
    Match match;
    match.playingId = playingId;
    ResumeMatches(match, false);
}
} // namespace SE
