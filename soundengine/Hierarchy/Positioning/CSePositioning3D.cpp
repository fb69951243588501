#include "Hierarchy/Positioning/CSePositioning3D.h"

#include "Base/CSeBankView.h"
#include "Memory/SeMemoryMgr.h"


namespace SE
{
void CSePositioning3D::FreePath()
{
    if (m_pVertices)
        MemoryMgr::Free(g_DefaultPoolId, m_pVertices);
    if (m_pItems)
        MemoryMgr::Free(g_DefaultPoolId, m_pItems);
    if (m_playList.played)
        MemoryMgr::Free(g_DefaultPoolId, m_playList.played);
    m_playList = SePlayListState{};
    m_pVertices = nullptr;
    m_pItems = nullptr;
    m_vertexCount = 0;
    m_itemCount = 0;
}

SERESULT CSePositioning3D::SetPathVertices(
    const SeUInt8* vertices, SeUInt32 vertexCount, const SeUInt8* items, SeUInt32 itemCount)
{
    FreePath();
    // Every item must lie inside the vertices: a path that reads past them is refused whole.
    CSeBankView itemView(items, 8ull * itemCount);
    for (SeUInt32 i = 0; i < itemCount; ++i)
    {
        SeUInt32 first = 0, count = 0;
        itemView.U32(first);
        itemView.U32(count);
        if (first >= vertexCount || count > vertexCount - first)
            return SE_Fail;
    }
    m_pVertices = static_cast<SePathVertex*>(MemoryMgr::Malloc(g_DefaultPoolId, sizeof(SePathVertex) * vertexCount));
    m_pItems = static_cast<SePathItem*>(
        MemoryMgr::Malign(g_DefaultPoolId, sizeof(SePathItem) * itemCount, alignof(SePathItem)));
    if (!m_pVertices || !m_pItems)
    {
        FreePath();
        return SE_InsufficientMemory;
    }
    CSeBankView vertexView(vertices, 16ull * vertexCount);
    for (SeUInt32 i = 0; i < vertexCount; ++i)
    {
        SePathVertex& vertex = m_pVertices[i];
        vertexView.F32(vertex.x);
        vertexView.F32(vertex.y);
        vertexView.F32(vertex.z);
        vertexView.U32(vertex.durationMs);
    }
    itemView = CSeBankView(items, 8ull * itemCount);
    for (SeUInt32 i = 0; i < itemCount; ++i)
    {
        SeUInt32 first = 0, count = 0;
        itemView.U32(first);
        itemView.U32(count);
        m_pItems[i] = SePathItem{m_pVertices + first, count, 0.0f, 0.0f};
        if (count != 0)
            m_pVertices[first + count - 1].durationMs = m_transitionMs;
    }
    m_vertexCount = vertexCount;
    m_itemCount = itemCount;
    return SE_Success;
}
} // namespace SE
