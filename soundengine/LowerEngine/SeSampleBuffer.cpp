#include "LowerEngine/SeSampleBuffer.h"

#include "LowerEngine/Media/SeMediaMarkers.h"
#include "Memory/SeMemoryMgr.h"

#include <cstring>

namespace SE
{
void SeSampleBuffer::FreeMarkers()
{
    if (markers)
        MemoryMgr::Free(g_LEngineDefaultPoolId, markers);
    markers = nullptr;
    markerCount = 0;
}

void SeSampleBuffer::CopyMarkers(const SeSampleBuffer& from, SeSampleBuffer& to, SeUInt32 first, SeUInt32 count)
{
    if (from.markerCount == 0 || count == 0)
        return;
    SeUInt32 moving = 0;
    for (SeUInt32 i = 0; i < from.markerCount; ++i)
        moving += from.markers[i].offset >= first && from.markers[i].offset < first + count;
    if (moving == 0)
        return;
    const SeUInt32 total = to.markerCount + moving;
    auto* copied =
        static_cast<SeBufferMarker*>(MemoryMgr::Malloc(g_LEngineDefaultPoolId, sizeof(SeBufferMarker) * total));
    if (!copied)
    {
        to.FreeMarkers();
        return;
    }
    if (to.markerCount)
        std::memcpy(copied, to.markers, sizeof(SeBufferMarker) * to.markerCount);
    SeUInt32 next = to.markerCount;
    for (SeUInt32 i = 0; i < from.markerCount; ++i)
    {
        const SeBufferMarker& marker = from.markers[i];
        if (marker.offset >= first && marker.offset < first + count)
        {
            copied[next] = marker;
            copied[next++].offset = 0;
        }
    }
    to.FreeMarkers();
    to.markers = copied;
    to.markerCount = static_cast<SeUInt16>(total);
}
} // namespace SE
