#include "LowerEngine/Plugins/CSeHostContext.h"

#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "Objects/CSeEffectObject.h"
#include "Platform/CSeHostGlobalContext.h"
#include "Streaming/ISeStreamMgr.h"

namespace SE
{
template <class TInterface>
CSeHostContext<TInterface>::CSeHostContext(CSeEffectObject* effect) : m_effect(effect)
{
    if (m_effect)
        m_effect->AddRef();
}

template <class TInterface>
CSeHostContext<TInterface>::~CSeHostContext()
{
    if (m_effect)
        m_effect->Release();
}

template <class TInterface>
ISeStreamMgr* CSeHostContext<TInterface>::GetStreamMgr() const
{
    return ISeStreamMgr::Get();
}

template <class TInterface>
CSeHostGlobalContext* CSeHostContext<TInterface>::GlobalContext() const
{
    return &CSeHostGlobalContext::Get();
}

template class CSeHostContext<ISeEffectHostContext>;
template class CSeHostContext<ISeSourceHostContext>;

SePlayingID CSeInsertEffectHostContext::GetPlayingID() const
{
    return m_voice ? m_voice->PlayingID() : SE_INVALID_PLAYING_ID;
}

SeUInt16 CSeSourceHostContext::GetLoopCount() const
{
    if (m_source)
        return m_source->LoopCount();
    return m_voice ? m_voice->LoopCount() : 0;
}

SePlayingID CSeSourceHostContext::GetPlayingID() const
{
    if (m_source)
        return m_source->PlayingID();
    return m_voice ? m_voice->PlayingID() : SE_INVALID_PLAYING_ID;
}
} // namespace SE
