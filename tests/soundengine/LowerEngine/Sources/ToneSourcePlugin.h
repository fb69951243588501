#pragma once
// A test source plug-in that makes a sine at half scale, registered under a company and id of the
// tests, with a parameter object holding its frequency; a script says how the next one behaves
// and records what it was told.
#include "Base/ISePlugin.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace ToneSourcePlugin
{
using namespace SE;

constexpr SeUInt32 ToneCompany = 64;
constexpr SeUInt32 TonePluginId = 7;
constexpr SeUInt32 ToneKey = TonePluginId << 16 | ToneCompany << 4 | SePluginTypeSource;
constexpr double Pi = 3.14159265358979323846;

// How the next tone plug-in behaves, and what it was told.
struct ToneScript
{
    SeUInt32 channelMask = 0x4;
    SERESULT init = SE_Success;
    SERESULT reset = SE_Success;
    SeUInt16 extraFrames = 0; // reported beyond what it wrote
    bool skipsHalf = false; // skips half the frames asked itself, else leaves skips to the source
    SeUInt32 soughtFrame = 0xFFFFFFFF;
    bool stoppedLooping = false;
    int alive = 0;
    const ISeSourceHostContext* context = nullptr;
    float frequency = 0.0f;
};
inline ToneScript g_script;

class ToneParams final : public ISePluginParam
{
public:
    float frequency = 0.0f;

    SERESULT SetParameter(SePluginParamID, const void* value, SeUInt32) override
    {
        if (!value)
            return SE_InvalidParameter;
        std::memcpy(&frequency, value, sizeof(float));
        return SE_Success;
    }
    ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) override
    {
        void* memory = allocator->Malloc(sizeof(ToneParams));
        return memory ? new (memory) ToneParams(*this) : nullptr;
    }
    SERESULT Init(ISePluginMemAlloc*, const void* block, SeUInt32 size) override
    {
        return SetParameterBlock(block, size);
    }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~ToneParams();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void* block, SeUInt32 size) override
    {
        if (!block || size < sizeof(float))
            return SE_InvalidParameter;
        std::memcpy(&frequency, block, sizeof(float));
        return SE_Success;
    }
};

// A sine at half scale in every channel of the mask the script gives, one plane per channel.
class ToneSource final : public ISeSourcePlugin
{
public:
    ToneSource() { ++g_script.alive; }
    ~ToneSource() override { --g_script.alive; }

    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~ToneSource();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT Reset() override
    {
        m_frame = 0;
        return g_script.reset;
    }
    SERESULT DescribePlugin(SePluginInfo& info) override
    {
        info.type = SePluginTypeSource;
        return SE_Success;
    }
    SERESULT Init(
        ISePluginMemAlloc*, ISeSourceHostContext* context, ISePluginParam* params, SeAudioFormat& format) override
    {
        g_script.context = context;
        m_frequency = params ? static_cast<ToneParams*>(params)->frequency : 0.0f;
        g_script.frequency = m_frequency;
        m_rate = format.sampleRate;
        format.Set(format.sampleRate, g_script.channelMask, 32, 4, SE_SAMPLE_TYPE_FLOAT, SE_NONINTERLEAVED);
        return g_script.init;
    }
    SeReal32 GetDuration() const override { return 2000.0f; }
    SERESULT StopLooping() override
    {
        g_script.stoppedLooping = true;
        return SE_Success;
    }
    SERESULT Seek(SeUInt32 frames) override
    {
        g_script.soughtFrame = frames;
        m_frame = frames;
        return SE_Success;
    }
    SERESULT SkipFrames(SeUInt32& frames) override
    {
        if (!g_script.skipsHalf)
            return SE_PluginLetsSourceSkip;
        frames /= 2;
        m_frame += frames;
        return SE_DataReady;
    }
    void Execute(SeSampleBuffer& buffer) override
    {
        for (SeUInt32 plane = 0; plane < buffer.NumChannels(); ++plane)
            for (SeUInt32 i = 0; i < buffer.maxFrames; ++i)
                buffer.Plane(plane)[i] =
                    static_cast<float>(0.5 * std::sin(2 * Pi * m_frequency * (m_frame + i) / m_rate));
        m_frame += buffer.maxFrames;
        buffer.validFrames = static_cast<SeUInt16>(buffer.maxFrames + g_script.extraFrames);
        buffer.state = SE_DataReady;
    }

private:
    float m_frequency = 0.0f;
    SeUInt32 m_rate = 1;
    SeUInt32 m_frame = 0;
};

inline ISePlugin* CreateTone(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(ToneSource));
    return memory ? new (memory) ToneSource : nullptr;
}

inline ISePluginParam* CreateToneParams(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(ToneParams));
    return memory ? new (memory) ToneParams : nullptr;
}

// The bytes of a parameter block: the frequency.
inline std::vector<uint8_t> ToneParamsBlock(float frequency)
{
    std::vector<uint8_t> block(sizeof(float));
    std::memcpy(block.data(), &frequency, sizeof(float));
    return block;
}
}
