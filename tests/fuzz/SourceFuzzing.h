#pragma once
// Shared by the voice-source fuzz targets: the owner a source reads its instance through, the
// lower engine's pool, and the pull of every block a source can hand out.
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"

#include <cstdint>
#include <cstdlib>

namespace SourceFuzzing {

// A broken expectation aborts, so that the fuzzer keeps the input.
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Three passes, markers and positions wanted; a seek, when asked, to the fraction the input's
// last byte gives.
struct Owner : SE::ISeSourceOwner {
    SE::SeSeekRequest seek;
    SE::SeAudioFormat format;

    void SeekTo(bool wanted, uint8_t lastByte)
    {
        seek = SE::SeSeekRequest{};
        if (!wanted)
            return;
        seek.pending = true;
        seek.isFraction = true;
        seek.fraction = lastByte / 255.0;
    }

    SE::SePlayingID PlayingID() const override { return 1; }
    SE::SeUInt16 LoopCount() const override { return 3; }
    SE::SeSeekRequest& SeekRequest() override { return seek; }
    void SetMediaFormat(const SE::SeAudioFormat& value) override { format = value; }
    bool IsMotion() const override { return false; }
    bool WantsMarkers() const override { return true; }
    bool WantsPositionReports() const override { return true; }
    SE::SeReal32 Pitch() const override { return 0.0f; }
    SE::SeInt32 StartOffset() const override { return -1024; }
};

// The memory manager and the lower engine's pool, once per process.
inline void StartPool()
{
    static bool ready = [] {
        SE::SePoolTableSettings table{4};
        SE::MemoryMgr::Init(&table);
        g_LEngineDefaultPoolId = SE::MemoryMgr::CreatePool(nullptr, 8 << 20, 64, SE::SeMallocAlloc, 16);
        return g_LEngineDefaultPoolId != SE::SE_INVALID_POOL_ID;
    }();
    Check(ready);
}

// Hands out every block the source can, short and long requests alternating; blocks lie inside
// what the source owns. Three passes of a 4 GB media at one frame a block could not end: the
// blocks are counted.
template <class Source>
void Drain(Source& source)
{
    for (int block = 0; block < 20000; ++block) {
        SE::SeVoiceRenderState state;
        state.Begin(block % 2 ? 1024 : 7);
        source.FillBuffer(state);
        if (state.buffer.validFrames > 0)
            Check(state.buffer.data != nullptr && state.buffer.validFrames <= state.buffer.maxFrames);
        state.buffer.FreeMarkers();
        source.ReturnBuffer();
        if (state.status != SE::SE_DataReady)
            break;
    }
}

} // namespace SourceFuzzing
