#include "Objects/CSeRegisteredObj.h"

#include "Memory/SeNew.h"
#include "Sync/CSeRTPCMgr.h"

namespace SE
{
namespace
{
SeUInt8 Level255(SeReal32 level)
{
    // Out-of-range levels (and NaN) are held to 0..1 rather than wrapping the byte.
    if (!(level > 0.0f))
        return 0;
    if (level >= 1.0f)
        return 255;
    return static_cast<SeUInt8>(level * 255.0f);
}
} // namespace

CSeRegisteredObj::CSeRegisteredObj(SeGameObjectID id) : m_gameObjectId(id)
{
}

CSeRegisteredObj::~CSeRegisteredObj()
{
    for (auto* item = m_modifiedNodes.First(); item; item = item->pNext)
    {
        if (!g_pIndex)
            break;
        if (CSeIndexedObject* node = g_pIndex->GetNodeByKeyAndAddRef(item->value))
        {
            node->ClearGameObjectModifiers(this);
            node->Release();
        }
    }
    if (g_pRTPCMgr)
        g_pRTPCMgr->RemoveGameObject(this);
    m_modifiedNodes.Term();
    m_nodeData.Term();
    if (m_positions)
        MemoryMgr::Free(g_DefaultPoolId, m_positions);
}

void CSeRegisteredObj::Release()
{
    if (--m_refCount <= 0)
        SeDelete(g_DefaultPoolId, this);
}

SERESULT CSeRegisteredObj::SetPosition(
    const SeSoundPosition* positions, SeUInt32 count, SeUInt32 multiPositionType, SeUInt32 listenerIndex)
{
    if (count > m_positionCapacity)
    {
        auto* grown = static_cast<SeSoundPosition*>(
            MemoryMgr::Malign(g_DefaultPoolId, count * sizeof(SeSoundPosition), alignof(SeSoundPosition)));
        if (!grown)
            return SE_InsufficientMemory;
        if (m_positions)
            MemoryMgr::Free(g_DefaultPoolId, m_positions);
        m_positions = grown;
        m_positionCapacity = count;
    }
    for (SeUInt32 i = 0; i < count; ++i)
        m_positions[i] = positions[i];
    m_positionCount = count;
    const SeUInt32 index = listenerIndex == 0xFFFFFFFFu ? SE_NO_LISTENER_INDEX : (listenerIndex & 31u);
    m_positionMode = static_cast<SeUInt8>((multiPositionType & 7u) | (index << 3));
    return SE_Success;
}

void CSeRegisteredObj::SetAuxSends(const SeAuxSendValue* values, SeUInt32 count)
{
    SeUInt32 kept = 0;
    if (values)
    {
        for (SeUInt32 i = 0; i < count && kept < SE_MAX_OBJECT_AUX_SENDS; ++i)
        {
            if (values[i].auxBusId != 0 && values[i].controlValue > 0.0f)
                m_auxSends[kept++] = values[i];
        }
    }
    for (; kept < SE_MAX_OBJECT_AUX_SENDS; ++kept)
        m_auxSends[kept] = SeAuxSendValue{0, 0.0f};
}

void CSeRegisteredObj::SetObstructionOcclusion(SeUInt32 listener, SeReal32 obstruction, SeReal32 occlusion)
{
    m_obstruction[listener] = Level255(obstruction);
    m_occlusion[listener] = Level255(occlusion);
}

SePerObjectNodeData CSeRegisteredObj::GetNodeData(const SeNodeKey& node) const
{
    for (const NodeData& entry : m_nodeData)
    {
        if (entry.node == node)
            return entry.data;
    }
    return SePerObjectNodeData{{0, 0}};
}

SERESULT CSeRegisteredObj::SetNodeData(const SeNodeKey& node, const SePerObjectNodeData& data)
{
    for (NodeData& entry : m_nodeData)
    {
        if (entry.node == node)
        {
            entry.data = data;
            return SE_Success;
        }
    }
    return m_nodeData.AddLast(NodeData{node, data}) ? SE_Success : SE_Fail;
}

void CSeRegisteredObj::ClearNodeData(const SeNodeKey& node)
{
    for (SeUInt32 i = 0; i < m_nodeData.Length(); ++i)
    {
        if (m_nodeData[i].node == node)
        {
            m_nodeData.EraseSwap(i);
            return;
        }
    }
}

SERESULT CSeRegisteredObj::AddModifiedNode(const SeNodeKey& node)
{
    if (m_modifiedNodes.Find([&](const SeNodeKey& listed) { return listed == node; }))
        return SE_Success;
    return m_modifiedNodes.AddLast(node) ? SE_Success : SE_Fail;
}
} // namespace SE
