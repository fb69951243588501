#pragma once

// The motion device of a game pad's rumble: each audio pass, the loudest sample the motion bus
// mixed for the player drives both motors, the low one fully and the high one at half. Without a
// pad that can rumble it refuses to start, and the engine drops it.

#include "Base/ISePlugin.h"
#include "Platform/SeRumblePad.h"

namespace SE
{
class CSeRumbleDevice final : public ISeMotionDevicePlugin
{
public:
    static constexpr SeUInt32 CompanyId = 0;
    static constexpr SeUInt32 DeviceId = 1;
    // How long one pass's strength holds when no later pass renews it.
    static constexpr SeUInt32 HoldMs = 100;

    static ISeMotionDevicePlugin* Create(ISePluginMemAlloc* allocator);

    SERESULT Term(ISePluginMemAlloc* allocator) override;
    SERESULT Reset() override;
    SERESULT DescribePlugin(SePluginInfo& info) override;
    SERESULT Init(ISePluginMemAlloc* allocator, void* initData, SeUInt8 player, SeUInt32 extra) override;
    void MixAudioBuffer(SeSampleBuffer& buffer) override;
    void MixMotionBuffer(SeSampleBuffer& buffer) override;
    void RenderData() override;
    void Stop() override;
    bool IsActive() const override { return m_pad.IsOpen(); }
    void SetPlayerVolume(SeReal32 volume) override { m_volume = volume; }

private:
    void Take(const SeSampleBuffer& buffer);

    SeRumblePad m_pad;
    SeReal32 m_level = 0.0f; // the pass's loudest sample so far
    SeReal32 m_sent = 0.0f; // the strength the pad runs at
    SeUInt32 m_passesSinceSent = 0;
    SeReal32 m_volume = 1.0f;
};
} // namespace SE
