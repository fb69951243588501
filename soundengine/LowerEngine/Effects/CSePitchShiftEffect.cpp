#include "LowerEngine/Effects/CSePitchShiftEffect.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cmath>
#include <cstring>
#include <new>

namespace SE
{
namespace
{
constexpr SeUInt32 ScratchFrames = CSeAudioClock::FrameLength;
const SeUInt32 ConfigMasks[6] = {0, 0x4, 0x3, 0x7, 0x33, 0x37};

// A gain moving linearly from one level to another over the frames (constant when equal).
void Scale(SeReal32* samples, SeUInt32 frames, SeReal32 from, SeReal32 to)
{
    const SeReal32 step = frames ? (to - from) / static_cast<SeReal32>(frames) : 0.0f;
    for (SeUInt32 i = 0; i < frames; ++i)
        samples[i] *= from + step * static_cast<SeReal32>(i);
}

void AddScaled(SeReal32* samples, const SeReal32* wet, SeUInt32 frames, SeReal32 from, SeReal32 to)
{
    const SeReal32 step = frames ? (to - from) / static_cast<SeReal32>(frames) : 0.0f;
    for (SeUInt32 i = 0; i < frames; ++i)
        samples[i] += wet[i] * (from + step * static_cast<SeReal32>(i));
}

SeReal32 Wrap(SeReal32 x, SeReal32 length)
{
    while (x >= length)
        x -= length;
    while (x < 0.0f)
        x += length;
    return x;
}
} // namespace

ISePlugin* CSePitchShiftEffect::Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSePitchShiftEffect));
    return memory ? new (memory) CSePitchShiftEffect : nullptr;
}

SERESULT CSePitchShiftEffect::Term(ISePluginMemAlloc* allocator)
{
    FreeLines();
    FreeDryDelays();
    if (m_scratch)
        allocator->Free(m_scratch);
    this->~CSePitchShiftEffect();
    allocator->Free(this);
    return SE_Success;
}

SERESULT CSePitchShiftEffect::DescribePlugin(SePluginInfo& info)
{
    info = SePluginInfo{SePluginTypeEffect, true, false};
    return SE_Success;
}

SERESULT CSePitchShiftEffect::Reset()
{
    for (DelayLine& line : m_lines)
    {
        if (line.samples)
            std::memset(line.samples, 0, m_delayLength * sizeof(SeReal32));
        line.writeIndex = 0;
        line.filter = SeBiquadState{};
    }
    for (DryDelay& dry : m_dry)
    {
        if (dry.samples)
            std::memset(dry.samples, 0, m_dryLength * sizeof(SeReal32));
        dry.index = 0;
    }
    return SE_Success;
}

void CSePitchShiftEffect::ReadParameters()
{
    m_current = m_params->Values();
    if (m_onAuxBus)
        m_current.dryLevel = 0.0f;
}

SERESULT CSePitchShiftEffect::Init(
    ISePluginMemAlloc* allocator, ISeEffectHostContext* context, ISePluginParam* params, SeAudioFormat& format)
{
    m_allocator = allocator;
    m_params = static_cast<CSePitchShiftParams*>(params);
    m_onAuxBus = context && context->IsOnAuxBus();
    m_formatMask = format.ChannelMask();
    m_channels = SeChannelCount(m_formatMask);
    m_sampleRate = static_cast<SeReal32>(format.sampleRate ? format.sampleRate : CSeAudioClock::SampleRate());
    ReadParameters();
    m_previous = m_current;
    m_processedMask = ChooseChannels(m_formatMask);
    // Allocated once here: Process never allocates.
    m_scratch = static_cast<SeReal32*>(allocator->Malloc(ScratchFrames * sizeof(SeReal32)));
    if (!m_scratch || AllocateLines() != SE_Success)
        return SE_InsufficientMemory;
    m_readRate = m_current.pitchRatio == 1.0f ? 0.0f : 1.0f - m_current.pitchRatio;
    if (m_current.filterType != SeBiquad_None)
        m_coefficients = ComputeBiquad(
            m_current.filterType, m_sampleRate, m_current.filterFrequency, m_current.filterGain, m_current.filterQ);
    if (m_current.syncDry && AllocateDryDelays() != SE_Success)
        return SE_InsufficientMemory;
    m_params->ClearChangedBits();
    return SE_Success;
}

SeUInt32 CSePitchShiftEffect::ChooseChannels(SeUInt32 bufferMask) const
{
    SeUInt32 mask = m_processedMask;
    if (m_current.inputConfig == 0)
        mask = bufferMask & ~SE_SPEAKER_LOW_FREQUENCY;
    else if (m_current.inputConfig <= 5)
        mask = bufferMask & ConfigMasks[m_current.inputConfig];
    if (m_current.processLfe && (bufferMask & SE_SPEAKER_LOW_FREQUENCY))
        mask |= SE_SPEAKER_LOW_FREQUENCY;
    return mask & bufferMask;
}

SERESULT CSePitchShiftEffect::AllocateLines()
{
    FreeLines();
    m_delayFrames = static_cast<SeUInt32>(m_current.delayMs * 0.001f * m_sampleRate);
    m_delayLength = (m_delayFrames + 3) & ~3u;
    if (m_delayLength < 4)
        m_delayLength = 4;
    for (SeUInt32 bit = 1; bit <= SE_SPEAKER_BACK_RIGHT; bit <<= 1)
    {
        if (!(m_processedMask & bit))
            continue;
        DelayLine& line = m_lines[SePlaneOf(m_formatMask, bit)];
        line.samples = static_cast<SeReal32*>(m_allocator->Malloc(m_delayLength * sizeof(SeReal32)));
        if (!line.samples)
            return SE_InsufficientMemory;
        std::memset(line.samples, 0, m_delayLength * sizeof(SeReal32));
    }
    return SE_Success;
}

SERESULT CSePitchShiftEffect::AllocateDryDelays()
{
    FreeDryDelays();
    m_dryLength = (m_delayFrames / 2) & ~3u;
    if (m_dryLength == 0)
        return SE_Success;
    for (SeUInt32 c = 0; c < m_channels; ++c)
    {
        m_dry[c].samples = static_cast<SeReal32*>(m_allocator->Malloc(m_dryLength * sizeof(SeReal32)));
        if (!m_dry[c].samples)
            return SE_InsufficientMemory;
        std::memset(m_dry[c].samples, 0, m_dryLength * sizeof(SeReal32));
    }
    return SE_Success;
}

void CSePitchShiftEffect::FreeLines()
{
    for (DelayLine& line : m_lines)
    {
        if (line.samples)
            m_allocator->Free(line.samples);
        line = DelayLine{};
    }
}

void CSePitchShiftEffect::FreeDryDelays()
{
    for (DryDelay& dry : m_dry)
    {
        if (dry.samples)
            m_allocator->Free(dry.samples);
        dry = DryDelay{};
    }
}

void CSePitchShiftEffect::ApplyChanges(SeUInt32 bufferMask)
{
    const SeUInt16 changed = m_params->ChangedBits();
    ReadParameters();
    if (changed == 0)
        return;
    auto has = [changed](SeUInt32 id) { return (changed & (1u << id)) != 0; };
    if (has(SePitchShift_DelayTime) || has(SePitchShift_InputConfig) || has(SePitchShift_ProcessLfe))
    {
        m_processedMask = ChooseChannels(bufferMask);
        // A failed reallocation leaves those channels dry until the next change.
        if (AllocateLines() != SE_Success)
            FreeLines();
        if (m_current.syncDry && AllocateDryDelays() != SE_Success)
            FreeDryDelays();
    }
    else if (has(SePitchShift_SyncDry))
    {
        FreeDryDelays();
        if (m_current.syncDry && AllocateDryDelays() != SE_Success)
            FreeDryDelays();
    }
    if (has(SePitchShift_Pitch))
    {
        m_readRate = m_current.pitchRatio == 1.0f ? 0.0f : 1.0f - m_current.pitchRatio;
        if (m_readRate == 0.0f)
            for (DelayLine& line : m_lines)
                line.readOffset = 0.0f;
    }
    if (has(SePitchShift_FilterType) || has(SePitchShift_FilterGain) || has(SePitchShift_FilterFrequency)
        || has(SePitchShift_FilterQ))
        m_coefficients = ComputeBiquad(
            m_current.filterType, m_sampleRate, m_current.filterFrequency, m_current.filterGain, m_current.filterQ);
    m_params->ClearChangedBits();
}

void CSePitchShiftEffect::RunTail(SeSampleBuffer& buffer)
{
    if (buffer.state != SE_NoMoreData)
    {
        m_tailArmed = false;
        return;
    }
    if (!m_tailArmed)
    {
        m_tailArmed = true;
        m_tailLeft = m_delayFrames;
        m_tailLength = m_delayFrames;
    }
    else if (m_delayFrames > m_tailLength)
    {
        m_tailLeft += m_delayFrames - m_tailLength;
        m_tailLength = m_delayFrames;
    }
    if (m_tailLeft == 0)
        return;
    const SeUInt32 pad = buffer.maxFrames - buffer.validFrames;
    if (buffer.data)
        for (SeUInt32 c = 0; c < buffer.NumChannels(); ++c)
            std::memset(buffer.Plane(c) + buffer.validFrames, 0, pad * sizeof(SeReal32));
    buffer.validFrames = buffer.maxFrames;
    m_tailLeft -= pad < m_tailLeft ? pad : m_tailLeft;
    if (m_tailLeft > 0)
        buffer.state = SE_DataReady;
}

void CSePitchShiftEffect::Shift(DelayLine& line, const SeReal32* in, SeReal32* wet, SeUInt32 frames) const
{
    const SeReal32 length = static_cast<SeReal32>(m_delayLength);
    const SeReal32 half = length * 0.5f;
    SeReal32 c = line.readOffset;
    SeUInt32 i = line.writeIndex;
    for (SeUInt32 n = 0; n < frames; ++n)
    {
        c = Wrap(c + m_readRate, length);
        const SeReal32 d = Wrap(c + half, length);
        const SeReal32 e1 = Wrap(static_cast<SeReal32>(i) - c, length);
        const SeReal32 e2 = Wrap(static_cast<SeReal32>(i) - d, length);
        const SeUInt32 p1 = static_cast<SeUInt32>(e1) % m_delayLength;
        const SeUInt32 p2 = static_cast<SeUInt32>(e2) % m_delayLength;
        const SeReal32 fraction = e1 - std::floor(e1);
        const SeReal32 tap1 = line.samples[p1] + (line.samples[(p1 + 1) % m_delayLength] - line.samples[p1]) * fraction;
        const SeReal32 tap2 = line.samples[p2] + (line.samples[(p2 + 1) % m_delayLength] - line.samples[p2]) * fraction;
        const SeReal32 w = std::fabs(c - half) / half;
        wet[n] = tap1 * (1.0f - w) + tap2 * w;
        line.samples[i] = in[n];
        i = i + 1 == m_delayLength ? 0 : i + 1;
    }
    line.readOffset = c;
    line.writeIndex = i;
}

void CSePitchShiftEffect::Delay(DryDelay& delay, SeReal32* samples, SeUInt32 frames) const
{
    for (SeUInt32 n = 0; n < frames; ++n)
    {
        const SeReal32 out = delay.samples[delay.index];
        delay.samples[delay.index] = samples[n];
        samples[n] = out;
        delay.index = delay.index + 1 == m_dryLength ? 0 : delay.index + 1;
    }
}

void CSePitchShiftEffect::Process(SeSampleBuffer& buffer)
{
    if (!m_params || !m_scratch)
        return;
    ApplyChanges(buffer.channelMask);
    RunTail(buffer);
    const SeUInt32 frames = buffer.validFrames < ScratchFrames ? buffer.validFrames : ScratchFrames;
    if (!buffer.data)
        return;
    for (SeUInt32 bit = 1; bit <= SE_SPEAKER_BACK_RIGHT; bit <<= 1)
    {
        if (!(buffer.channelMask & bit))
            continue;
        const SeUInt32 plane = SePlaneOf(buffer.channelMask, bit);
        SeReal32* samples = buffer.Plane(plane);
        DelayLine& line = m_lines[plane];
        const bool processed = (m_processedMask & bit) && line.samples;
        if (processed)
        {
            Shift(line, samples, m_scratch, frames);
            if (m_current.filterType != SeBiquad_None)
                ProcessBiquad(m_coefficients, line.filter, m_scratch, frames);
        }
        if (m_current.syncDry && m_dry[plane].samples)
            Delay(m_dry[plane], samples, frames);
        Scale(samples, frames, m_previous.dryLevel, m_current.dryLevel);
        if (processed)
            AddScaled(samples, m_scratch, frames, m_previous.wetLevel, m_current.wetLevel);
    }
    m_previous = m_current;
}
} // namespace SE
