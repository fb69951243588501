#include "Base/CSePluginMemAlloc.h"

#include "Memory/SeMemoryMgr.h"

namespace SE
{
void* CSePluginMemAlloc::Malloc(size_t size)
{
    return MemoryMgr::Malign(m_poolId, size, 16);
}

void CSePluginMemAlloc::Free(void* memory)
{
    MemoryMgr::Free(m_poolId, memory);
}

CSePluginMemAlloc& CSePluginMemAlloc::ForParams()
{
    static CSePluginMemAlloc allocator(g_DefaultPoolId);
    return allocator;
}

CSePluginMemAlloc& CSePluginMemAlloc::ForPlugins()
{
    static CSePluginMemAlloc allocator(g_LEngineDefaultPoolId);
    return allocator;
}
} // namespace SE
