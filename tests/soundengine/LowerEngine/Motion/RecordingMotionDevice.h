#pragma once
// A motion device plug-in that records, per player, what it receives: the frames of every audio
// and motion block, their loudest sample (also per speaker of an audio block), the samples of the
// last audio block's front left, renders, stops and the player volume.
#include "Base/ISePlugin.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace SE::MotionTest
{
struct Received
{
    std::vector<SeUInt16> motionFrames;
    std::vector<float> motionPeaks;
    std::vector<SeUInt16> audioFrames;
    std::vector<float> firstAudioSample;
    std::vector<float> audioPeaks;
    std::vector<float> leftPeaks; // front left and front right of each audio block
    std::vector<float> rightPeaks;
    std::vector<float> lastLeft;
    int renders = 0;
    int stops = 0;
    float volume = 1.0f;
};
inline Received g_received[CSeMotionDeviceManager::MaxPlayers];
inline int g_alive = 0;
inline bool g_refuseInit = false;

// The largest magnitude of the block's channels.
inline float PlanePeak(const SeSampleBuffer& buffer, SeUInt32 plane)
{
    float peak = 0.0f;
    for (SeUInt32 i = 0; i < buffer.maxFrames; ++i)
        peak = std::max(peak, std::fabs(buffer.Plane(plane)[i]));
    return peak;
}

inline float PeakOf(const SeSampleBuffer& buffer)
{
    const auto* samples = static_cast<const float*>(buffer.data);
    const SeUInt32 count = buffer.maxFrames * SeChannelCount(buffer.channelMask);
    float peak = 0.0f;
    for (SeUInt32 i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

class RecordingDevice final : public ISeMotionDevicePlugin
{
public:
    RecordingDevice() { ++g_alive; }
    ~RecordingDevice() override { --g_alive; }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~RecordingDevice();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT Reset() override { return SE_Success; }
    SERESULT DescribePlugin(SePluginInfo& info) override
    {
        info.type = SePluginTypeMotionDevice;
        return SE_Success;
    }
    SERESULT Init(ISePluginMemAlloc*, void*, SeUInt8 player, SeUInt32) override
    {
        m_player = player;
        return g_refuseInit ? SE_Fail : SE_Success;
    }
    void MixAudioBuffer(SeSampleBuffer& buffer) override
    {
        Log().audioFrames.push_back(buffer.validFrames);
        Log().firstAudioSample.push_back(static_cast<const float*>(buffer.data)[0]);
        Log().audioPeaks.push_back(PeakOf(buffer));
        Log().leftPeaks.push_back(PlanePeak(buffer, 0));
        Log().rightPeaks.push_back(PlanePeak(buffer, 1));
        Log().lastLeft.assign(buffer.Plane(0), buffer.Plane(0) + buffer.maxFrames);
    }
    void MixMotionBuffer(SeSampleBuffer& buffer) override
    {
        Log().motionFrames.push_back(buffer.maxFrames);
        Log().motionPeaks.push_back(PeakOf(buffer));
    }
    void RenderData() override { ++Log().renders; }
    void Stop() override { ++Log().stops; }
    SeUInt32 ChannelMask() const override { return 0x3; }
    void SetPlayerVolume(SeReal32 volume) override { Log().volume = volume; }

private:
    Received& Log() { return g_received[m_player]; }
    SeUInt8 m_player = 0;
};

inline ISeMotionDevicePlugin* CreateRecordingDevice(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(RecordingDevice));
    return memory ? new (memory) RecordingDevice : nullptr;
}
} // namespace SE::MotionTest
