#pragma once
// A test insert effect that scales every sample by its parameter (read from its parameter copy at
// each block, so that game-parameter changes are heard), in place, and records the formats it was
// initialised with, the first sample of each plane it processed and its resets. Once its input
// has ended it may add a tail of its own: tailFrames frames of 0.25 after the last input frame.
#include "Base/ISePlugin.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace ScaleEffectPlugin
{
using namespace SE;

constexpr SeUInt32 Company = 66;
constexpr SeUInt32 PluginId = 4;
constexpr SeUInt32 Key = PluginId << 16 | Company << 4 | SePluginTypeEffect;

struct Record
{
    std::mutex mutex;
    std::vector<SeAudioFormat> formats; // one per Init
    std::vector<std::vector<float>> planes; // first sample of each plane, per block processed
    std::vector<SeUInt32> masks;
    int resets = 0;
    SeUInt32 tailFrames = 0;
};
inline Record g_record;

class Params final : public ISePluginParam
{
public:
    float scale = 1.0f;

    SERESULT SetParameter(SePluginParamID, const void* value, SeUInt32) override
    {
        if (!value)
            return SE_InvalidParameter;
        std::memcpy(&scale, value, sizeof(float));
        return SE_Success;
    }
    ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) override
    {
        void* memory = allocator->Malloc(sizeof(Params));
        return memory ? new (memory) Params(*this) : nullptr;
    }
    SERESULT Init(ISePluginMemAlloc*, const void* block, SeUInt32 size) override
    {
        return SetParameterBlock(block, size);
    }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~Params();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void* block, SeUInt32 size) override
    {
        if (!block || size < sizeof(float))
            return SE_InvalidParameter;
        std::memcpy(&scale, block, sizeof(float));
        return SE_Success;
    }
};

class Scale final : public ISeInPlaceEffectPlugin
{
public:
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        this->~Scale();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT Reset() override
    {
        std::lock_guard<std::mutex> lock(g_record.mutex);
        ++g_record.resets;
        m_tailDone = 0;
        return SE_Success;
    }
    SERESULT DescribePlugin(SePluginInfo& info) override
    {
        info.type = SePluginTypeEffect;
        info.isInPlace = true;
        return SE_Success;
    }
    SERESULT Init(ISePluginMemAlloc*, ISeEffectHostContext*, ISePluginParam* params, SeAudioFormat& format) override
    {
        m_params = static_cast<Params*>(params);
        std::lock_guard<std::mutex> lock(g_record.mutex);
        g_record.formats.push_back(format);
        return SE_Success;
    }
    SERESULT SkipFrames(SeUInt32&) override { return SE_Success; }
    void Process(SeSampleBuffer& buffer) override
    {
        const float scale = m_params ? m_params->scale : 1.0f;
        std::vector<float> first;
        for (SeUInt32 plane = 0; plane < buffer.NumChannels(); ++plane)
        {
            first.push_back(buffer.validFrames ? buffer.Plane(plane)[0] : 0.0f);
            for (SeUInt32 i = 0; i < buffer.validFrames; ++i)
                buffer.Plane(plane)[i] *= scale;
        }
        std::lock_guard<std::mutex> lock(g_record.mutex);
        g_record.planes.push_back(first);
        g_record.masks.push_back(buffer.channelMask);
        if (buffer.state == SE_NoMoreData && m_tailDone < g_record.tailFrames)
            AddTail(buffer);
    }

private:
    // The tail follows the buffer's valid frames; the effect ends once it is all out.
    void AddTail(SeSampleBuffer& buffer)
    {
        const SeUInt32 frames =
            std::min<SeUInt32>(g_record.tailFrames - m_tailDone, buffer.maxFrames - buffer.validFrames);
        for (SeUInt32 plane = 0; plane < buffer.NumChannels(); ++plane)
            for (SeUInt32 i = 0; i < frames; ++i)
                buffer.Plane(plane)[buffer.validFrames + i] = 0.25f;
        buffer.validFrames = static_cast<SeUInt16>(buffer.validFrames + frames);
        m_tailDone += frames;
        buffer.state = m_tailDone >= g_record.tailFrames ? SE_NoMoreData : SE_DataReady;
    }

    const Params* m_params = nullptr;
    SeUInt32 m_tailDone = 0;
};

inline ISePlugin* Create(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(Scale));
    return memory ? new (memory) Scale : nullptr;
}

inline ISePluginParam* CreateParams(ISePluginMemAlloc* allocator)
{
    void* memory = allocator->Malloc(sizeof(Params));
    return memory ? new (memory) Params : nullptr;
}

inline std::vector<uint8_t> ParamsBlock(float scale)
{
    std::vector<uint8_t> block(sizeof(float));
    std::memcpy(block.data(), &scale, sizeof(float));
    return block;
}
}
