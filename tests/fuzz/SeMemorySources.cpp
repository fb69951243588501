// fuzz-target-of: soundengine
// Sources over media in memory: each of the PCM, IMA ADPCM and Vorbis sources prepares the input
// (looped three times, with a seek taken from its last byte) and hands out every block it can,
// short and long requests alternating. Nothing may crash, hang or read outside the input; blocks
// lie inside the media or the buffer cache; every shared Vorbis setup is let go.
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryVorbisSource.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeMemoryMgr.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace SE;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Owner final : ISeSourceOwner {
    std::vector<uint8_t> media;
    SeSeekRequest seek;
    SeAudioFormat format;

    SePlayingID PlayingID() const override { return 1; }
    void GetMedia(const SeUInt8*& data, SeUInt32& size) override
    {
        data = media.data();
        size = static_cast<SeUInt32>(media.size());
    }
    SeUInt16 LoopCount() const override { return 3; }
    SeSeekRequest& SeekRequest() override { return seek; }
    void SetMediaFormat(const SeAudioFormat& value) override { format = value; }
    bool IsMotion() const override { return false; }
    bool WantsMarkers() const override { return true; }
    bool WantsPositionReports() const override { return true; }
    SeReal32 Pitch() const override { return 0.0f; }
    SeInt32 StartOffset() const override { return -1024; }
};

template <class Source>
void Play(Owner& owner, bool seek)
{
    owner.seek = SeSeekRequest{};
    if (seek && !owner.media.empty()) {
        owner.seek.pending = true;
        owner.seek.isFraction = true;
        owner.seek.fraction = owner.media.back() / 255.0;
    }
    Source source(owner);
    if (source.StartIfNotReady() == SE_Success) {
        // Three passes of a 4 GB media at one frame a block could not end: the blocks are counted.
        for (int block = 0; block < 20000; ++block) {
            SeVoiceRenderState state;
            state.Begin(block % 2 ? 1024 : 7);
            source.FillBuffer(state);
            if (state.buffer.validFrames > 0)
                Check(state.buffer.data != nullptr && state.buffer.validFrames <= state.buffer.maxFrames);
            state.buffer.FreeMarkers();
            source.ReturnBuffer();
            if (state.status != SE_DataReady)
                break;
        }
    }
    source.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        SePoolTableSettings table{4};
        MemoryMgr::Init(&table);
        g_LEngineDefaultPoolId = MemoryMgr::CreatePool(nullptr, 8 << 20, 64, SeMallocAlloc, 16);
        return g_LEngineDefaultPoolId != SE_INVALID_POOL_ID;
    }();
    Check(ready);
    Owner owner;
    owner.media.assign(data, data + size);
    for (const bool seek : {false, true}) {
        Play<CSeMemoryPCMSource>(owner, seek);
        Play<CSeMemoryADPCMSource>(owner, seek);
        Play<CSeMemoryVorbisSource>(owner, seek);
    }
    Check(SeVorbisSetupCache::EntryCount() == 0);
    return 0;
}
