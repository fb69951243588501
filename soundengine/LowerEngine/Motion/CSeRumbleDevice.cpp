#include "LowerEngine/Motion/CSeRumbleDevice.h"

#include "LowerEngine/SeSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace SE
{
namespace
{
// A strength that moves less than this keeps the motors as they run; a held one is renewed after
// this many passes (about 64 ms at 48 kHz), before its hold runs out.
constexpr SeReal32 StrengthStep = 1.0f / 32.0f;
constexpr SeUInt32 RenewPasses = 3;
} // namespace

ISeMotionDevicePlugin* CSeRumbleDevice::Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(CSeRumbleDevice));
    return memory ? new (memory) CSeRumbleDevice : nullptr;
}

SERESULT CSeRumbleDevice::Term(ISePluginMemAlloc* allocator)
{
    this->~CSeRumbleDevice();
    allocator->Free(this);
    return SE_Success;
}

SERESULT CSeRumbleDevice::Reset()
{
    m_level = 0.0f;
    return SE_Success;
}

SERESULT CSeRumbleDevice::DescribePlugin(SePluginInfo& info)
{
    info.type = SePluginTypeMotionDevice;
    return SE_Success;
}

SERESULT CSeRumbleDevice::Init(ISePluginMemAlloc*, void*, SeUInt8, SeUInt32)
{
    return m_pad.Open() ? SE_Success : SE_Fail;
}

void CSeRumbleDevice::Take(const SeSampleBuffer& buffer)
{
    const auto* samples = static_cast<const SeReal32*>(buffer.data);
    const SeUInt32 count = buffer.maxFrames * buffer.NumChannels();
    for (SeUInt32 i = 0; samples && i < count; ++i)
        m_level = std::max(m_level, std::fabs(samples[i]));
}

void CSeRumbleDevice::MixAudioBuffer(SeSampleBuffer& buffer)
{
    Take(buffer);
}

void CSeRumbleDevice::MixMotionBuffer(SeSampleBuffer& buffer)
{
    Take(buffer);
}

void CSeRumbleDevice::RenderData()
{
    const SeReal32 strength = std::min(m_level * m_volume, 1.0f);
    m_level = 0.0f;
    ++m_passesSinceSent;
    const bool moved = std::fabs(strength - m_sent) >= StrengthStep || (strength == 0.0f && m_sent != 0.0f);
    if (!moved && (strength == 0.0f || m_passesSinceSent < RenewPasses))
        return;
    m_pad.Rumble(strength, strength * 0.5f, HoldMs);
    m_sent = strength;
    m_passesSinceSent = 0;
}

void CSeRumbleDevice::Stop()
{
    if (m_sent != 0.0f)
        m_pad.Rumble(0.0f, 0.0f, 0);
    m_sent = 0.0f;
    m_level = 0.0f;
}
} // namespace SE
