#include "LowerEngine/SeSampleBuffer.h"

#include "Memory/SeMemoryMgr.h"

namespace SE
{
void SeSampleBuffer::FreeMarkers()
{
    if (markers)
        MemoryMgr::Free(g_LEngineDefaultPoolId, markers);
    markers = nullptr;
    markerCount = 0;
}
} // namespace SE
