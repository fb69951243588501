#include "Objects/CSeRegistryMgr.h"

#include "Memory/SeNew.h"

#include <iterator>

namespace SE
{
namespace
{
constexpr SeUInt32 PreallocatedModifiedNodes = 8;
} // namespace

SERESULT CSeRegistryMgr::Init()
{
    m_objects.RemoveAll();
    if (!m_modifiedNodes.Init(PreallocatedModifiedNodes))
        return SE_InsufficientMemory;
    m_started = true;
    CSeRegisteredObj* origin = RegisterGameObj(SE_RESERVED_GAME_OBJECT);
    if (!origin)
        return SE_InsufficientMemory;
    const SeSoundPosition atOrigin{{0, 0, 0}, {0, 0, 0}};
    return origin->SetPosition(&atOrigin, 1, 0, 0);
}

void CSeRegistryMgr::Term()
{
    if (!m_started)
        return;
    m_started = false;
    // Game object 0 first; a record destroyed here may still look the registry up.
    if (CSeRegisteredObj** origin = m_objects.Find(SE_RESERVED_GAME_OBJECT))
    {
        CSeRegisteredObj* object = *origin;
        m_objects.Remove(SE_RESERVED_GAME_OBJECT);
        object->Release();
    }
    while (m_objects.Count() != 0)
    {
        CSeRegisteredObj* object = nullptr;
        m_objects.ForEach(
            [&](CSeRegisteredObj* listed)
            {
                if (!object)
                    object = listed;
            });
        m_objects.Remove(object->ID());
        object->Release();
    }
    m_modifiedNodes.Term();
}

CSeRegisteredObj* CSeRegistryMgr::RegisterGameObj(SeGameObjectID id)
{
    if (CSeRegisteredObj* known = FindObj(id))
        return known;
    CSeRegisteredObj* object = SeNew<CSeRegisteredObj>(g_DefaultPoolId, id);
    if (!object)
        return nullptr;
    if (!m_objects.Insert(id, object))
    {
        object->Release();
        return nullptr;
    }
    return object;
}

void CSeRegistryMgr::UnregisterGameObj(SeGameObjectID id)
{
    if (id == SE_INVALID_GAME_OBJECT)
    {
        // Records may be destroyed while released: take them out of the table first.
        CSeRegisteredObj* released[32];
        for (;;)
        {
            SeUInt32 count = 0;
            m_objects.ForEach(
                [&](CSeRegisteredObj* object)
                {
                    if (object->ID() != SE_RESERVED_GAME_OBJECT && count < std::size(released))
                        released[count++] = object;
                });
            if (count == 0)
                return;
            for (SeUInt32 i = 0; i < count; ++i)
            {
                m_objects.Remove(released[i]->ID());
                released[i]->Release();
            }
        }
    }
    if (id == SE_RESERVED_GAME_OBJECT)
        return;
    CSeRegisteredObj* object = FindObj(id);
    if (!object)
        return;
    m_objects.Remove(id);
    object->Release();
}

CSeRegisteredObj* CSeRegistryMgr::FindObj(SeGameObjectID id)
{
    CSeRegisteredObj** object = m_objects.Find(id);
    return object ? *object : nullptr;
}

CSeRegisteredObj* CSeRegistryMgr::GetObjAndAddref(SeGameObjectID id)
{
    CSeRegisteredObj* object = FindObj(id);
    if (object)
        object->AddRef();
    return object;
}

SERESULT CSeRegistryMgr::SetPosition(SeGameObjectID id, const SeSoundPosition* positions, SeUInt32 count,
    SeUInt32 multiPositionType, SeUInt32 listenerIndex)
{
    CSeRegisteredObj* object = FindObj(id);
    if (!object)
        return SE_Fail;
    return object->SetPosition(positions, count, multiPositionType, listenerIndex);
}

SERESULT CSeRegistryMgr::SetActiveListeners(SeGameObjectID id, SeUInt32 mask)
{
    CSeRegisteredObj* object = id == SE_RESERVED_GAME_OBJECT ? nullptr : FindObj(id);
    if (!object)
        return SE_Fail;
    object->SetActiveListeners(mask);
    return SE_Success;
}

SERESULT CSeRegistryMgr::SetAuxSends(SeGameObjectID id, const SeAuxSendValue* values, SeUInt32 count)
{
    CSeRegisteredObj* object = FindObj(id);
    if (!object || count > SE_MAX_OBJECT_AUX_SENDS)
        return SE_Fail;
    object->SetAuxSends(values, count);
    return SE_Success;
}

SERESULT CSeRegistryMgr::SetOutputBusVolume(SeGameObjectID id, SeReal32 volume)
{
    CSeRegisteredObj* object = FindObj(id);
    if (!object)
        return SE_Fail;
    object->SetOutputBusVolume(volume);
    return SE_Success;
}

SERESULT CSeRegistryMgr::SetAttenuationScalingFactor(SeGameObjectID id, SeReal32 factor)
{
    CSeRegisteredObj* object = FindObj(id);
    if (!object)
        return SE_Fail;
    object->SetAttenuationScalingFactor(factor);
    return SE_Success;
}

SERESULT CSeRegistryMgr::SetObstructionOcclusion(
    SeGameObjectID id, SeUInt32 listener, SeReal32 obstruction, SeReal32 occlusion)
{
    CSeRegisteredObj* object = FindObj(id);
    if (!object || listener >= SE_MAX_LISTENERS)
        return SE_Fail;
    object->SetObstructionOcclusion(listener, obstruction, occlusion);
    return SE_Success;
}

SePerObjectNodeData CSeRegistryMgr::GetPerObjectNodeData(const CSeRegisteredObj* object, const SeNodeKey& node)
{
    return object ? object->GetNodeData(node) : SePerObjectNodeData{{0, 0}};
}

SERESULT CSeRegistryMgr::SetPerObjectNodeData(
    CSeRegisteredObj* object, const SeNodeKey& node, const SePerObjectNodeData& data)
{
    return object ? object->SetNodeData(node, data) : SE_Fail;
}

void CSeRegistryMgr::ClearPerObjectNodeData(const SeNodeKey& node, CSeRegisteredObj* object)
{
    if (object)
        object->ClearNodeData(node);
    else
        m_objects.ForEach([&](CSeRegisteredObj* listed) { listed->ClearNodeData(node); });
}

SERESULT CSeRegistryMgr::AddModifiedNode(const SeNodeKey& node)
{
    if (m_modifiedNodes.Find([&](const SeNodeKey& listed) { return listed == node; }))
        return SE_Success;
    return m_modifiedNodes.AddLast(node) ? SE_Success : SE_Fail;
}
} // namespace SE
