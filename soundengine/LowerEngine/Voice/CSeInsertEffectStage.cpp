#include "LowerEngine/Voice/CSeInsertEffectStage.h"

#include "Base/CSePluginMemAlloc.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Plugins/CSeHostContext.h"
#include "LowerEngine/Plugins/SePluginInstance.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/ISeStageInput.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeNew.h"
#include "Objects/CSeEffectObject.h"

namespace SE
{
SERESULT CSeInsertEffectStage::Init(ISeEffectPlugin* plugin, CSeEffectObject* effect, ISeVoiceOwner* voice,
    SeUInt32 slot, SeAudioFormat& format, ISeStageInput* input)
{
    ISePluginMemAlloc* allocator = &CSePluginMemAlloc::ForPlugins();
    m_pPlugin = plugin;
    m_pInput = input;
    m_pVoice = voice;
    m_slot = slot;
    m_effectId = effect ? effect->ID() : 0;
    m_channelMask = format.ChannelMask();
    if (!plugin || !effect || !effect->PluginParams())
    {
        Term();
        return SE_Fail;
    }
    if (m_params.Create(effect, voice ? voice->GameObj() : nullptr) == SE_Success)
        m_pContext = SeNew<CSeInsertEffectHostContext>(g_LEngineDefaultPoolId, effect, voice);
    if (!m_pContext || plugin->Init(allocator, m_pContext, m_params.Get(), format) != SE_Success
        || plugin->Reset() != SE_Success)
    {
        Term();
        return SE_Fail;
    }
    return SE_Success;
}

void CSeInsertEffectStage::SetVoice(ISeVoiceOwner* voice)
{
    m_pVoice = voice;
    if (m_pContext)
        m_pContext->SetVoice(voice);
    m_params.SetGameObj(voice ? voice->GameObj() : nullptr);
}

void CSeInsertEffectStage::Term()
{
    LEngine::ReleasePluginInstance(m_pPlugin, m_pContext, m_params);
    FreeOwnBuffer();
}

void CSeInsertEffectStage::FreeOwnBuffer()
{
    if (m_own.data)
        LEngine::ReleaseCachedBuffer(m_ownBytes, m_own.data);
    m_own = SeSampleBuffer{};
    m_ownBytes = 0;
}

void CSeInsertEffectStage::ResetOnceBypassed()
{
    if (!m_bypassedLastPass && m_pPlugin)
        m_pPlugin->Reset();
}

void CSeInsertEffectStage::GetBuffer(SeVoiceRenderState& state)
{
    if (!m_inputEnded)
        return;
    // The input has ended: the effect's tail comes without one.
    state.status = SE_NoMoreData;
    ConsumeBuffer(state);
}

void CSeInsertEffectStage::ConsumeBuffer(SeVoiceRenderState& state)
{
    if (m_bypassed)
    {
        ResetOnceBypassed();
        m_bypassedLastPass = true;
        return;
    }
    m_bypassedLastPass = false;
    if (state.status == SE_NoMoreData)
        m_inputEnded = true;
    SeSampleBuffer& buffer = state.buffer;
    if (!buffer.data)
    {
        if (!m_own.data)
        {
            m_ownBytes = buffer.maxFrames * SeChannelCount(m_channelMask) * static_cast<SeUInt32>(sizeof(SeReal32));
            m_own.data = LEngine::GetCachedBuffer(m_ownBytes);
            if (!m_own.data)
            {
                state.status = SE_Fail;
                return;
            }
        }
        buffer.data = m_own.data;
        buffer.channelMask = m_channelMask;
        buffer.validFrames = 0;
    }
    buffer.state = state.status;
    static_cast<ISeInPlaceEffectPlugin*>(m_pPlugin)->Process(buffer);
    state.status = buffer.state;
}

void CSeInsertEffectStage::ReleaseBuffer()
{
    if (m_own.data)
        FreeOwnBuffer();
    else if (m_pInput)
        m_pInput->ReleaseBuffer();
}

SERESULT CSeInsertEffectStage::SkipFrames(SeUInt32& frames)
{
    if (m_inputEnded)
        return SE_NoMoreData;
    m_pPlugin->SkipFrames(frames);
    return m_pInput ? m_pInput->SkipFrames(frames) : SE_DataReady;
}

void CSeInsertEffectStage::VirtualOn(SeUInt32 mode)
{
    if (mode != SeVirtualResume_Resume)
        m_pPlugin->Reset();
    if (mode == SeVirtualResume_FromBeginning)
        m_inputEnded = false;
    if (!m_inputEnded && m_pInput)
        m_pInput->VirtualOn(mode);
}

SERESULT CSeInsertEffectStage::VirtualOff(SeUInt32 mode, bool useSeek)
{
    if (m_inputEnded || !m_pInput)
        return SE_Success;
    return m_pInput->VirtualOff(mode, useSeek);
}

SERESULT CSeInsertEffectStage::Seek()
{
    m_pPlugin->Reset();
    m_inputEnded = false;
    return m_pInput ? m_pInput->Seek() : SE_Success;
}
} // namespace SE
