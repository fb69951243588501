#include "LowerEngine/Plugins/CSeLivePluginParams.h"

#include "Base/CSePluginMemAlloc.h"
#include "Objects/CSeEffectObject.h"

namespace SE
{
SERESULT CSeLivePluginParams::Create(CSeEffectObject* effect, CSeRegisteredObj* gameObj)
{
    Release();
    if (!effect || !effect->PluginParams())
        return SE_Success;
    m_pParams = effect->PluginParams()->Duplicate(&CSePluginMemAlloc::ForPlugins());
    if (!m_pParams)
        return SE_Fail;
    effect->AddRef();
    m_pEffect = effect;
    m_pGameObj = gameObj;
    if (effect->SubscribeRTPCs(this, gameObj) != SE_Success)
    {
        Release();
        return SE_Fail;
    }
    return SE_Success;
}

void CSeLivePluginParams::Release()
{
    if (m_pEffect)
    {
        m_pEffect->UnsubscribeRTPCs(this);
        m_pEffect->Release();
    }
    m_pEffect = nullptr;
    if (m_pParams)
        m_pParams->Term(&CSePluginMemAlloc::ForPlugins());
    m_pParams = nullptr;
    m_pGameObj = nullptr;
}

void CSeLivePluginParams::SetGameObj(CSeRegisteredObj* gameObj)
{
    if (!m_pEffect || gameObj == m_pGameObj)
        return;
    m_pEffect->UnsubscribeRTPCs(this);
    m_pGameObj = gameObj;
    // Without memory for the new subscriptions the copy keeps the values it has.
    m_pEffect->SubscribeRTPCs(this, gameObj);
}

void CSeLivePluginParams::SetRTPCParam(SeUInt32 propertyId, const void* value, SeUInt32 size)
{
    if (m_pParams)
        m_pParams->SetParameter(static_cast<SePluginParamID>(propertyId), value, size);
}
} // namespace SE
