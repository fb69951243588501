// fuzz-target-of: soundengine
// Sources over media read through a stream: each of the streamed PCM, IMA ADPCM and Vorbis sources
// prepares the input through an automatic stream that hands it out in pieces of a few bytes (a
// header-sized first piece, then pieces sized by the input's last byte), looped three times, with
// a seek taken from that byte, and hands out every block it can. Nothing may crash, hang or read
// outside the input; every stream is destroyed and every shared Vorbis setup let go.
#include "../soundengine/LowerEngine/Sources/TestStreamHooks.h"

#include "LowerEngine/LEngine.h"
#include "LowerEngine/Sources/CSeStreamedADPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedVorbisSource.h"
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
    SeSeekRequest seek;
    SeAudioFormat format;

    SePlayingID PlayingID() const override { return 1; }
    void GetMedia(const SeUInt8*& data, SeUInt32& size) override
    {
        data = nullptr;
        size = 0;
    }
    SeUInt16 LoopCount() const override { return 3; }
    SeSeekRequest& SeekRequest() override { return seek; }
    void SetMediaFormat(const SeAudioFormat& value) override { format = value; }
    bool IsMotion() const override { return false; }
    bool WantsMarkers() const override { return true; }
    bool WantsPositionReports() const override { return true; }
    SeReal32 Pitch() const override { return 0.0f; }
    SeInt32 StartOffset() const override { return -1024; }
    SeStreamFile StreamFile() const override
    {
        SeStreamFile file;
        file.fileName = u"fuzz.wem";
        return file;
    }
    bool WaitsForPrebuffering() const override { return false; }
};

template <class Source>
void Play(const std::vector<uint8_t>& media, bool seek)
{
    const uint8_t last = media.empty() ? 0 : media.back();
    StreamHooks::MemoryStreamMgr streams(media, StreamHooks::PieceCutter{256, 1u + last % 13u});
    Owner owner;
    if (seek) {
        owner.seek.pending = true;
        owner.seek.isFraction = true;
        owner.seek.fraction = last / 255.0;
    }
    {
        Source source(owner);
        SERESULT prepared = SE_NotReadyYet;
        for (int tries = 0; tries < 100 && prepared == SE_NotReadyYet; ++tries)
            prepared = source.StartIfNotReady();
        if (prepared == SE_Success) {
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
        Check(!source.HasStream());
    }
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
    const std::vector<uint8_t> media(data, data + size);
    for (const bool seek : {false, true}) {
        Play<CSeStreamedPCMSource>(media, seek);
        Play<CSeStreamedADPCMSource>(media, seek);
        Play<CSeStreamedVorbisSource>(media, seek);
    }
    Check(SeVorbisSetupCache::EntryCount() == 0);
    return 0;
}
