#include "LowerEngine/Media/SeMediaMarkers.h"

#include "Events/CSePlayingIdMgr.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Memory/SeMemoryMgr.h"

#include <cstring>
#include <new>

namespace SE
{
SERESULT CSeMarkerTable::Allocate(SeUInt32 count)
{
    Free();
    void* memory = MemoryMgr::Malloc(g_LEngineDefaultPoolId, sizeof(SeMediaMarker) * count);
    if (!memory)
        return SE_InsufficientMemory;
    m_markers = static_cast<SeMediaMarker*>(memory);
    for (SeUInt32 i = 0; i < count; ++i)
        new (&m_markers[i]) SeMediaMarker{};
    m_count = count;
    return SE_Success;
}

void CSeMarkerTable::SetLabel(SeUInt32 index, const char* text, SeUInt32 length)
{
    SeMediaMarker& marker = m_markers[index];
    if (marker.label)
        MemoryMgr::Free(g_LEngineDefaultPoolId, marker.label);
    marker.label = static_cast<char*>(MemoryMgr::Malloc(g_LEngineDefaultPoolId, length + 1));
    if (!marker.label)
        return;
    std::memcpy(marker.label, text, length);
    marker.label[length] = '\0';
}

void CSeMarkerTable::Free()
{
    for (SeUInt32 i = 0; i < m_count; ++i)
        if (m_markers[i].label)
            MemoryMgr::Free(g_LEngineDefaultPoolId, m_markers[i].label);
    if (m_markers)
        MemoryMgr::Free(g_LEngineDefaultPoolId, m_markers);
    m_markers = nullptr;
    m_count = 0;
}

const SeMediaMarker* CSeMarkerTable::FindNearest(SeUInt32 position) const
{
    const SeMediaMarker* nearest = nullptr;
    SeUInt32 best = 0;
    for (SeUInt32 i = 0; i < m_count; ++i)
    {
        const SeUInt32 at = m_markers[i].position;
        const SeUInt32 distance = at > position ? at - position : position - at;
        if (!nearest || distance < best)
        {
            nearest = &m_markers[i];
            best = distance;
        }
    }
    return nearest;
}

void CSeMarkerTable::CopyToBuffer(ISeSourceOwner& instance, SeSampleBuffer& buffer, SeUInt32 blockStart) const
{
    if (m_count == 0 || !instance.WantsMarkers())
        return;
    const SeUInt64 end = static_cast<SeUInt64>(blockStart) + buffer.validFrames;
    SeUInt32 inBlock = 0;
    for (SeUInt32 i = 0; i < m_count; ++i)
        inBlock += m_markers[i].position >= blockStart && m_markers[i].position < end;
    if (inBlock == 0)
        return;
    buffer.FreeMarkers();
    buffer.markers =
        static_cast<SeBufferMarker*>(MemoryMgr::Malloc(g_LEngineDefaultPoolId, sizeof(SeBufferMarker) * inBlock));
    if (!buffer.markers)
        return;
    SeUInt32 next = 0;
    for (SeUInt32 i = 0; i < m_count; ++i)
    {
        const SeMediaMarker& marker = m_markers[i];
        if (marker.position >= blockStart && marker.position < end)
            buffer.markers[next++] =
                SeBufferMarker{&instance, marker.position - blockStart, marker.cueId, marker.position, marker.label};
    }
    buffer.markerCount = static_cast<SeUInt16>(inBlock);
}

void CSeMarkerTable::NotifyRange(ISeSourceOwner& instance, SeUInt64 from, SeUInt64 to) const
{
    if (m_count == 0 || !instance.WantsMarkers() || !g_pPlayingIdMgr)
        return;
    for (SeUInt32 i = 0; i < m_count; ++i)
    {
        const SeMediaMarker& marker = m_markers[i];
        if (marker.position >= from && marker.position < to)
            g_pPlayingIdMgr->NotifyMarker(instance.PlayingID(), marker.cueId, marker.position, marker.label);
    }
}
} // namespace SE
