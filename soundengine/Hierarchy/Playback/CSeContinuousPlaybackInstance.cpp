#include "Hierarchy/Playback/CSeContinuousPlaybackInstance.h"

#include "Base/CSeAudioClock.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SoundEngineState.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Hierarchy/Actions/CSePlayAndContinueAction.h"
#include "Hierarchy/Containers/CSeRandomSequenceContainer.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Playback/CSePlayContinuation.h"
#include "Sync/CSeTransitionMgr.h"

#include <algorithm>

namespace SE
{
namespace
{
bool IsCrossfade(SeUInt8 mode)
{
    return mode == CSeRandomSequenceContainer::Transition_CrossfadeAmplitude
        || mode == CSeRandomSequenceContainer::Transition_CrossfadePower;
}

SeUInt32 Samples(SeReal64 ms)
{
    const SeInt32 samples = MsToSampleCount(ms);
    return samples > 0 ? static_cast<SeUInt32>(samples) : 0;
}
} // namespace

CSeContinuousPlaybackInstance::CSeContinuousPlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
    const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
    CSeInstanceLimiter* busLimiter)
    : CSePlaybackInstance(sound, source, params, priority, nodeLimiter, busLimiter), m_history(params.history),
      m_pContainer(params.instigator), m_firstItem(params.firstItem)
{
    m_continuationId = params.continuationId != 0 ? params.continuationId : CSePlayContinuation::NewContinuationID();
    if (m_pContainer)
        m_pContainer->AddRef();
    if (params.continuation)
    {
        m_pList = params.continuation->list;
        m_chainPauseCount = params.continuation->pauseCount;
        m_pHandedFade = params.continuation->fade;
        m_pHandedPause = params.continuation->pause;
        m_handedFadeIsStop = params.continuation->fadeIsStop;
        m_continuedPath = params.continuation->path;
        params.continuation->fade = nullptr;
        params.continuation->pause = nullptr;
    }
    if (m_pList)
    {
        m_pList->AddRef();
        for (SeUInt32 i = 0; i < m_pList->Count(); ++i)
            if (const CSeRandomSequenceContainer* container = m_pList->At(i).container)
                m_chainModes |= 1u << container->TransitionMode();
    }
    m_history.LowerToContinuous();
}

CSeContinuousPlaybackInstance::~CSeContinuousPlaybackInstance()
{
    DropNext();
    if (m_pContainer)
        m_pContainer->Release();
}

SERESULT CSeContinuousPlaybackInstance::Init()
{
    const SERESULT result = CSePlaybackInstance::Init();
    // The fades still running on the item before carry this one along: a stop fade-out stops it
    // with the other, a pause fade-out pauses it.
    if (m_pHandedFade && g_pTransitionMgr && g_pTransitionMgr->AddTransitionUser(m_pHandedFade, this) == SE_Success)
    {
        m_pPlayStopFade = m_pHandedFade;
        m_playStopFade = m_pHandedFade->Current();
        m_flags |= m_handedFadeIsStop ? Flag_StopFadeRunning : Flag_FadeInRunning;
    }
    if (m_pHandedPause && g_pTransitionMgr && g_pTransitionMgr->AddTransitionUser(m_pHandedPause, this) == SE_Success)
    {
        m_pPauseFade = m_pHandedPause;
        m_pauseFade = m_pHandedPause->Current();
        m_pauseCount = m_chainPauseCount != 0 ? m_chainPauseCount : 1;
        m_flags |= Flag_PauseFadeRunning;
    }
    m_pHandedFade = m_pHandedPause = nullptr;
    // A paused chain starts its next items paused, unless a pause fade-out takes them there.
    if (m_chainPauseCount != 0 && !m_pPauseFade)
        m_flags |= Flag_StartPaused;
    RecomputeGain();
    return result;
}

void CSeContinuousPlaybackInstance::DropNext()
{
    if (m_pList)
        m_pList->Release();
    m_pList = nullptr;
    m_nextItem = 0;
    m_nextComputed = true;
}

void CSeContinuousPlaybackInstance::PrepareNextToPlay()
{
    if (m_nextComputed)
        return;
    m_nextComputed = true;
    CSePlayContinuation::NextItem next;
    if (CSePlayContinuation::Next(m_pList, m_history, m_pGameObj, next) != CSePlayContinuation::Walk_Found)
        return;
    m_nextItem = next.id;
    m_mode = next.container->TransitionMode();
    const bool timed = IsCrossfade(m_mode) || m_mode == CSeRandomSequenceContainer::Transition_Delay
        || m_mode == CSeRandomSequenceContainer::Transition_TriggerRate;
    m_transitionTime = timed ? next.container->GetTransitionTime(m_pGameObj) : 0.0f;
}

CSePlayAndContinueAction* CSeContinuousPlaybackInstance::MakeNextAction(bool withFade)
{
    CSePlayAndContinueAction* action = CSePlayAndContinueAction::Create(m_nextItem, m_pList);
    if (!action)
        return nullptr;
    if (withFade && m_pPlayStopFade)
        action->SetFadeTransition(m_pPlayStopFade, (m_flags & Flag_StopFadeRunning) != 0);
    if (m_pPauseFade)
        action->SetPauseTransition(m_pPauseFade);
    action->SetHistory(m_history);
    action->SetInstigatingContainer(m_pContainer);
    action->SetPauseCount(m_pauseCount);
    action->SetPath({m_pPath, m_pathNodeId});
    return action;
}

void CSeContinuousPlaybackInstance::OnVoiceEnding()
{
    if (IsStopped())
        return;
    PrepareNextToPlay();
    if (m_mode != CSeRandomSequenceContainer::Transition_SampleAccurate || m_nextItem == 0)
        return;
    // The next voice is queued now and continues this one's samples.
    if (CSePlayAndContinueAction* action = MakeNextAction(true))
    {
        action->SetContinuationID(m_continuationId);
        action->SetStartPaused(IsPaused());
        action->Queue(m_pGameObj, m_custom, 0, false);
    }
    DropNext();
}

void CSeContinuousPlaybackInstance::OnEndApproaching(SeReal32 remainingMs)
{
    if (IsStopping())
        return;
    PrepareNextToPlay();
    if (m_nextItem == 0)
        return;
    SeUInt32 delay = 0;
    SeReal32 crossfade = 0.0f;
    if (IsCrossfade(m_mode))
    {
        // Too little left to fade over: the next item follows at the end.
        if (remainingMs < 50.0f)
            return;
        crossfade = std::min(m_transitionTime, remainingMs / 2.0f);
        delay = Samples(remainingMs - crossfade);
    }
    else if (m_mode == CSeRandomSequenceContainer::Transition_TriggerRate)
    {
        const SeUInt32 frame = CSeAudioClock::VoiceFrameLength(IsMotion());
        delay = std::max(Samples(m_transitionTime), frame) + m_startOffset + frame;
    }
    else
    {
        return;
    }
    CSePlayAndContinueAction* action = MakeNextAction(m_mode == CSeRandomSequenceContainer::Transition_TriggerRate);
    if (action)
    {
        if (IsCrossfade(m_mode))
            action->SetInstigator(this, static_cast<SeTimeMs>(crossfade),
                m_mode == CSeRandomSequenceContainer::Transition_CrossfadePower ? SeCurveInterpolation_Sine
                                                                                : SeCurveInterpolation_Linear);
        action->Queue(m_pGameObj, m_custom, delay, IsPaused() && !m_pPauseFade);
    }
    DropNext();
}

void CSeContinuousPlaybackInstance::Term(bool failed)
{
    LeaveLimiters();
    // Whatever ends this instance, no waiting action may fade it out any more.
    if (g_pDelayedActions)
        g_pDelayedActions->ForgetInstigator(this);
    if (!(m_flags & Flag_StoppedByRequest))
        PrepareNextToPlay();
    if (HandsOnAtTerm())
    {
        if (CSePlayAndContinueAction* action = MakeNextAction(true))
        {
            SeUInt32 delay = 0;
            if (failed || VoiceFailed() || m_voiceState == SeVoiceState_None)
            {
                // Nothing was heard: the next item takes this one's place in the chain, a little
                // later so that a chain of failing items cannot spin.
                action->SetFirstItem(m_firstItem);
                if (m_mode == CSeRandomSequenceContainer::Transition_Delay)
                    delay = Samples(m_transitionTime);
                delay = std::max(delay, (g_Settings.lookAheadFrames + 10) * CSeAudioClock::FrameLength);
            }
            else if (m_mode == CSeRandomSequenceContainer::Transition_Delay)
            {
                delay = Samples(m_transitionTime);
            }
            else if (m_mode == CSeRandomSequenceContainer::Transition_SampleAccurate)
            {
                action->SetContinuationID(m_continuationId);
            }
            action->Queue(m_pGameObj, m_custom, delay, m_transitionTime > 0.0f && IsPaused() && !m_pPauseFade);
        }
    }
    DropNext();
    CSePlaybackInstance::Term(failed);
}

void CSeContinuousPlaybackInstance::BreakLoop(const CSeHierarchyNode* breakNode)
{
    if (breakNode && m_pList)
    {
        CSeHierarchyNode* next =
            m_nextItem ? static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(m_nextItem, false)) : nullptr;
        const bool nextBroken = !m_nextComputed || !next || next->HasAncestor(breakNode);
        if (next)
            next->Release();
        if (nextBroken)
        {
            while (
                !m_pList->IsEmpty() && m_pList->Last().container && m_pList->Last().container->HasAncestor(breakNode))
            {
                m_history.PopContinuous();
                m_pList->PopLast();
            }
            m_nextItem = 0;
            m_nextComputed = m_pList->IsEmpty();
            if (m_pList->IsEmpty())
                DropNext();
        }
    }
    CSePlaybackInstance::BreakLoop(breakNode);
}

bool CSeContinuousPlaybackInstance::HandsOnAtTerm() const
{
    // A crossfade asked to stop does not start what it would have faded into.
    return m_nextItem != 0 && !(m_flags & Flag_StoppedByRequest)
        && (!(m_flags & Flag_StopRequested) || !IsCrossfade(m_mode));
}

void CSeContinuousPlaybackInstance::StopImmediately(SeUInt32 reason, bool noCommand)
{
    CSePlaybackInstance::StopImmediately(reason, noCommand);
    DropNext();
}

bool CSeContinuousPlaybackInstance::SeekAllowed() const
{
    constexpr SeUInt32 overlapping = (1u << CSeRandomSequenceContainer::Transition_CrossfadeAmplitude)
        | (1u << CSeRandomSequenceContainer::Transition_CrossfadePower)
        | (1u << CSeRandomSequenceContainer::Transition_TriggerRate);
    // Items that overlap the next one, or that the next one continues sample by sample, keep
    // their place.
    if (m_chainModes & overlapping)
        return false;
    return !(m_chainModes & (1u << CSeRandomSequenceContainer::Transition_SampleAccurate)) || m_continuationFlag;
}

void CSeContinuousPlaybackInstance::SeekToTime(SeReal32 ms, bool snap)
{
    if (SeekAllowed())
        CSePlaybackInstance::SeekToTime(ms, snap);
}

void CSeContinuousPlaybackInstance::SeekToPercent(SeReal32 percent, bool snap)
{
    if (SeekAllowed())
        CSePlaybackInstance::SeekToPercent(percent, snap);
}
} // namespace SE
