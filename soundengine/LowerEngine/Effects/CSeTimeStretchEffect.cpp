#include "LowerEngine/Effects/CSeTimeStretchEffect.h"

#include "LowerEngine/SeSampleBuffer.h"
#include "Platform/SeRandom.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace SE
{
namespace
{
// Buffers spent at exactly 100 % before the phases are re-locked to the input.
constexpr SeUInt32 UnityBuffersBeforeRelock = 8;
} // namespace

ISePlugin* CSeTimeStretchEffect::Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSeTimeStretchEffect));
    return memory ? new (memory) CSeTimeStretchEffect : nullptr;
}

SERESULT CSeTimeStretchEffect::Term(ISePluginMemAlloc* allocator)
{
    m_vocoder.Term();
    this->~CSeTimeStretchEffect();
    allocator->Free(this);
    return SE_Success;
}

SERESULT CSeTimeStretchEffect::Reset()
{
    m_vocoder.Reset();
    return SE_Success;
}

SERESULT CSeTimeStretchEffect::DescribePlugin(SePluginInfo& info)
{
    info = SePluginInfo{SePluginTypeEffect, false, false};
    return SE_Success;
}

SERESULT CSeTimeStretchEffect::Init(
    ISePluginMemAlloc* allocator, ISeEffectHostContext*, ISePluginParam* params, SeAudioFormat& format)
{
    m_allocator = allocator;
    m_params = static_cast<CSeTimeStretchParams*>(params);
    m_channels = format.NumChannels();
    m_sampleRate = format.sampleRate;
    m_current = m_previous = m_params->Values();
    const SeUInt32 v = static_cast<SeUInt32>(Rand()) * 214013u + 2531011u;
    m_randomOffset = -m_current.randomRange + static_cast<SeReal32>(v / 4294967296.0) * 2.0f * m_current.randomRange;
    const SeUInt32 window = CSeVocoder::IsValidWindow(m_current.windowSize) ? m_current.windowSize : DefaultWindow;
    m_skipAccumulator = 0.0f;
    m_unityArmed = false;
    m_unityCount = 0;
    m_previousStretch = EffectiveStretch();
    return m_vocoder.Init(allocator, m_channels, window);
}

SeReal32 CSeTimeStretchEffect::EffectiveStretch() const
{
    const SeReal32 s = m_current.stretch + m_randomOffset;
    if (!(s == s))
        return 100.0f;
    return std::clamp(s, 25.0f, 1600.0f);
}

SERESULT CSeTimeStretchEffect::SkipFrames(SeUInt32& frames)
{
    if (frames == 0)
        return SE_NoMoreData;
    const SeReal32 growth = static_cast<SeReal32>(frames) * 100.0f / EffectiveStretch();
    m_skipAccumulator += growth;
    // Four times a count near its limit does not fit one: held at the largest.
    frames = growth >= 4294967296.0f ? 0xFFFFFFFFu : static_cast<SeUInt32>(growth);
    return SE_DataReady;
}

void CSeTimeStretchEffect::PassThrough(SeSampleBuffer& input, SeUInt32 inputOffset, SeSampleBuffer& output)
{
    const SeUInt32 frames =
        std::min<SeUInt32>(input.data ? input.validFrames : 0, output.maxFrames - output.validFrames);
    for (SeUInt32 c = 0; c < output.NumChannels() && c < input.NumChannels(); ++c)
        std::memcpy(output.Plane(c) + output.validFrames, input.Plane(c) + inputOffset, frames * sizeof(SeReal32));
    output.validFrames = static_cast<SeUInt16>(output.validFrames + frames);
    input.validFrames = static_cast<SeUInt16>(input.validFrames - frames);
    if (input.state == SE_NoMoreData && input.validFrames == 0)
        output.state = SE_NoMoreData;
    else
        output.state = output.validFrames >= output.maxFrames ? SE_DataReady : SE_DataNeeded;
}

void CSeTimeStretchEffect::ApplyGain(SeSampleBuffer& output)
{
    const SeUInt32 frames = output.validFrames;
    const SeReal32 from = m_previous.outputGain, to = m_current.outputGain;
    if (from == 1.0f && to == 1.0f)
        return;
    const SeReal32 step = frames ? (to - from) / static_cast<SeReal32>(frames) : 0.0f;
    for (SeUInt32 c = 0; c < output.NumChannels(); ++c)
    {
        SeReal32* plane = output.Plane(c);
        for (SeUInt32 i = 0; i < frames; ++i)
            plane[i] *= from + step * static_cast<SeReal32>(i);
    }
}

void CSeTimeStretchEffect::Process(SeSampleBuffer& input, SeUInt32 inputOffset, SeSampleBuffer& output)
{
    m_skipAccumulator = 0.0f;
    m_current = m_params->Values();
    const SeReal32 stretch = EffectiveStretch();

    // A window size that is not a power of two in 256 .. 8192 keeps the one in use.
    if (CSeVocoder::IsValidWindow(m_current.windowSize) && m_current.windowSize != m_vocoder.WindowSize())
        m_vocoder.Init(m_allocator, m_channels, m_current.windowSize);
    if (!m_vocoder.IsReady())
    {
        PassThrough(input, inputOffset, output);
        return;
    }

    if (stretch == 100.0f)
    {
        if (m_previousStretch != 100.0f)
        {
            m_unityArmed = true;
            m_unityCount = 0;
        }
        else if (m_unityArmed && ++m_unityCount == UnityBuffersBeforeRelock)
        {
            m_vocoder.RelockPhases();
            m_unityArmed = false;
        }
    }
    else
        m_unityArmed = false;
    m_previousStretch = stretch;

    output.state = m_vocoder.Run(input, inputOffset, input.state == SE_NoMoreData, output, stretch);
    if (output.state == SE_DataReady || output.state == SE_NoMoreData)
    {
        ApplyGain(output);
        m_previous = m_current;
    }
}
} // namespace SE
