// fuzz-target-of: soundengine
// Sources over media read through a stream: each of the streamed PCM, IMA ADPCM and Vorbis sources
// prepares the input through an automatic stream that hands it out in pieces of a few bytes (a
// header-sized first piece, then pieces sized by the input's last byte), looped three times, with
// a seek taken from that byte, and hands out every block it can. Nothing may crash, hang or read
// outside the input; every stream is destroyed and every shared Vorbis setup let go.
#include "FuzzTarget.h"
#include "../soundengine/LowerEngine/Sources/TestStreamHooks.h"

#include "SourceFuzzing.h"

#include "LowerEngine/Sources/CSeStreamedADPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedPCMSource.h"
#include "LowerEngine/Sources/CSeStreamedVorbisSource.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"

#include <vector>

namespace SeStreamedSourcesCases {

using namespace SE;
using SourceFuzzing::Check;

namespace {
struct Owner final : SourceFuzzing::Owner {
    void GetMedia(const SeUInt8*& data, SeUInt32& size) override
    {
        data = nullptr;
        size = 0;
    }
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
    owner.SeekTo(seek, last);
    {
        Source source(owner);
        SERESULT prepared = SE_NotReadyYet;
        for (int tries = 0; tries < 100 && prepared == SE_NotReadyYet; ++tries)
            prepared = source.StartIfNotReady();
        if (prepared == SE_Success)
            SourceFuzzing::Drain(source);
        source.Close();
        Check(!source.HasStream());
    }
}
} // namespace

LF_FUZZ_TARGET(SeStreamedSources, const uint8_t* data, size_t size)
{
    SourceFuzzing::StartPool();
    const std::vector<uint8_t> media(data, data + size);
    for (const bool seek : {false, true}) {
        Play<CSeStreamedPCMSource>(media, seek);
        Play<CSeStreamedADPCMSource>(media, seek);
        Play<CSeStreamedVorbisSource>(media, seek);
    }
    Check(SeVorbisSetupCache::EntryCount() == 0);
    return 0;
}

} // namespace SeStreamedSourcesCases
