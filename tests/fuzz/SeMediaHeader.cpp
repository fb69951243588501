// fuzz-target-of: soundengine
// Media headers: the RIFF parser with markers, loop and seek table, then the format check; what a
// parse returns lies inside the input, and the pool is back at its level after each input.
#include "FuzzTarget.h"
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "Memory/SeMemoryMgr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace SeMediaHeaderCases {

using namespace SE;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

SeUInt32 PoolUsed()
{
    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(g_LEngineDefaultPoolId, info);
    return info.uUsed;
}
} // namespace

LF_FUZZ_TARGET(SeMediaHeader, const uint8_t* data, size_t size)
{
    static bool ready = [] {
        SePoolTableSettings table{4};
        MemoryMgr::Init(&table);
        g_LEngineDefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc, 16);
        return g_LEngineDefaultPoolId != SE_INVALID_POOL_ID;
    }();
    Check(ready);
    const SeUInt32 baseline = PoolUsed();
    // An exact copy, so that any read past the end is caught.
    std::vector<uint8_t> media(data, data + size);
    {
        CSeMarkerTable markers;
        SeMediaChunk format, seek;
        SeUInt32 loopStart = 0, loopEnd = 0, dataSize = 0, dataOffset = 0;
        const SERESULT result = ParseRiffMediaHeader(media.data(), static_cast<SeUInt32>(media.size()), format,
            &markers, loopStart, loopEnd, dataSize, dataOffset, &seek);
        Check(result == SE_Success || result == SE_InvalidFile || result == SE_InvalidParameter);
        if (result == SE_Success) {
            const uint8_t* end = media.data() + media.size();
            Check(dataOffset <= media.size());
            Check(format.data >= media.data() && format.data + format.size <= end);
            Check(!seek.data || (seek.data >= media.data() && seek.data + seek.size <= end));
            if (ValidateFormat(format) == SE_Success) {
                const SeMediaFormat fields = ReadMediaFormat(format);
                Check(fields.channels >= 1 && fields.channels <= 6 && fields.blockAlign != 0);
            }
            for (SeUInt32 i = 0; i < markers.Count(); ++i)
                if (markers[i].label)
                    Check(std::strlen(markers[i].label) < media.size());
            markers.FindNearest(loopStart);
        } else
            Check(markers.Count() == 0);
    }
    Check(PoolUsed() == baseline);
    return 0;
}

} // namespace SeMediaHeaderCases
