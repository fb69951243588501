#include "LowerEngine/Filters/CSeLowPassFilter.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Memory/SeMemoryMgr.h"

#include <cmath>
#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 MemoryFloats = 4;

SeUInt32 ChannelsOf(SeUInt16 mask)
{
    return SeChannelCount(mask);
}
} // namespace

SeReal32 LowPassCutoffHz(SeReal32 value, bool motion)
{
    if (motion)
        return 187.5f - 1.865f * value;
    if (value < 30.0f)
        return (30.0f - value) * 433.33334f + 7000.0f;
    return 16.797443f * std::pow(1.09f, 100.0f - value);
}

SERESULT CSeLowPassFilter::Init(SeUInt32 channelMask, bool motion)
{
    Term();
    m_b0 = 1.0f;
    m_b1 = m_a1 = m_a2 = 0.0f;
    m_rampCount = NoRamp;
    m_bypassed = m_changed = m_firstUse = true;
    m_channelMask = static_cast<SeUInt16>(channelMask & 0xFFFF);
    m_motion = motion;
    const SeUInt32 bytes = ChannelsOf(m_channelMask) * MemoryFloats * sizeof(SeReal32);
    m_memory = static_cast<SeReal32*>(MemoryMgr::Malign(g_LEngineDefaultPoolId, bytes ? bytes : 16, 16));
    if (!m_memory)
        return SE_InsufficientMemory;
    std::memset(m_memory, 0, bytes);
    return SE_Success;
}

void CSeLowPassFilter::Reset()
{
    if (m_memory)
        std::memset(m_memory, 0, ChannelsOf(m_channelMask) * MemoryFloats * sizeof(SeReal32));
    m_firstUse = true;
}

void CSeLowPassFilter::Term()
{
    if (m_memory)
        MemoryMgr::Falign(g_LEngineDefaultPoolId, m_memory);
    m_memory = nullptr;
}

void CSeLowPassFilter::SetTarget(SeReal32 value)
{
    if (!(value == value))
        value = 0.0f;
    if (value != m_target)
    {
        m_target = value;
        m_changed = true;
    }
}

void CSeLowPassFilter::ComputeCoefficients(SeReal32 value)
{
    SeReal32 ratio = LowPassCutoffHz(value, m_motion) / static_cast<SeReal32>(CSeAudioClock::SampleRate());
    if (ratio > 0.45f)
        ratio = 0.45f;
    const SeReal32 c = 1.0f / std::tan(3.1415927f * ratio);
    const SeReal32 g = 1.0f / (c * 1.4142135f + 1.0f + c * c);
    m_b0 = g;
    m_b1 = 2.0f * g;
    m_a1 = -2.0f * (1.0f - c * c) * g;
    m_a2 = -(1.0f - c * 1.4142135f + c * c) * g;
}

void CSeLowPassFilter::FilterFrames(SeSampleBuffer& buffer, SeUInt32 from, SeUInt32 to)
{
    const SeUInt32 channels =
        buffer.NumChannels() < ChannelsOf(m_channelMask) ? buffer.NumChannels() : ChannelsOf(m_channelMask);
    const SeReal32 b0 = m_b0, b1 = m_b1, a1 = m_a1, a2 = m_a2;
    // The recursion unrolled over four samples: each output of a group is written straight in
    // terms of the two outputs before the group (h are the recursion's impulse response), so the
    // four do not wait on one another and only the group's last two carry on to the next.
    const SeReal32 h2 = a1 * a1 + a2;
    const SeReal32 h3 = a1 * h2 + a2 * a1;
    const SeReal32 h4 = a1 * h3 + a2 * h2;
    for (SeUInt32 ch = 0; ch < channels; ++ch)
    {
        SeReal32* memory = m_memory + ch * MemoryFloats;
        SeReal32 x1 = memory[0], x2 = memory[1], y1 = memory[2], y2 = memory[3];
        SeReal32* plane = buffer.Plane(ch);
        SeUInt32 i = from;
        for (; i + 4 <= to; i += 4)
        {
            const SeReal32 s0 = plane[i], s1 = plane[i + 1], s2 = plane[i + 2], s3 = plane[i + 3];
            const SeReal32 f0 = b0 * (s0 + x2) + b1 * x1;
            const SeReal32 f1 = b0 * (s1 + x1) + b1 * s0;
            const SeReal32 f2 = b0 * (s2 + s0) + b1 * s1;
            const SeReal32 f3 = b0 * (s3 + s1) + b1 * s2;
            const SeReal32 o0 = f0 + a2 * y2 + a1 * y1;
            const SeReal32 o1 = f1 + a1 * f0 + a1 * a2 * y2 + h2 * y1;
            const SeReal32 o2 = f2 + a1 * f1 + h2 * f0 + h2 * a2 * y2 + h3 * y1;
            const SeReal32 o3 = f3 + a1 * f2 + h2 * f1 + h3 * f0 + h3 * a2 * y2 + h4 * y1;
            plane[i] = o0;
            plane[i + 1] = o1;
            plane[i + 2] = o2;
            plane[i + 3] = o3;
            x2 = s2;
            x1 = s3;
            y2 = o2;
            y1 = o3;
        }
        for (; i < to; ++i)
        {
            const SeReal32 x = plane[i];
            const SeReal32 y = b0 * (x + x2) + b1 * x1 + a1 * y1 + a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            plane[i] = y;
        }
        // A non-finite sample would otherwise ring in the memory for ever.
        if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(y1) || !std::isfinite(y2))
            x1 = x2 = y1 = y2 = 0.0f;
        memory[0] = x1;
        memory[1] = x2;
        memory[2] = y1;
        memory[3] = y2;
    }
}

void CSeLowPassFilter::Process(SeSampleBuffer& buffer)
{
    if (!m_memory)
        return;
    if (m_changed)
    {
        m_changed = false;
        if (m_firstUse)
        {
            m_firstUse = false;
            m_current = m_target;
            m_rampCount = NoRamp;
            m_bypassed = m_target <= OffValue;
            if (!m_bypassed)
                ComputeCoefficients(m_target);
        }
        else
        {
            m_bypassed = m_current <= OffValue && m_target <= OffValue;
            m_rampCount = m_bypassed ? NoRamp : 0;
        }
    }
    if (m_bypassed)
        return;

    const SeUInt32 frames = buffer.validFrames;
    if (m_rampCount == NoRamp)
    {
        FilterFrames(buffer, 0, frames);
        return;
    }

    SeUInt32 start = 0;
    if (m_current <= OffValue)
    {
        // The filter was off: its memory starts from the first two samples, which pass as they are.
        if (frames < 2)
            return;
        const SeUInt32 channels = ChannelsOf(m_channelMask);
        for (SeUInt32 ch = 0; ch < channels && ch < buffer.NumChannels(); ++ch)
        {
            const SeReal32* plane = buffer.Plane(ch);
            SeReal32* memory = m_memory + ch * MemoryFloats;
            memory[0] = plane[1];
            memory[1] = plane[0];
            memory[2] = plane[1];
            memory[3] = plane[0];
        }
        start = 2;
    }
    const SeUInt32 blockLength = LEngine::LowPassRampLength();
    for (SeUInt32 at = start; at < frames; at += blockLength)
    {
        if (m_rampCount < NoRamp)
        {
            ++m_rampCount;
            m_current += static_cast<SeReal32>(m_rampCount) * (m_target - m_current) * 0.125f;
            ComputeCoefficients(m_current);
        }
        FilterFrames(buffer, at, at + blockLength < frames ? at + blockLength : frames);
    }
    if (m_rampCount == NoRamp)
        m_bypassed = m_target <= OffValue;
}
} // namespace SE
