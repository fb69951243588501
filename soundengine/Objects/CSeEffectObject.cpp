#include "Objects/CSeEffectObject.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"
#include "Memory/SeNew.h"
#include "Sync/CSeRTPCMgr.h"

namespace SE
{
CSeEffectObject::~CSeEffectObject()
{
    SetPluginParams(NoPlugin, nullptr);
}

void CSeEffectObject::SetPluginParams(SeUInt32 pluginId, ISePluginParam* params)
{
    if (m_params && m_params != params)
        m_params->Term(&CSePluginMemAlloc::ForParams());
    m_pluginId = pluginId;
    m_params = params;
}

SERESULT CSeEffectObject::ReadFromBank(const SeUInt8* body, SeUInt32 size)
{
    CSeBankView view(body, size);
    const SERESULT result = Read(view);
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeEffectObject::Read(CSeBankView& view)
{
    SeUInt32 pluginId, blockSize;
    if (!view.Skip(4) || !view.U32(pluginId) || !view.U32(blockSize))
        return SE_Fail;
    const SeUInt8* block = view.Take(blockSize);
    if (!block && blockSize != 0)
        return SE_Fail;
    if (pluginId != NoPlugin)
    {
        CSePluginMemAlloc& allocator = CSePluginMemAlloc::ForParams();
        ISePluginParam* params = nullptr;
        if (CSePluginRegistry::CreatePluginParam(&allocator, pluginId, params) == SE_Success)
        {
            const SERESULT result = params->Init(&allocator, block, blockSize);
            if (result != SE_Success)
            {
                params->Term(&allocator);
                return result;
            }
        }
        SetPluginParams(pluginId, params);
    }

    SeUInt8 mediaCount;
    if (!view.U8(mediaCount) || !view.Has(5ull * mediaCount))
        return SE_Fail;
    if (!m_media.Reserve(mediaCount))
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < mediaCount; ++i)
    {
        Media media{};
        view.U8(media.index);
        view.U32(media.id);
        m_media.AddLast(media);
    }
    return m_rtpcs.ReadFromBank(view);
}

SeMediaID CSeEffectObject::MediaId(SeUInt32 index) const
{
    for (const Media& media : m_media)
        if (media.index == index)
            return media.id;
    return NoMedia;
}

SERESULT CSeEffectObject::SubscribeRTPCs(CSeRTPCSubscriber* instance, CSeRegisteredObj* gameObj)
{
    if (m_instances.IndexOf(instance) == m_instances.Length() && !m_instances.AddLast(instance))
        return SE_InsufficientMemory;
    for (const SeRtpcCurve& entry : m_rtpcs)
    {
        const SERESULT result =
            g_pRTPCMgr->SubscribeRTPC(instance, entry.gameParameter, entry.propertyId, entry.curveId,
                entry.curve.Scaling(), entry.curve.Points(), entry.curve.Count(), gameObj, SeRTPCKind_PluginParam);
        if (result == SE_InsufficientMemory)
            return result;
    }
    return SE_Success;
}

void CSeEffectObject::UnsubscribeRTPCs(CSeRTPCSubscriber* instance)
{
    const SeUInt32 index = m_instances.IndexOf(instance);
    if (index == m_instances.Length())
        return;
    m_instances.EraseSwap(index);
    if (g_pRTPCMgr)
        g_pRTPCMgr->UnsubscribeAllRTPC(instance);
}

void CSeEffectObject::RemoveRTPC(SeUInt32 propertyId, SeUInt32 curveId, bool tellInstances)
{
    if (!m_rtpcs.Remove(propertyId, curveId) || !tellInstances)
        return;
    for (CSeRTPCSubscriber* instance : m_instances)
        g_pRTPCMgr->RemoveRTPCCurve(instance, propertyId, curveId);
}

CSeEffectShareSet* CSeEffectShareSet::Create(SeUniqueID id)
{
    CSeEffectShareSet* effect = SeNew<CSeEffectShareSet>(g_DefaultPoolId, id);
    if (effect)
        g_pIndex->Table(SeIndexType_FxShareSet).Insert(effect);
    return effect;
}

int32_t CSeEffectShareSet::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_FxShareSet));
}

int32_t CSeEffectShareSet::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_FxShareSet));
}

CSeCustomEffect* CSeCustomEffect::Create(SeUniqueID id)
{
    CSeCustomEffect* effect = SeNew<CSeCustomEffect>(g_DefaultPoolId, id);
    if (effect)
        g_pIndex->Table(SeIndexType_FxCustom).Insert(effect);
    return effect;
}

int32_t CSeCustomEffect::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_FxCustom));
}

int32_t CSeCustomEffect::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_FxCustom));
}
} // namespace SE
