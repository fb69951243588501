#pragma once
// Stand-ins for what the engine hands an effect: an allocator that counts (and can run dry after
// a number of blocks) and a host context that says whether the effect sits on an auxiliary bus.
#include "Base/ISePlugin.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <cstdlib>
#include <vector>

class CountingAllocator : public SE::ISePluginMemAlloc
{
public:
    // Blocks handed out before every further request fails; -1 never fails.
    int failAfter = -1;
    int live = 0;
    int handedOut = 0;

    void* Malloc(size_t size) override
    {
        if (failAfter >= 0 && handedOut >= failAfter)
            return nullptr;
        ++handedOut;
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~size_t{15});
    }
    void Free(void* memory) override
    {
        if (memory)
            --live;
        std::free(memory);
    }
};

class TestHostContext : public SE::ISeEffectHostContext
{
public:
    bool onAuxBus = false;
    bool IsOnAuxBus() const override { return onAuxBus; }
    SE::ISeStreamMgr* GetStreamMgr() const override { return nullptr; }
    SE::SePlayingID GetPlayingID() const override { return 0; }
    SE::SeUInt16 GetMaxBufferLength() const override { return 1024; }
    void GetPluginMedia(SE::SeUInt32, SE::SeUInt8*& data, SE::SeUInt32& size) override
    {
        data = nullptr;
        size = 0;
    }
    SE::CSeHostGlobalContext* GlobalContext() const override { return nullptr; }
};

// Planar float frames with a buffer record over them.
struct PlanarBuffer
{
    std::vector<float> samples;
    SE::SeSampleBuffer buffer;
    PlanarBuffer(SE::SeUInt32 mask, SE::SeUInt16 frames) : samples(SE::SeChannelCount(mask) * frames, 0.0f)
    {
        buffer.data = samples.data();
        buffer.channelMask = mask;
        buffer.maxFrames = frames;
        buffer.validFrames = frames;
    }
};

inline SE::SeAudioFormat FloatFormat(SE::SeUInt32 mask, SE::SeUInt32 rate = 48000)
{
    SE::SeAudioFormat format;
    format.Set(rate, mask, 32, 4 * SE::SeChannelCount(mask), SE::SE_SAMPLE_TYPE_FLOAT, SE::SE_NONINTERLEAVED);
    return format;
}
