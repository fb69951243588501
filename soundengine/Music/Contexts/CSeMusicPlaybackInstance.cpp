#include "Music/Contexts/CSeMusicPlaybackInstance.h"

#include "Base/CSeAudioClock.h"
#include "Music/Nodes/CSeMusicTrackNode.h"
#include "Music/Contexts/CSeSegmentPlayContext.h"

namespace SE
{
namespace
{
CSeMusicPlaybackInstance* s_pFirstDue = nullptr;
constexpr SeInt32 HalfFrame = static_cast<SeInt32>(CSeAudioClock::FrameLength / 2);
} // namespace

CSeMusicPlaybackInstance::CSeMusicPlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
    const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
    CSeInstanceLimiter* busLimiter, const SeMusicClipPlay& clip)
    : CSePlaybackInstance(sound, source, params, priority, nodeLimiter, busLimiter), m_pContext(clip.context),
      m_pClip(clip.clip)
{
    PositionSource(clip.sourceOffset);
}

SERESULT CSeMusicPlaybackInstance::Init()
{
    m_pContext->AddChild(this);
    return CSePlaybackInstance::Init();
}

void CSeMusicPlaybackInstance::Term(bool failed)
{
    LeaveDueStops();
    if (m_pContext)
    {
        CSeSegmentPlayContext* context = m_pContext;
        m_pContext = nullptr;
        context->RemoveInstance(this);
        if (context->RemoveChild(this))
            context->Release();
    }
    CSePlaybackInstance::Term(failed);
}

void CSeMusicPlaybackInstance::PositionSource(SeInt64 sourceOffset)
{
    m_sourcePosition = sourceOffset < 0 ? 0 : sourceOffset;
    m_seek = SeSeekRequest{};
    if (m_sourcePosition == 0)
        return;
    m_seek.samples = static_cast<SeUInt64>(m_sourcePosition);
    m_seek.pending = true;
}

SeSourceStart CSeMusicPlaybackInstance::PrepareSourceStart()
{
    SeInt64 sourceOffset = 0;
    SeInt32 frameOffset = 0;
    if (!m_pContext || !m_pContext->GetResumePosition(*this, sourceOffset, frameOffset))
        return SeSourceStart_Fail;
    PositionSource(sourceOffset);
    // The source seeks even to its start: it stands wherever the voice left off.
    m_seek.pending = true;
    SetStartOffset(frameOffset);
    return SeSourceStart_FromSeek;
}

void CSeMusicPlaybackInstance::AlignStartToFrame()
{
    const SeInt32 frameLength = static_cast<SeInt32>(CSeAudioClock::FrameLength);
    const SeInt32 offset = StartOffset();
    const SeInt32 r = offset % frameLength;
    if (r > HalfFrame || m_sourcePosition < r)
    {
        SetStartOffset(offset + frameLength - r);
        PositionSource(m_sourcePosition + frameLength - r);
    }
    else if (r > 0)
    {
        SetStartOffset(offset - r);
        PositionSource(m_sourcePosition - r);
    }
}

void CSeMusicPlaybackInstance::SetAutomationValue(SeUInt32 type, SeReal32 value)
{
    // Each automation type is its own factor of the volume: the identity is the instance's
    // address moved by the type.
    const void* identity = reinterpret_cast<const SeUInt8*>(this) + type;
    switch (type)
    {
    case SeClipAutomation::Volume:
        SetMuteRatio(identity, value + 1.0f, false);
        break;
    case SeClipAutomation::LowPass:
        // Computed parameters take the change now; otherwise their computation adds it.
        if (m_flags & Flag_ParamsComputed)
            m_lowPass += value - m_clipLowPass;
        m_clipLowPass = value;
        break;
    case SeClipAutomation::FadeIn:
    case SeClipAutomation::FadeOut:
        SetMuteRatio(identity, value, false);
        break;
    default:
        break;
    }
}

void CSeMusicPlaybackInstance::CalcParametersIfNeeded()
{
    if (m_flags & Flag_ParamsComputed)
        return;
    CSePlaybackInstance::CalcParametersIfNeeded();
    m_lowPass += m_clipLowPass;
}

void CSeMusicPlaybackInstance::Stop(SeUInt32 stopOffset)
{
    if (stopOffset < m_stopOffset)
        m_stopOffset = stopOffset;
    const bool atOnce = m_stopOffset == SE_NO_STOP_OFFSET || m_stopOffset == 0 || (m_musicFlags & Music_FadeOut);
    if (!atOnce && !IsStopped())
    {
        if (!m_stopDue)
        {
            m_stopDue = true;
            m_pNextDue = s_pFirstDue;
            s_pFirstDue = this;
        }
        return;
    }
    LeaveDueStops();
    StopWithFade(TransParams{0, SeCurveInterpolation_Linear}, true);
}

void CSeMusicPlaybackInstance::RunDueStops()
{
    while (CSeMusicPlaybackInstance* instance = s_pFirstDue)
    {
        s_pFirstDue = instance->m_pNextDue;
        instance->m_pNextDue = nullptr;
        instance->m_stopDue = false;
        instance->m_stopPassed = true;
        instance->StopWithFade(TransParams{0, SeCurveInterpolation_Linear}, true);
    }
}

void CSeMusicPlaybackInstance::LeaveDueStops()
{
    if (!m_stopDue)
        return;
    m_stopDue = false;
    for (CSeMusicPlaybackInstance** link = &s_pFirstDue; *link; link = &(*link)->m_pNextDue)
    {
        if (*link == this)
        {
            *link = m_pNextDue;
            break;
        }
    }
    m_pNextDue = nullptr;
}

void CSeMusicPlaybackInstance::Pause()
{
    PauseWithFade(TransParams{0, SeCurveInterpolation_Linear});
}

void CSeMusicPlaybackInstance::Resume()
{
    CSePlaybackInstance::Resume();
    m_pauseCount = 0;
    m_pauseFade = 1.0f;
    RecomputeGain();
}

void CSeMusicPlaybackInstance::ApplyFade(const void* identity, SeReal32 value)
{
    SetMuteRatio(identity, value, false);
}
} // namespace SE
