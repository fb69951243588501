#include "LowerEngine/Voice/CSeVoicePipeline.h"

#include "Base/SoundEngineState.h"
#include "Events/CSePlayingIdMgr.h"
#include "Events/CSeSourcePositionTable.h"
#include "LowerEngine/Bus/SeBusPipeline.h"
#include "LowerEngine/Motion/SeMotionVoiceFeed.h"
#include "LowerEngine/ISeVoiceLog.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineCommands.h"
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Sources/CSeVoiceSource.h"
#include "LowerEngine/Voice/CSeInsertEffectStage.h"
#include "LowerEngine/Voice/SeVoiceSourceFactory.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace SE
{
namespace
{
constexpr SeUInt32 MotionRate = 375;
std::atomic<ISeVoiceLog*> g_voiceLog{nullptr};
} // namespace

void LEngine::SetVoiceLog(ISeVoiceLog* log)
{
    g_voiceLog.store(log, std::memory_order_release);
}

ISeVoiceLog* LEngine::VoiceLog()
{
    return g_voiceLog.load(std::memory_order_acquire);
}

CSeVoicePipeline::CSeVoicePipeline(ISeVoiceOwner* instance) : CSeVoice(instance)
{
}

CSeVoicePipeline::~CSeVoicePipeline()
{
    ReleaseStages();
    if (m_pNextSource)
    {
        // Freed without a word at shut-down: the next instance must not keep pointing here.
        auto& next = static_cast<ISeVoiceOwner&>(m_pNextSource->Owner());
        if (next.VoiceContext() == this)
            next.SetVoiceContext(nullptr);
    }
    LEngine::DestroySource(m_pNextSource);
    LEngine::DestroySource(m_pSource);
    if (m_pBus)
        --m_pBus->connected;
}

bool CSeVoicePipeline::PlaysFor(const ISeVoiceOwner* instance, bool orNext) const
{
    if (m_pSource && &m_pSource->Owner() == instance)
        return true;
    return orNext && m_pNextSource && &m_pNextSource->Owner() == instance;
}

SERESULT CSeVoicePipeline::Init()
{
    m_rate = m_pInstance->IsMotion() ? MotionRate : CSeAudioClock::SampleRate();
    CSeVoiceSource* source = LEngine::CreateSource(*m_pInstance);
    if (!source)
        return SE_Fail;
    return AttachSource(source, true);
}

SERESULT CSeVoicePipeline::AttachSource(CSeVoiceSource* source, bool asCurrent)
{
    ISeVoiceOwner& owner = static_cast<ISeVoiceOwner&>(source->Owner());
    owner.SetVoiceContext(this);
    if (asCurrent)
        m_behaviour = static_cast<SeVirtualBehaviour>(owner.VirtualBehavior(m_resumeMode));
    if (m_behaviour != SeVirtualBehaviour_KeepPlaying && owner.IsBelowThreshold())
    {
        if (m_behaviour == SeVirtualBehaviour_Kill)
        {
            LEngine::DestroySource(source);
            return SE_NotHandled;
        }
        if (m_behaviour == SeVirtualBehaviour_GoVirtual && m_resumeMode == SeVirtualResume_FromBeginning && asCurrent)
        {
            // Nothing is decoded until it is heard: it starts from the beginning anyway.
            m_pSource = source;
            m_belowThreshold = true;
            m_audible = false;
            owner.NotifyVoiceVirtual(true);
            return SE_Success;
        }
    }
    const SERESULT result = source->StartIfNotReady();
    if (result != SE_Success && result != SE_NotReadyYet)
    {
        LEngine::DestroySource(source);
        return result;
    }
    if (asCurrent)
    {
        m_pSource = source;
        m_belowThreshold = owner.IsBelowThreshold();
    }
    else
    {
        m_pNextSource = source;
    }
    return result;
}

SERESULT CSeVoicePipeline::CanStart()
{
    if (m_audible || m_resumeMode != SeVirtualResume_FromBeginning)
    {
        const SERESULT result = m_pSource->StartIfNotReady();
        if (result == SE_NotReadyYet)
            return result;
        if (result != SE_Success)
            return SE_Fail;
    }
    const SeInt64 pass = CSeAudioClock::VoiceFrameLength(m_pInstance->IsMotion());
    const SeInt64 reach = pass * (static_cast<SeInt64>(g_Settings.lookAheadFrames) + 1);
    return m_pInstance->StartOffset() < reach ? SE_Success : SE_NotReadyYet;
}

bool CSeVoicePipeline::Connect()
{
    m_pBus = LEngine::GetOrCreateOutputBus(*m_pInstance);
    if (!m_pBus)
        return false;
    if (m_audible && SetupStages() != SE_Success)
    {
        m_pBus = nullptr;
        return false;
    }
    ++m_pBus->connected;
    return true;
}

SERESULT CSeVoicePipeline::SetupStages()
{
    const SeAudioFormat& format = m_pInstance->MediaFormat();
    SERESULT result = m_pitch.Init(format, m_pSource, m_rate);
    if (result != SE_Success)
        return result;
    m_channelMask = format.ChannelMask() & 0x3FFFF;
    const bool motion = m_pInstance->IsMotion();
    result = m_filter.Init(m_channelMask, motion);
    if (result == SE_Success)
        result = m_dryFilter.Init(m_channelMask, motion);
    if (result != SE_Success)
        return result;
    SetupInserts();
    m_hasStages = true;
    return SE_Success;
}

void CSeVoicePipeline::ReleaseStages()
{
    LastStage().ReleaseBuffer();
    ReleaseInserts();
    m_filter.Term();
    m_dryFilter.Term();
    m_hasStages = false;
}

void CSeVoicePipeline::ReleaseBuffers()
{
    if (m_hasStages)
        LastStage().ReleaseBuffer();
}

void CSeVoicePipeline::Start()
{
    if (m_state == State_Stopped)
        return;
    if (m_state != State_New)
    {
        // A second play on a playing voice stops it.
        Stop();
        return;
    }
    m_state = State_Playing;
    StartSource();
}

void CSeVoicePipeline::StartSource()
{
    const SeReal64 duration = m_pSource->IsReady() ? m_pSource->DurationMs() : 0.0;
    m_pInstance->CalcParametersIfNeeded();
    if (duration > 0.0 && g_pPlayingIdMgr)
    {
        const SeReal64 pitched = duration / std::exp2(m_pInstance->Pitch() / 1200.0);
        g_pPlayingIdMgr->NotifyDuration(m_pInstance->PlayingID(), static_cast<SeReal32>(duration),
            static_cast<SeReal32>(pitched), m_pInstance->SoundID());
    }
    if (m_pInstance->WantsPositionReports() && g_pPositionTable)
        g_pPositionTable->Add(m_pInstance->PlayingID(), this);
    m_pInstance->NotifyVoiceStarted();
    if (ISeVoiceLog* log = LEngine::VoiceLog())
        log->OnVoiceStarted(m_pInstance->PlayingID(), m_pInstance->SoundID());
}

SERESULT CSeVoicePipeline::Continue(ISeVoiceOwner* instance)
{
    const SeUInt32 chain = instance->ContinuationID();
    if (chain == 0 || IsStopped() || m_pNextSource || !m_pSource
        || static_cast<ISeVoiceOwner&>(m_pSource->Owner()).ContinuationID() != chain)
        return SE_NotHandled;
    CSeVoiceSource* source = LEngine::CreateSource(*instance);
    if (!source)
        return SE_Fail;
    const SERESULT result = AttachSource(source, false);
    if (result != SE_Success && result != SE_NotReadyYet)
        return result;
    instance->MarkVoiceStarted();
    return SE_Success;
}

SERESULT CSeVoicePipeline::HandOverInPass()
{
    auto& next = static_cast<ISeVoiceOwner&>(m_pNextSource->Owner());
    if (next.StartOffset() > 0)
        return SE_NoMoreData;
    const SERESULT result = m_pNextSource->StartIfNotReady();
    if (result == SE_NotReadyYet)
        return SE_NoMoreData;
    if (result != SE_Success)
        return SE_Fail;
    const SeAudioFormat& format = next.MediaFormat();
    // Another format is taken up with new stages after the pass.
    if (format.sampleRate != m_pitch.Format().sampleRate || format.formatWord != m_pitch.Format().formatWord
        || m_pitch.Resampler().NeedsDeinterleave())
        return SE_NoMoreData;
    SwitchToNextSource();
    return m_pitch.OutputFull() ? SE_DataReady : SE_DataNeeded;
}

void CSeVoicePipeline::SwitchToNextSource()
{
    ISeVoiceOwner* ended = m_pInstance;
    ForgetPosition();
    if (ISeVoiceLog* log = LEngine::VoiceLog())
        log->OnVoiceStopped(ended->PlayingID(), ended->SoundID());
    // The pitch stage gives its input back to the ended source before that goes.
    m_pitch.HandOver(m_pNextSource);
    LEngine::DestroySource(m_pSource);
    m_pSource = m_pNextSource;
    m_pNextSource = nullptr;
    m_pInstance = static_cast<ISeVoiceOwner*>(&m_pSource->Owner());
    m_pInstance->SetVoiceContext(this);
    for (CSeInsertEffectStage* stage : m_inserts)
        if (stage)
            stage->SetVoice(m_pInstance);
    ended->NotifyVoiceStopped();
    ended->NotifyVoiceDestroyed(false);
    StartSource();
}

void CSeVoicePipeline::DropNextSource()
{
    if (!m_pNextSource)
        return;
    // The queued media never plays; its instance ends instead of waiting on this voice.
    auto& next = static_cast<ISeVoiceOwner&>(m_pNextSource->Owner());
    LEngine::DestroySource(m_pNextSource);
    m_pNextSource = nullptr;
    next.NotifyVoiceDestroyed(false);
}

void CSeVoicePipeline::Stop()
{
    if (m_state == State_Stopped)
        return;
    const bool started = m_state != State_New;
    m_state = State_Stopped;
    m_pInstance->NotifyVoiceStopped();
    if (ISeVoiceLog* log = LEngine::VoiceLog(); log && started)
        log->OnVoiceStopped(m_pInstance->PlayingID(), m_pInstance->SoundID());
}

void CSeVoicePipeline::Pause()
{
    if (m_state != State_Playing)
    {
        Stop();
        return;
    }
    // An extrapolated play position stands still while the voice is paused.
    TellPositionRate(0.0f);
    m_state = State_Paused;
}

void CSeVoicePipeline::Resume()
{
    if (m_state == State_Paused)
    {
        TellPositionRate(m_pitch.PlaybackRatio());
        m_state = State_Playing;
    }
    else if (m_state != State_Playing)
    {
        Stop();
    }
}

void CSeVoicePipeline::TellPositionRate(SeReal32 rate)
{
    if (m_pInstance->WantsPositionReports() && g_pPositionTable)
        g_pPositionTable->SetRate(m_pInstance->PlayingID(), rate);
}

void CSeVoicePipeline::StopLooping(ISeVoiceOwner* instance)
{
    if (m_pSource && &m_pSource->Owner() == instance)
    {
        if (m_pSource->IsReady() && m_pSource->EndLooping() != SE_Success)
            Stop();
    }
    else if (m_pNextSource && &m_pNextSource->Owner() == instance)
    {
        DropNextSource();
    }
}

void CSeVoicePipeline::Seek()
{
    if (!m_audible && m_behaviour == SeVirtualBehaviour_GoVirtual)
    {
        // Applied when it is heard again.
        m_pInstance->SeekRequest().pending = false;
        return;
    }
    if (!m_hasStages)
        return;
    ReleaseBuffers();
    if (LastStage().Seek() != SE_Success)
        Stop();
}

void CSeVoicePipeline::Execute(SeUInt32 command, ISeVoiceOwner* instance)
{
    switch (command)
    {
    case LEngine::SeLECommand_Play:
        Start();
        break;
    case LEngine::SeLECommand_PlayPaused:
        Start();
        Pause();
        break;
    case LEngine::SeLECommand_Stop:
        // A stopped instance that waits as the next media never plays; the current one goes on.
        if (m_pNextSource && &m_pNextSource->Owner() == instance)
            DropNextSource();
        else
            Stop();
        break;
    case LEngine::SeLECommand_Pause:
        Pause();
        break;
    case LEngine::SeLECommand_Resume:
        Resume();
        break;
    case LEngine::SeLECommand_StopLooping:
        StopLooping(instance);
        break;
    case LEngine::SeLECommand_Seek:
        Seek();
        break;
    default:
        break;
    }
}

void CSeVoicePipeline::Destroy(bool failed)
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_state = State_Stopped;
    ForgetPosition();
    if (m_pBus)
    {
        --m_pBus->connected;
        m_pBus = nullptr;
    }
    DropNextSource();
    m_pInstance->NotifyVoiceDestroyed(failed);
}

void CSeVoicePipeline::RunFrame()
{
    const SeUInt16 frames = static_cast<SeUInt16>(CSeAudioClock::VoiceFrameLength(m_pInstance->IsMotion()));
    SeVoiceRenderState state;
    state.Begin(frames);
    // Sends that went away last frame still fade out in this one.
    state.hasAuxSends = m_pInstance->HasAuxSends() || (m_hasPreviousSends && m_previousSends[0].auxBusId != 0);
    if (m_state == State_Playing && PrepareFrame(state, frames))
    {
        if (state.hasAuxSends)
            MergeAuxSends(state);
        Render(state);
        if (state.status == SE_NoDataReady)
        {
            // Nothing came: this frame's volumes start the next ramp as if it had played.
            for (SeUInt32 c = 0; c < SE_MAX_VOICE_CHANNELS; ++c)
            {
                m_previousDry[c] = state.dryPrevious[c];
                m_previousWet[c] = state.wetPrevious[c];
            }
        }
        else
        {
            ReleaseBuffers();
        }
    }
    FinishPass(state);
}

void CSeVoicePipeline::PullPitchStage(SeVoiceRenderState& state)
{
    const SeUInt16 frames = state.buffer.maxFrames;
    m_pitch.GetBuffer(state);
    for (;;)
    {
        while (state.status == SE_DataNeeded)
        {
            state.buffer = SeSampleBuffer{};
            state.buffer.maxFrames = frames;
            m_pSource->FillBuffer(state);
            if (state.status != SE_DataReady && state.status != SE_NoMoreData)
                return;
            m_pitch.ConsumeBuffer(state);
        }
        // The source has ended inside the pass: a queued next source goes on without a gap.
        if (state.status != SE_NoMoreData || !m_pNextSource || !m_pitch.InputEnded())
            break;
        const SeSampleBuffer handed = state.buffer;
        state.status = HandOverInPass();
        if (state.status == SE_NoMoreData)
        {
            state.buffer = handed;
            break;
        }
        if (state.status == SE_DataReady)
            m_pitch.GetBuffer(state);
    }
}

void CSeVoicePipeline::Render(SeVoiceRenderState& state)
{
    RefreshInserts();
    PullThrough(SE_VOICE_INSERT_SLOTS, state);
    if (state.status != SE_DataReady && state.status != SE_NoMoreData)
        return;
    PostMarkers(state.buffer);
    // A looping source would play on past a stop inside the frame: it ends on its sample.
    const SeUInt32 stop = m_pInstance->FrameStopOffset();
    for (SeUInt32 c = 0; stop < state.buffer.validFrames && c < state.buffer.NumChannels(); ++c)
        std::fill(state.buffer.Plane(c) + stop, state.buffer.Plane(c) + state.buffer.validFrames, 0.0f);
    // The game may ask where the source is: the first frame of the buffer just rendered.
    const SeBufferPosition& at = state.buffer.position;
    if (at.position != -1 && g_pPositionTable && m_pInstance->WantsPositionReports())
        g_pPositionTable->UpdatePosition(m_pInstance->PlayingID(),
            SeSourcePosition{at.position, at.ratio, static_cast<SeUInt32>(at.fileEnd), at.sampleRate}, this);
    m_filter.Process(state.buffer);
    SeMotionVoiceFeed::Mix(*m_pInstance, state.buffer, state.dryNext);
    if (!m_audible)
        return;
    if (state.hasAuxSends)
        MixAuxSends(state);
    m_dryFilter.Process(state.buffer);
    if (!m_pInstance->IsMotion())
        m_pBus->mixer.MixVoice(state.buffer, state.dryPrevious, state.dryNext);
}

void CSeVoicePipeline::ForgetPosition()
{
    if (m_pInstance->WantsPositionReports() && g_pPositionTable)
        g_pPositionTable->Remove(m_pInstance->PlayingID(), this);
}

void CSeVoicePipeline::PostMarkers(const SeSampleBuffer& buffer)
{
    if (!g_pPlayingIdMgr)
        return;
    for (SeUInt32 i = 0; i < buffer.markerCount; ++i)
    {
        const SeBufferMarker& marker = buffer.markers[i];
        const auto* owner = static_cast<const ISeSourceOwner*>(marker.instance);
        g_pPlayingIdMgr->NotifyMarker(owner->PlayingID(), marker.cueId, marker.position, marker.label);
    }
}

void CSeVoicePipeline::MergeAuxSends(SeVoiceRenderState& state)
{
    SeAuxSendValue sends[SE_MAX_VOICE_AUX_SENDS] = {};
    if (m_pInstance->HasAuxSends())
        m_pInstance->GetAuxSendValues(sends);
    SeUInt32 count = 0;
    for (; count < SE_MAX_VOICE_AUX_SENDS && sends[count].auxBusId != 0; ++count)
        state.auxSends[count] = {
            sends[count].auxBusId, sends[count].controlValue, m_hasPreviousSends ? 0.0f : sends[count].controlValue};
    const SeUInt32 fresh = count;
    bool matched[SE_MAX_VOICE_AUX_SENDS] = {};
    for (SeUInt32 p = 0; p < SE_MAX_VOICE_AUX_SENDS && m_hasPreviousSends && m_previousSends[p].auxBusId != 0; ++p)
    {
        SeUInt32 n = 0;
        while (n < fresh && (matched[n] || state.auxSends[n].auxBusId != m_previousSends[p].auxBusId))
            ++n;
        if (n < fresh)
        {
            matched[n] = true;
            state.auxSends[n].startGain = m_previousSends[p].controlValue;
        }
        else if (count < SE_MAX_VOICE_AUX_SENDS)
        {
            // Gone this frame: it fades out.
            state.auxSends[count++] = {m_previousSends[p].auxBusId, 0.0f, m_previousSends[p].controlValue};
        }
    }
    if (count < SE_MAX_VOICE_AUX_SENDS)
        state.auxSends[count].auxBusId = 0;
    for (SeUInt32 i = 0; i < SE_MAX_VOICE_AUX_SENDS; ++i)
        m_previousSends[i] = i < fresh ? sends[i] : SeAuxSendValue{0, 0.0f};
    m_hasPreviousSends = true;
}

void CSeVoicePipeline::MixAuxSends(SeVoiceRenderState& state)
{
    SeSpeakerVector next[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVector previous[SE_MAX_VOICE_CHANNELS];
    for (SeUInt32 i = 0; i < SE_MAX_VOICE_AUX_SENDS && state.auxSends[i].auxBusId != 0; ++i)
    {
        const SeAuxSendFrame& send = state.auxSends[i];
        SeBusPipeline* bus = LEngine::FindAuxBus(send.auxBusId);
        if (!bus)
        {
            ISeBusNode* node = m_pInstance->AuxBusNode(send.auxBusId);
            bus = node ? LEngine::GetOrCreateAuxBus(node) : nullptr;
        }
        if (!bus)
            continue;
        for (SeUInt32 c = 0; c < SE_MAX_VOICE_CHANNELS; ++c)
            for (SeUInt32 s = 0; s < 8; ++s)
            {
                next[c].volumes[s] = state.wetNext[c].volumes[s] * send.endGain;
                previous[c].volumes[s] = state.wetPrevious[c].volumes[s] * send.startGain;
            }
        bus->mixer.MixVoice(state.buffer, previous, next);
    }
}

void CSeVoicePipeline::FinishPass(SeVoiceRenderState& state)
{
    if (m_state == State_Stopped)
        return;
    if (state.status == SE_NoMoreData && !state.stopAfterPass && m_pNextSource)
    {
        // Handed over after the pass: new stages for the next source's format.
        ReleaseStages();
        SwitchToNextSource();
        if (!m_pSource->IsReady() || SetupStages() != SE_Success)
            Stop();
        return;
    }
    if (state.status == SE_Fail || state.stopAfterPass || state.status == SE_NoMoreData)
        Stop();
    else if (state.pauseAfterPass)
        Pause();
}
} // namespace SE
