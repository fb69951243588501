// A voice's frame preparation: its volumes for the frame, its filters, whether it is heard or
// virtual, and the start offset counted down frame by frame.
#include "Events/CSePlayingIdMgr.h"
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Panning/SeSpeakerPanning.h"
#include "LowerEngine/Sources/CSeVoiceSource.h"
#include "LowerEngine/Voice/CSeVoicePipeline.h"
#include "Objects/CSeGlobalLimits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SE
{
namespace
{
SeReal32 ClampLowPass(SeReal32 value)
{
    return std::clamp(value, 0.0f, 100.0f);
}

// A value that is not a number or infinite keeps the last one.
void KeepFinite(SeReal32& value, SeReal32 last)
{
    if (!std::isfinite(value))
        value = last;
}
} // namespace

bool CSeVoicePipeline::PrepareFrame(SeVoiceRenderState& state, SeUInt16 frames)
{
    const bool below = ComputeVolumes(state);
    bool audible = !(m_belowThreshold && below);
    if (m_hasStages)
    {
        m_filter.SetTarget(ClampLowPass(state.lowPass));
        m_dryFilter.SetTarget(ClampLowPass(state.dryLowPass));
    }
    if (below || m_pInstance->IsMotion())
    {
        // A silent voice follows its instance's stop or pause.
        if (m_pInstance->IsStopped())
            state.stopAfterPass = true;
        else if (m_pInstance->IsPaused())
            state.pauseAfterPass = true;
    }

    bool render = false;
    if (audible)
    {
        if ((m_audible && m_pSource->IsReady()) || m_behaviour != SeVirtualBehaviour_GoVirtual)
        {
            render = true;
        }
        else if (m_pSource->IsReady())
        {
            // Back from virtual: the source goes on as its resume mode says, or from where the
            // instance puts it.
            const SeSourceStart start = m_pInstance->PrepareSourceStart();
            if (start == SeSourceStart_FromSeek && m_hasStages)
                m_pitch.RestartOffset();
            SERESULT result = start == SeSourceStart_Fail ? SE_Fail : SE_Success;
            if (result == SE_Success && m_hasStages)
                result = LastStage().VirtualOff(m_resumeMode, start == SeSourceStart_FromSeek);
            if (result == SE_Success)
                render = true;
            else
                Stop();
        }
        else
        {
            const SERESULT result = m_pSource->StartIfNotReady();
            if (result == SE_Success)
                render = true;
            else if (result == SE_NotReadyYet)
                audible = false;
            else
                Stop();
        }
    }
    else if (m_behaviour == SeVirtualBehaviour_GoVirtual)
    {
        if (m_audible && m_hasStages)
        {
            m_filter.Reset();
            LastStage().VirtualOn(m_resumeMode);
            if (m_resumeMode != SeVirtualResume_Resume)
                ReleaseBuffers();
        }
        if (m_hasStages && m_resumeMode == SeVirtualResume_FromElapsedTime && m_pInstance->StartOffset() < frames)
        {
            SeUInt32 skipped = frames;
            state.status = LastStage().SkipFrames(skipped);
        }
    }
    else if (m_behaviour == SeVirtualBehaviour_Kill)
    {
        Stop();
    }
    else
    {
        render = true;
        audible = true;
    }

    const SeInt32 offset = m_pInstance->StartOffset();
    if (offset >= frames)
        render = false;
    if (offset >= 0)
        m_pInstance->SetStartOffset(offset - frames);

    // A voice killed here is gone, not virtual.
    if (audible != m_audible && !IsStopped())
        m_pInstance->NotifyVoiceVirtual(!audible);
    m_audible = audible;

    if (render && IsStopped())
        render = false;
    if (render)
    {
        m_belowThreshold = below;
        if (!m_hasStages)
        {
            // First heard now: the stages are made, and the voice fades in from silence.
            if (SetupStages() != SE_Success)
            {
                Stop();
                render = false;
            }
            else
            {
                ComputeVolumes(state);
                m_filter.SetTarget(ClampLowPass(state.lowPass));
                m_dryFilter.SetTarget(ClampLowPass(state.dryLowPass));
                for (SeUInt32 c = 0; c < SE_MAX_VOICE_CHANNELS; ++c)
                    state.dryPrevious[c] = state.wetPrevious[c] = SeSpeakerVector{};
            }
        }
    }
    else if (!audible)
    {
        m_belowThreshold = below;
    }
    m_hasRendered = true;
    return render;
}

bool CSeVoicePipeline::ComputeVolumes(SeVoiceRenderState& state)
{
    m_pInstance->CalcParametersIfNeeded();
    const SeReal32 threshold = CSeGlobalLimits::VolumeThresholdLinear();
    // A voice without stages yet takes its channels from what the source read, if anything.
    const SeUInt32 mask = m_hasStages ? m_channelMask : (m_pInstance->MediaFormat().ChannelMask() & 0x3FFFF);
    const SeUInt32 channels = std::min<SeUInt32>(SeChannelCount(mask), SE_MAX_VOICE_CHANNELS);
    bool below = true;
    SeSpatialOutput spatial;
    if (channels > 0 && m_pInstance->ComputeSpatialization(mask, spatial))
    {
        for (SeUInt32 c = 0; c < channels; ++c)
        {
            state.dryNext[c] = spatial.dry[c];
            state.wetNext[c] = spatial.aux[c];
            for (SeUInt32 s = 0; s < 8; ++s)
                below = below && spatial.dry[c].volumes[s] <= threshold
                    && (!state.hasAuxSends || spatial.aux[c].volumes[s] <= threshold);
        }
        state.lowPass = spatial.lowPass;
        // The output bus's low-pass filters the dry path as much as obstruction does, whichever is more.
        SeVoiceLevels levels;
        m_pInstance->GetLevels(levels);
        KeepFinite(levels.outputBusLowPass, 0.0f);
        state.dryLowPass = std::max(spatial.obstructionLowPass, levels.outputBusLowPass);
    }
    else
    {
        Compute2DVolumes(state, below);
    }
    if (m_pInstance->IsSilenced())
    {
        for (SeUInt32 c = 0; c < SE_MAX_VOICE_CHANNELS; ++c)
            state.dryNext[c] = state.wetNext[c] = SeSpeakerVector{};
        below = true;
    }
    if (m_pInstance->WantsSpeakerVolumes() && channels > 0)
        NotifySpeakerVolumes(state, mask, channels);
    SetPreviousVolumes(state);
    return below;
}

void CSeVoicePipeline::Compute2DVolumes(SeVoiceRenderState& state, bool& below)
{
    SeVoiceLevels levels;
    m_pInstance->GetLevels(levels);
    SeVoicePanning panning;
    m_pInstance->GetPanning(panning);
    Cached2D& last = m_2D;
    // Values that are not finite keep last frame's (0 dB, centred, unfiltered before the first).
    SeReal32 voiceGain = levels.gain * std::pow(10.0f, (levels.busVolumeDb + levels.volumeDb) / 20.0f);
    // Exact, as the voice gain: the master alone applies the fast conversion's 0.999 at 0 dB.
    SeReal32 dryFactor =
        (state.hasAuxSends ? levels.objectDryLevel : 1.0f) * std::pow(10.0f, levels.busVoiceVolumeDb / 20.0f);
    KeepFinite(voiceGain, last.valid ? last.voiceGain : 1.0f);
    KeepFinite(dryFactor, last.valid ? last.dryFactor : 1.0f);
    KeepFinite(panning.leftRight, last.leftRight);
    KeepFinite(panning.frontRear, last.frontRear);
    KeepFinite(panning.centrePercent, last.centre);
    KeepFinite(levels.lowPass, last.lowPass);
    KeepFinite(levels.outputBusLowPass, 0.0f);

    below = (state.hasAuxSends ? voiceGain : dryFactor * voiceGain) <= CSeGlobalLimits::VolumeThresholdLinear();
    state.lowPass = levels.lowPass;
    state.dryLowPass = levels.outputBusLowPass;

    const SeUInt32 mask = m_hasStages ? m_channelMask : (m_pInstance->MediaFormat().ChannelMask() & 0x3FFFF);
    const SeUInt32 speakerLayout = LEngine::SpeakerLayoutSerial();
    const bool changed = !last.valid || speakerLayout != last.speakerLayout || panning.leftRight != last.leftRight
        || panning.frontRear != last.frontRear || panning.centrePercent != last.centre
        || panning.speakerPanning != last.speakerPanning || voiceGain != last.voiceGain || dryFactor != last.dryFactor;
    if (changed)
    {
        SeSpeakerVector vectors[SE_MAX_VOICE_CHANNELS];
        const SeUInt32 panned = mask & ~SE_SPEAKER_LOW_FREQUENCY;
        const SeUInt32 pannedChannels = std::min<SeUInt32>(SeChannelCount(panned), SE_MAX_VOICE_CHANNELS);
        if (pannedChannels > 0)
            SpeakerPanning::Compute2DVolumes((panning.leftRight + 100.0f) * 0.005f,
                (panning.frontRear + 100.0f) * 0.005f, panning.centrePercent * 0.01f, panning.speakerPanning, panned,
                LEngine::GetPanningRule(), vectors);
        SeUInt32 c = 0;
        for (; c < pannedChannels; ++c)
        {
            for (SeUInt32 s = 0; s < 8; ++s)
            {
                last.wet[c].volumes[s] = vectors[c].volumes[s] * voiceGain;
                last.dry[c].volumes[s] = last.wet[c].volumes[s] * dryFactor;
            }
        }
        if ((mask & SE_SPEAKER_LOW_FREQUENCY) && c < SE_MAX_VOICE_CHANNELS)
        {
            last.wet[c] = last.dry[c] = SeSpeakerVector{};
            last.wet[c].volumes[SeSpeaker_LowFrequency] = voiceGain;
            last.dry[c].volumes[SeSpeaker_LowFrequency] = voiceGain * dryFactor;
        }
        last.leftRight = panning.leftRight;
        last.frontRear = panning.frontRear;
        last.centre = panning.centrePercent;
        last.speakerPanning = panning.speakerPanning;
        last.voiceGain = voiceGain;
        last.dryFactor = dryFactor;
        last.speakerLayout = speakerLayout;
        last.valid = true;
    }
    last.lowPass = levels.lowPass;
    for (SeUInt32 c = 0; c < SE_MAX_VOICE_CHANNELS; ++c)
    {
        state.dryNext[c] = last.dry[c];
        state.wetNext[c] = last.wet[c];
    }
}

void CSeVoicePipeline::NotifySpeakerVolumes(SeVoiceRenderState& state, SeUInt32 mask, SeUInt32 channels)
{
    if (!g_pPlayingIdMgr)
        return;
    // The callback sees the six speakers of the public layout; the two side entries stay as they are.
    SeSpeakerVolumes dry[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVolumes aux[SE_MAX_VOICE_CHANNELS];
    for (SeUInt32 c = 0; c < channels; ++c)
    {
        std::memcpy(&dry[c], state.dryNext[c].volumes, sizeof(SeSpeakerVolumes));
        std::memcpy(&aux[c], state.wetNext[c].volumes, sizeof(SeSpeakerVolumes));
    }
    SeSpeakerVolumeMatrixCallbackInfo info{};
    info.dryVolumes = dry;
    info.auxVolumes = state.hasAuxSends ? aux : nullptr;
    info.auxCount = state.hasAuxSends ? channels : 0;
    info.channelMask = mask;
    g_pPlayingIdMgr->NotifySpeakerVolumes(m_pInstance->PlayingID(), info);
    for (SeUInt32 c = 0; c < channels; ++c)
    {
        std::memcpy(state.dryNext[c].volumes, &dry[c], sizeof(SeSpeakerVolumes));
        if (state.hasAuxSends)
            std::memcpy(state.wetNext[c].volumes, &aux[c], sizeof(SeSpeakerVolumes));
    }
}

void CSeVoicePipeline::SetPreviousVolumes(SeVoiceRenderState& state)
{
    for (SeUInt32 c = 0; c < SE_MAX_VOICE_CHANNELS; ++c)
    {
        if (!m_hasRendered)
        {
            state.dryPrevious[c] = state.dryNext[c];
            state.wetPrevious[c] = state.wetNext[c];
        }
        else if (m_belowThreshold)
        {
            state.dryPrevious[c] = state.wetPrevious[c] = SeSpeakerVector{};
        }
        else
        {
            state.dryPrevious[c] = m_previousDry[c];
            state.wetPrevious[c] = m_previousWet[c];
        }
        m_previousDry[c] = state.dryNext[c];
        m_previousWet[c] = state.wetNext[c];
    }
}
} // namespace SE
