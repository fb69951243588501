// fuzz-target-of: soundengine
// Sources over media in memory: each of the PCM, IMA ADPCM and Vorbis sources prepares the input
// (looped three times, with a seek taken from its last byte) and hands out every block it can,
// short and long requests alternating. Nothing may crash, hang or read outside the input; blocks
// lie inside the media or the buffer cache; every shared Vorbis setup is let go.
#include "FuzzTarget.h"
#include "SourceFuzzing.h"

#include "LowerEngine/Sources/CSeMemoryADPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryPCMSource.h"
#include "LowerEngine/Sources/CSeMemoryVorbisSource.h"
#include "LowerEngine/Vorbis/SeVorbisSetupCache.h"

#include <vector>

namespace SeMemorySourcesCases {

using namespace SE;
using SourceFuzzing::Check;

namespace {
struct Owner final : SourceFuzzing::Owner {
    std::vector<uint8_t> media;

    void GetMedia(const SeUInt8*& data, SeUInt32& size) override
    {
        data = media.data();
        size = static_cast<SeUInt32>(media.size());
    }
};

template <class Source>
void Play(Owner& owner, bool seek)
{
    owner.SeekTo(seek && !owner.media.empty(), owner.media.empty() ? 0 : owner.media.back());
    Source source(owner);
    if (source.StartIfNotReady() == SE_Success)
        SourceFuzzing::Drain(source);
    source.Close();
}
} // namespace

LF_FUZZ_TARGET(SeMemorySources, const uint8_t* data, size_t size)
{
    SourceFuzzing::StartPool();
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

} // namespace SeMemorySourcesCases
