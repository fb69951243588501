#include "LowerEngine/Bus/CSeBusEffectSlot.h"

#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Plugins/CSeHostContext.h"
#include "LowerEngine/Plugins/SePluginInstance.h"
#include "LowerEngine/SeSampleBuffer.h"
#include "Memory/SeNew.h"
#include "Objects/CSeEffectObject.h"

namespace SE
{
SERESULT CSeBusEffectSlot::Create(CSeEffectObject* effect, bool bypassed, bool onAuxBus, SeUInt32 channelMask)
{
    Release();
    if (!effect)
        return SE_Success;
    ISePluginMemAlloc* allocator = &CSePluginMemAlloc::ForPlugins();
    ISePlugin* plugin = nullptr;
    if (!effect->PluginParams() || CSePluginRegistry::CreatePlugin(allocator, effect->PluginId(), plugin) != SE_Success
        || !plugin)
        return SE_Fail;
    SePluginInfo info;
    // A bus processes its own buffer within the frame: only in-place, synchronous effects fit.
    if (plugin->DescribePlugin(info) != SE_Success || info.type != SePluginTypeEffect || !info.isInPlace
        || info.isAsynchronous)
    {
        plugin->Term(allocator);
        return SE_Fail;
    }
    m_pPlugin = static_cast<ISeInPlaceEffectPlugin*>(plugin);
    m_effectId = static_cast<SeInt32>(effect->ID());
    // A bus mixes every game object: its effect follows the global values.
    if (m_params.Create(effect, nullptr) == SE_Success)
        m_pContext = SeNew<CSeBusEffectHostContext>(g_LEngineDefaultPoolId, effect, onAuxBus);
    SeAudioFormat format;
    format.Set(CSeAudioClock::SampleRate(), channelMask, 32, 4 * SeChannelCount(channelMask), SE_SAMPLE_TYPE_FLOAT,
        SE_NONINTERLEAVED);
    if (!m_pContext || m_pPlugin->Init(allocator, m_pContext, m_params.Get(), format) != SE_Success
        || m_pPlugin->Reset() != SE_Success)
    {
        Release();
        return SE_Fail;
    }
    m_bypass = bypassed ? 1 : 0;
    return SE_Success;
}

void CSeBusEffectSlot::Release()
{
    LEngine::ReleasePluginInstance(m_pPlugin, m_pContext, m_params);
    m_effectId = -1;
    m_bypass = 0;
}

bool CSeBusEffectSlot::UsesBank(const CSeLoadedBank* bank) const
{
    return m_pContext && m_pContext->UsesBank(bank);
}

void CSeBusEffectSlot::SetBypass(bool bypassed)
{
    m_bypass = static_cast<SeUInt8>((m_bypass & ~1) | (bypassed ? 1 : 0));
}

void CSeBusEffectSlot::Run(SeSampleBuffer& buffer, bool allBypassed, bool allBypassedBefore)
{
    if (m_pPlugin)
    {
        if (!allBypassed && !(m_bypass & 1))
            m_pPlugin->Process(buffer);
        else if (!allBypassedBefore && !(m_bypass & 2))
            m_pPlugin->Reset();
    }
    m_bypass = static_cast<SeUInt8>((m_bypass & 1) | (m_bypass & 1) << 1);
}
} // namespace SE
