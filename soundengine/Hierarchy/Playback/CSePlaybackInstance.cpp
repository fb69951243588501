#include "Hierarchy/Playback/CSePlaybackInstance.h"

#include "Banks/CSeLoadedBank.h"
#include "Events/CSePlayingIdMgr.h"
#include "Objects/CSeRegisteredObj.h"
#include "Sync/CSeTransitionMgr.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Positioning/SeDistancePriority.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineCommands.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
SeUInt32 s_instanceSerial = 0;
} // namespace

CSePlaybackInstance::CSePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
    const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
    CSeInstanceLimiter* busLimiter)
    : m_pSound(sound), m_pSource(source), m_pGameObj(params.gameObj), m_serial(++s_instanceSerial),
      m_basePriority(priority.basePriority), m_distanceOffset(priority.distanceOffset), m_pNodeLimiter(nodeLimiter),
      m_pBusLimiter(busLimiter)
{
    m_priority = priority.priority;
    SeLimiterEntry::m_serial = m_serial;
    m_custom = params.customParams;
    m_pSound->AddRef();
    if (m_pGameObj)
        m_pGameObj->AddRef();
    if (m_pSource && m_pSource->StorageKind() == SeStorage_InMemory && !m_pSource->m_pMemory)
        m_mediaBankId = m_pSource->m_fileId;
    if (params.startPaused)
        m_flags |= Flag_StartPaused;
    m_isMotion = params.motion;
    m_pSound->AddInstance(this);
}

CSePlaybackInstance::~CSePlaybackInstance()
{
    m_mutes.Term();
    if (m_ownsSource)
        SeDelete(g_DefaultPoolId, m_pSource);
    if (m_pGameObj)
        m_pGameObj->Release();
    m_pSound->Release();
}

SERESULT CSePlaybackInstance::Init()
{
    if (m_pNodeLimiter)
        m_pNodeLimiter->Insert(this, CSeInstanceLimiter::Kind_Node);
    if (m_pBusLimiter)
        m_pBusLimiter->Insert(this, CSeInstanceLimiter::Kind_Bus);
    CSeVoiceManager::GlobalLimiter().Insert(this, CSeInstanceLimiter::Kind_Global);
    if (PlayingID() == SE_INVALID_PLAYING_ID)
        return SE_Fail;
    m_callbackFlags = g_pPlayingIdMgr->AddInstanceRef(PlayingID());
    m_flags |= Flag_Counted;
    m_bypassAll = m_pSound->GetBypassAllEffects(m_pGameObj);
    return InitPath();
}

void CSePlaybackInstance::LeaveLimiters()
{
    if (m_pNodeLimiter)
        m_pNodeLimiter->Remove(this);
    if (m_pBusLimiter)
        m_pBusLimiter->Remove(this);
    CSeVoiceManager::GlobalLimiter().Remove(this);
    m_pNodeLimiter = nullptr;
    m_pBusLimiter = nullptr;
}

void CSePlaybackInstance::Term(bool)
{
    if (IsVirtual())
        BecomeReal(false);
    m_flags |= Flag_Terminated;
    LeaveLimiters();
    SePlayCountParams params;
    params.priority = m_priority;
    params.gameObj = m_pGameObj;
    m_pSound->RemovePlayCount(params);

    LeavePath();
    DropFade(m_pPlayStopFade);
    DropFade(m_pPauseFade);
    m_pSound->RemoveInstance(this);
    LEngine::RemoveCommands(this);
    ReleaseMedia();
    DropMotionParams();
    if (m_flags & Flag_Counted)
    {
        m_flags &= ~Flag_Counted;
        // May end the playing id, which calls the game back: nothing of the instance is read after.
        g_pPlayingIdMgr->ReleaseInstanceRef(PlayingID());
    }
}

// Transport ---------------------------------------------------------------------------------------

void CSePlaybackInstance::Command(SeUInt32 command)
{
    LEngine::EnqueueCommand(command, this);
}

void CSePlaybackInstance::DropFade(CSeValueTransition*& fade)
{
    if (fade && g_pTransitionMgr)
        g_pTransitionMgr->RemoveTransitionUser(fade, this);
    fade = nullptr;
}

void CSePlaybackInstance::FadeTo(CSeValueTransition*& fade, SeReal32& value, SeUInt32 code, SeReal32 target,
    SeTimeMs time, SeCurveInterpolation curve)
{
    if (fade && g_pTransitionMgr)
    {
        g_pTransitionMgr->ChangeTransitionTarget(fade, code, target, time, curve, SeValueMeaning_Independent);
        return;
    }
    if (g_pTransitionMgr)
    {
        const SeTransitionParameters parameters{
            this, code, value, target, time, static_cast<SeUInt32>(curve), false, true};
        fade = g_pTransitionMgr->AddTransition(parameters, true);
        if (fade)
            return;
    }
    // No transition: the end value applies at once, with what its end means.
    TransUpdateValue(code, target, true);
}

void CSePlaybackInstance::PlayWithFade(const TransParams& fade, bool startPaused)
{
    m_flags |= Flag_Playing;
    if (fade.transitionTime > 0)
    {
        m_playStopFade = 0.0f;
        m_flags |= Flag_FadeInRunning;
        FadeTo(m_pPlayStopFade, m_playStopFade, SeFade_PlayIn, 1.0f, fade.transitionTime, fade.curve);
    }
    if (startPaused || (m_flags & Flag_StartPaused))
    {
        m_flags |= Flag_Paused;
        Command(LEngine::SeLECommand_PlayPaused);
        if (m_pPlayStopFade && g_pTransitionMgr)
            g_pTransitionMgr->PauseTransition(m_pPlayStopFade);
        PausePath(true);
    }
    else
    {
        Command(LEngine::SeLECommand_Play);
    }
    if (m_flags & Flag_StopRequested)
        StopImmediately(0, false);
    RecomputeGain();
}

void CSePlaybackInstance::StopWithFade(const TransParams& fade, bool stopNow)
{
    if (IsPaused() || (m_flags & Flag_PauseFadeRunning))
    {
        StopImmediately(0, false);
        return;
    }
    m_flags |= Flag_StopRequested;
    if (fade.transitionTime > 0)
    {
        m_flags = (m_flags | Flag_StopFadeRunning) & ~Flag_FadeInRunning;
        FadeTo(m_pPlayStopFade, m_playStopFade, SeFade_StopOut, 0.0f, fade.transitionTime, fade.curve);
        return;
    }
    // No voice yet: the stop command drops the play still queued.
    if (!m_pVoiceContext)
    {
        StopImmediately(0, false);
    }
    else if (m_pPlayStopFade && g_pTransitionMgr)
    {
        g_pTransitionMgr->ChangeTransitionTarget(
            m_pPlayStopFade, SeFade_StopOut, 0.0f, 0, SeCurveInterpolation_Linear, SeValueMeaning_Independent);
    }
    else if (stopNow)
    {
        // A motion voice ends after its pass whatever its level: it keeps its gain for that pass.
        if (!m_isMotion)
        {
            m_playStopFade = 0.0f;
            RecomputeGain();
        }
        StopImmediately(0, true);
    }
}

void CSePlaybackInstance::StopImmediately(SeUInt32 reason, bool noCommand)
{
    if (IsStopped())
        return;
    m_flags |= Flag_Stopped;
    if (!noCommand)
        LEngine::EnqueueStop(this);
    if (reason != 0 && reason != 2)
        return;
    DropFade(m_pPlayStopFade);
    DropFade(m_pPauseFade);
    LeavePath();
    m_flags = (m_flags & ~Flag_Ending) | Flag_StoppedByRequest;
}

void CSePlaybackInstance::PauseWithFade(const TransParams& fade)
{
    ++m_pauseCount;
    if (fade.transitionTime > 0)
    {
        m_flags |= Flag_PauseFadeRunning;
        FadeTo(m_pPauseFade, m_pauseFade, SeFade_PauseOut, 0.0f, fade.transitionTime, fade.curve);
        return;
    }
    if (!m_pVoiceContext)
        Pause(false);
    else if (!m_pPauseFade)
        Pause(true);
    else if (g_pTransitionMgr)
        g_pTransitionMgr->ChangeTransitionTarget(
            m_pPauseFade, SeFade_PauseOut, 0.0f, 0, SeCurveInterpolation_Linear, SeValueMeaning_Independent);
}

void CSePlaybackInstance::Pause(bool noCommand)
{
    if (IsStopped() || IsPaused())
        return;
    m_flags |= Flag_Paused;
    if (!m_isMotion)
    {
        m_pauseFade = 0.0f;
        RecomputeGain();
    }
    if (!noCommand)
        Command(LEngine::SeLECommand_Pause);
    if (m_pPlayStopFade && g_pTransitionMgr)
        g_pTransitionMgr->PauseTransition(m_pPlayStopFade);
    PausePath(true);
}

void CSePlaybackInstance::ResumeWithFade(const TransParams& fade, bool resumeFully)
{
    if (!resumeFully && m_pauseCount > 1)
    {
        --m_pauseCount;
        return;
    }
    m_pauseCount = 0;
    Resume();
    m_flags &= ~Flag_PauseFadeRunning;
    if (fade.transitionTime > 0)
    {
        FadeTo(m_pPauseFade, m_pauseFade, SeFade_ResumeIn, 1.0f, fade.transitionTime, fade.curve);
    }
    else if (!m_pPauseFade)
    {
        m_pauseFade = 1.0f;
        RecomputeGain();
    }
    else if (g_pTransitionMgr)
    {
        g_pTransitionMgr->ChangeTransitionTarget(
            m_pPauseFade, SeFade_ResumeIn, 1.0f, 0, SeCurveInterpolation_Linear, SeValueMeaning_Independent);
    }
}

void CSePlaybackInstance::Resume()
{
    if (!IsPaused() || IsStopped())
        return;
    if (m_pPlayStopFade && g_pTransitionMgr)
        g_pTransitionMgr->ResumeTransition(m_pPlayStopFade);
    PausePath(false);
    m_flags &= ~Flag_Paused;
    Command(LEngine::SeLECommand_Resume);
}

void CSePlaybackInstance::BreakLoop(const CSeHierarchyNode*)
{
    m_loopCount = 1;
    Command(LEngine::SeLECommand_StopLooping);
}

void CSePlaybackInstance::SeekToTime(SeReal32 ms, bool snap)
{
    m_seek = SeSeekRequest{};
    m_seek.samples = static_cast<SeUInt64>(static_cast<SeReal64>(ms) * CSeAudioClock::SampleRate() / 1000.0 + 0.5);
    m_seek.pending = true;
    m_seek.snapToMarker = snap;
    Command(LEngine::SeLECommand_Seek);
}

void CSePlaybackInstance::SeekToPercent(SeReal32 percent, bool snap)
{
    m_seek = SeSeekRequest{};
    m_seek.fraction = percent;
    m_seek.isFraction = true;
    m_seek.pending = true;
    m_seek.snapToMarker = snap;
    Command(LEngine::SeLECommand_Seek);
}

void CSePlaybackInstance::Kill(bool)
{
    m_flags |= Flag_Killed;
    StopWithFade(TransParams{0, SeCurveInterpolation_Linear}, true);
}

void CSePlaybackInstance::KillOrVirtualize(bool byGlobalLimiter)
{
    switch (GetOverLimitBehavior())
    {
    case SeVirtualBehaviour_Kill:
        Kill(byGlobalLimiter);
        break;
    case SeVirtualBehaviour_GoVirtual:
        m_flags |= Flag_VirtualRequest;
        break;
    default:
        break;
    }
}

void CSePlaybackInstance::TransUpdateValue(SeUInt32 code, SeReal32 value, bool done)
{
    switch (code)
    {
    case SeFade_PlayIn:
    case SeFade_StopOut:
        m_playStopFade = value;
        if (done)
        {
            m_pPlayStopFade = nullptr;
            m_flags &= ~(Flag_FadeInRunning | Flag_StopFadeRunning);
            if (code == SeFade_StopOut)
                StopImmediately(0, true);
        }
        break;
    case SeFade_PauseOut:
    case SeFade_ResumeIn:
        m_pauseFade = value;
        if (done)
        {
            m_pPauseFade = nullptr;
            m_flags &= ~Flag_PauseFadeRunning;
            if (code == SeFade_PauseOut)
                Pause(true);
        }
        break;
    default:
        break;
    }
    RecomputeGain();
}

// Parameters --------------------------------------------------------------------------------------

void CSePlaybackInstance::RecomputeGain()
{
    const SeReal32 gain = m_mutes.Product() * m_playStopFade * m_pauseFade;
    m_gain = gain > 0.0f ? gain : 0.0f;
}

void CSePlaybackInstance::CalcParameters()
{
    m_gathered = SeGatheredParams{};
    m_mutes.Clear();
    m_bypassAll = m_pSound->GetBypassAllEffects(m_pGameObj);
    const bool draw = !(m_flags & Flag_RandomDrawn);
    m_pSound->GatherVoiceParameters(m_gathered, SeGather_All, m_mutes, m_pGameObj, draw, m_random, true);
    m_flags |= Flag_RandomDrawn;
    m_lowPass = m_gathered.lowPass + m_random.lowPass;
    m_pitch = m_gathered.pitch + m_random.pitch;
    m_volume = m_gathered.volume + m_random.volume;
    RecomputeGain();

    SeReal32 base, offset;
    m_pSound->GetPriority(m_pGameObj, base, offset);
    if (base != m_basePriority || offset != m_distanceOffset)
    {
        m_distanceOffset = offset;
        if (base != m_basePriority)
        {
            m_basePriority = base;
            SetPriority(DistanceScaledPriority(base, offset, m_maxDistance, m_pGameObj));
        }
    }
    m_flags |= Flag_ParamsComputed;
}

void CSePlaybackInstance::NotifyParamChanged(SeUInt32 parameterId, SeReal32 delta, bool fromMotion)
{
    if (!(m_flags & Flag_ParamsComputed))
        return;
    if ((parameterId == 0 || parameterId == 4) && fromMotion && m_isMotion)
        return;
    switch (parameterId)
    {
    case 0:
        m_gathered.volume += delta;
        m_volume += delta;
        break;
    case 4:
        m_gathered.busVolume += delta;
        break;
    case 2:
        m_gathered.pitch += delta;
        m_pitch += delta;
        break;
    case 3:
        m_gathered.lowPass += delta;
        m_lowPass += delta;
        break;
    case SeParam_MotionPitch:
        if (m_isMotion)
        {
            m_gathered.pitch += delta;
            m_pitch += delta;
        }
        break;
    case 8:
    {
        // The value is the new base: the distance part of the current priority stays.
        SeReal32 priority = delta + (m_priority - m_basePriority);
        priority = priority < 0.0f ? 0.0f : priority > 100.0f ? 100.0f : priority;
        m_basePriority = delta;
        SetPriority(priority);
        break;
    }
    case 15:
    case 16:
    case 17:
    case 18:
        m_gathered.userSendVolume[parameterId - 15] += delta;
        break;
    case 19:
        m_gathered.gameSendVolume += delta;
        break;
    case 22:
        m_gathered.outputBusVolume += delta;
        break;
    case 23:
        m_gathered.outputBusLowPass += delta;
        break;
    default:
        break;
    }
}

SERESULT CSePlaybackInstance::SetMuteRatio(const void* key, SeReal32 ratio, bool allObjects)
{
    const SeUInt32 flags = allObjects ? SeMuteRatioList::Flag_AllObjects : 0;
    if (ratio == 1.0f)
        m_mutes.Remove(key, flags);
    else
        m_mutes.Set(key, flags, ratio);
    RecomputeGain();
    return SE_Success;
}

void CSePlaybackInstance::SetCrossfadeRatio(const void* layer, SeReal32 ratio, bool allObjects)
{
    m_mutes.SetCrossfade(layer, ratio, allObjects);
    RecomputeGain();
}

void CSePlaybackInstance::NotifyBypass(SeUInt8 bits, SeUInt8 mask)
{
    if (mask & SE_BYPASS_ALL_BIT)
        m_bypassAll = (bits & SE_BYPASS_ALL_BIT) != 0;
}

void CSePlaybackInstance::SetPriority(SeReal32 priority)
{
    // Every limiter that holds the instance finds it by its old key before the key moves.
    CSeInstanceLimiter* limiters[3] = {m_pNodeLimiter, m_pBusLimiter, &CSeVoiceManager::GlobalLimiter()};
    SeUInt32 places[3];
    for (SeUInt32 i = 0; i < 3; ++i)
        places[i] = limiters[i] ? limiters[i]->Find(this) : 0;
    m_priority = priority;
    for (SeUInt32 i = 0; i < 3; ++i)
        if (limiters[i])
            limiters[i]->Reseat(places[i]);
}

SeUInt32 CSePlaybackInstance::GetOverLimitBehavior(SeUInt16* resumeMode)
{
    if (!(m_flags & Flag_BehaviourCached))
    {
        SeUInt16 mode = 0;
        m_overLimitBehaviour =
            static_cast<SeUInt8>(static_cast<CSeAudioNode*>(m_pSound)->GetVirtualVoiceSettings(mode));
        m_resumeMode = static_cast<SeUInt8>(mode);
        m_flags |= Flag_BehaviourCached;
    }
    if (resumeMode)
        *resumeMode = m_resumeMode;
    return m_overLimitBehaviour;
}

CSeHierarchyNode* CSePlaybackInstance::GetOutputBus() const
{
    if (m_isMotion)
    {
        CSeHierarchyNode* bus = m_pSound->NearestMotionBus();
        return bus && bus->GetNodeKind() == SeNodeKind_MotionBus ? bus : nullptr;
    }
    return m_pSound->FindSubmixBus();
}

SeReal32 CSePlaybackInstance::GetBusVoiceVolume()
{
    CalcParametersIfNeeded();
    auto* bus = static_cast<CSeBusNode*>(m_pSound->FindOutputBus());
    return (bus ? bus->VoiceVolume() : 0.0f) + m_gathered.outputBusVolume;
}

SeReal32 CSePlaybackInstance::GetBusVolume()
{
    auto* bus = static_cast<CSeBusNode*>(m_pSound->FindOutputBus());
    return bus ? bus->BusChainVolume() : 0.0f;
}

bool CSePlaybackInstance::IsUsingBank(const CSeLoadedBank* bank) const
{
    return bank && m_mediaBankId != SE_INVALID_BANK_ID && bank->m_bankId == m_mediaBankId;
}

// Voice notifications -----------------------------------------------------------------------------

void CSePlaybackInstance::NotifyVoiceStarted()
{
    m_voiceState = SeVoiceState_Started;
    CSeVoiceManager::QueueVoiceCommand(this, SeVoiceCommand_Started, 0, 0.0f);
}

void CSePlaybackInstance::NotifyVoiceStopped()
{
    m_voiceState = SeVoiceState_Stopped;
    CSeVoiceManager::QueueVoiceCommand(this, SeVoiceCommand_Stopped, 0, 0.0f);
}

void CSePlaybackInstance::NotifyVoiceEnding(SeReal32 remainingMs)
{
    m_voiceState = SeVoiceState_Ending;
    CSeVoiceManager::QueueVoiceCommand(this, SeVoiceCommand_Ending, 0, remainingMs);
}

void CSePlaybackInstance::NotifyVoiceDestroyed(bool failed)
{
    m_pVoiceContext = nullptr;
    CSeVoiceManager::QueueVoiceCommand(this, SeVoiceCommand_Destroyed, failed ? 1 : 0, 0.0f);
}

void CSePlaybackInstance::ProcessDeferredCommand(SeUInt32 command, SeUInt32 argument, SeReal32 value)
{
    if (command == SeVoiceCommand_Ending)
    {
        m_flags |= Flag_Ending;
        OnVoiceEnding();
        OnEndApproaching(value);
    }
    else if (command == SeVoiceCommand_Destroyed && argument != 0)
    {
        m_flags |= Flag_VoiceFailed;
    }
}

// Virtual voices ----------------------------------------------------------------------------------

bool CSePlaybackInstance::TakesLimitPlace() const
{
    return !IsStopping() && !IsKilled() && !IsVirtual() && !HasVirtualRequest() && !VirtualRequestedLastFrame();
}

void CSePlaybackInstance::LatchVirtualRequest()
{
    if (m_flags & Flag_VirtualRequest)
        m_flags |= Flag_VirtualRequestLast;
    else
        m_flags &= ~Flag_VirtualRequestLast;
    m_flags &= ~Flag_VirtualRequest;
}

void CSePlaybackInstance::BecomeVirtual()
{
    if (IsVirtual())
        return;
    m_flags |= Flag_Virtual;
    CSeVoiceManager::CountVirtual(+1);
    SePlayCountParams params;
    params.priority = m_priority;
    params.gameObj = m_pGameObj;
    m_pSound->AddVirtualCount(params);
}

void CSePlaybackInstance::BecomeReal(bool checkLimit)
{
    if (!IsVirtual())
        return;
    m_flags &= ~Flag_Virtual;
    CSeVoiceManager::CountVirtual(-1);
    SePlayCountParams params;
    params.priority = m_priority;
    params.gameObj = m_pGameObj;
    params.checkWhenVirtualReturns = checkLimit;
    m_pSound->RemoveVirtualCount(params);
    CSeVoiceManager::OnBecameReal(checkLimit);
}
} // namespace SE
