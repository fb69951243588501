// fuzz-target-of: soundengine
// Effect parameter blocks through Init and Process: the first byte picks the effect and the speaker
// layout, the rest is the bank block and then run-time parameter changes (id, float). Nothing may
// crash or hang, every sample stays finite and every block comes back to the allocator.
#include "FuzzTarget.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/Effects/CSePitchShiftEffect.h"
#include "LowerEngine/Effects/CSePitchShiftParams.h"
#include "LowerEngine/Effects/CSeTimeStretchEffect.h"
#include "LowerEngine/Effects/CSeTimeStretchParams.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace SeEffectParamsCases {

using namespace SE;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Allocator : ISePluginMemAlloc {
    int live = 0;
    void* Malloc(size_t size) override
    {
        ++live;
        return std::aligned_alloc(16, (size + 15) & ~size_t{15});
    }
    void Free(void* memory) override
    {
        live -= memory ? 1 : 0;
        std::free(memory);
    }
};

struct Context : ISeEffectHostContext {
    bool aux = false;
    bool IsOnAuxBus() const override { return aux; }
    ISeStreamMgr* GetStreamMgr() const override { return nullptr; }
    SePlayingID GetPlayingID() const override { return 0; }
    SeUInt16 GetMaxBufferLength() const override { return 1024; }
    void GetPluginMedia(SeUInt32, SeUInt8*& data, SeUInt32& size) override
    {
        data = nullptr;
        size = 0;
    }
    CSeHostGlobalContext* GlobalContext() const override { return nullptr; }
};

struct Planes {
    std::vector<float> samples;
    SeSampleBuffer buffer;
    Planes(SeUInt32 mask, float value) : samples(SeChannelCount(mask) * 1024, value)
    {
        buffer.data = samples.data();
        buffer.channelMask = mask;
        buffer.maxFrames = buffer.validFrames = 1024;
    }
    void CheckFinite() const
    {
        for (SeUInt32 c = 0; c < buffer.NumChannels(); ++c)
            for (SeUInt32 i = 0; i < buffer.validFrames; ++i)
                Check(std::isfinite(buffer.Plane(c)[i]));
    }
};
} // namespace

LF_FUZZ_TARGET(SeEffectParams, const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const SeUInt32 masks[4] = {4, 3, 51, 63};
    const bool stretch = data[0] & 1;
    const SeUInt32 mask = masks[(data[0] >> 1) & 3];
    const SeUInt32 blockSize = stretch ? SE_TIME_STRETCH_BLOCK_SIZE : SE_PITCH_SHIFT_BLOCK_SIZE;
    const std::vector<uint8_t> block(data + 1, data + 1 + std::min<size_t>(size - 1, blockSize));
    const uint8_t* changes = data + 1 + block.size();
    const size_t changeBytes = size - 1 - block.size();

    Allocator allocator;
    Context context;
    context.aux = data[0] & 8;
    ISePluginParam* params =
        stretch ? CSeTimeStretchParams::Create(&allocator) : CSePitchShiftParams::Create(&allocator);
    params->Init(&allocator, block.data(), static_cast<SeUInt32>(block.size()));
    ISePlugin* plugin = stretch ? CSeTimeStretchEffect::Create(&allocator) : CSePitchShiftEffect::Create(&allocator);
    SeAudioFormat format;
    format.Set(48000, mask, 32, 4 * SeChannelCount(mask), SE_SAMPLE_TYPE_FLOAT, SE_NONINTERLEAVED);
    auto* effect = static_cast<ISeEffectPlugin*>(plugin);
    if (effect->Init(&allocator, &context, params, format) == SE_Success) {
        for (int pass = 0; pass < 4; ++pass) {
            // One parameter change per pass, from the input's tail.
            const size_t at = static_cast<size_t>(pass) * 6;
            if (at + 6 <= changeBytes) {
                float value;
                std::memcpy(&value, changes + at + 2, sizeof(value));
                params->SetParameter(static_cast<SePluginParamID>(changes[at] % 13), &value, sizeof(value));
            }
            Planes in(mask, 0.25f * static_cast<float>(pass % 2 ? 1 : -1));
            in.buffer.state = pass == 3 ? SE_NoMoreData : SE_DataReady;
            if (stretch) {
                Planes out(mask, 0.0f);
                out.buffer.validFrames = 0;
                static_cast<ISeOutOfPlaceEffectPlugin*>(effect)->Process(in.buffer, 0, out.buffer);
                Check(out.buffer.validFrames <= out.buffer.maxFrames);
                out.CheckFinite();
            } else {
                static_cast<ISeInPlaceEffectPlugin*>(effect)->Process(in.buffer);
                in.CheckFinite();
            }
        }
        effect->Reset();
    }
    plugin->Term(&allocator);
    params->Term(&allocator);
    Check(allocator.live == 0);
    return 0;
}

} // namespace SeEffectParamsCases
