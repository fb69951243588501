#include "LowerEngine/Sources/CSePluginSource.h"

#include "Base/CSeObjectIndex.h"
#include "Base/CSePluginMemAlloc.h"
#include "Base/CSePluginRegistry.h"
#include "Base/ISePlugin.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/Plugins/CSeHostContext.h"
#include "LowerEngine/Plugins/SePluginInstance.h"
#include "LowerEngine/Sources/ISeSourceOwner.h"
#include "LowerEngine/Voice/SeVoiceRenderState.h"
#include "Memory/SeNew.h"
#include "Objects/CSeEffectObject.h"

namespace SE
{
namespace
{
constexpr SeUInt32 MotionRate = 375;
// Centre only, 32-bit float, one buffer per channel.
constexpr SeUInt32 StartingFormatWord = 0xA4800004u;

// The speaker layouts a voice mixes.
bool IsPlayableMask(SeUInt32 mask)
{
    switch (mask)
    {
    case 0x3:
    case 0x4:
    case 0x7:
    case 0x8:
    case 0xB:
    case 0xC:
    case 0xF:
    case 0x33:
    case 0x37:
    case 0x3B:
    case 0x3F:
        return true;
    default:
        return false;
    }
}
} // namespace

SERESULT CSePluginSource::Prepare()
{
    CSeIndexedObject* object =
        g_pIndex ? g_pIndex->Table(SeIndexType_FxCustom).GetPtrAndAddRef(m_owner.PluginEffectID()) : nullptr;
    if (!object)
        return SE_Fail;
    CSeEffectObject* effect = static_cast<CSeEffectObject*>(object);
    ISePluginMemAlloc* allocator = &CSePluginMemAlloc::ForPlugins();
    SERESULT result = SE_Fail;
    ISePlugin* plugin = nullptr;
    if (CSePluginRegistry::CreatePlugin(allocator, effect->PluginId(), plugin) == SE_Success && plugin)
    {
        m_pPlugin = static_cast<ISeSourcePlugin*>(plugin);
        if (m_params.Create(effect, m_owner.GameObj()) == SE_Success)
            m_pContext = SeNew<CSeSourceHostContext>(g_LEngineDefaultPoolId, effect, &m_owner);
    }
    if (m_pContext)
    {
        m_format.sampleRate = m_owner.IsMotion() ? MotionRate : CSeAudioClock::SampleRate();
        m_format.formatWord = StartingFormatWord;
        SePluginInfo info;
        m_pPlugin->DescribePlugin(info);
        const SERESULT init = m_pPlugin->Init(allocator, m_pContext, m_params.Get(), m_format);
        if (init == SE_Success && IsPlayableMask(m_format.ChannelMask()) && m_pPlugin->Reset() == SE_Success)
        {
            m_owner.SetMediaFormat(m_format);
            result = SE_Success;
        }
    }
    if (result != SE_Success)
        Close();
    effect->Release();
    return result;
}

void CSePluginSource::Close()
{
    ReturnBuffer();
    LEngine::ReleasePluginInstance(m_pPlugin, m_pContext, m_params);
}

SeUInt32 CSePluginSource::BlockBytes(SeUInt32 frames) const
{
    if (m_format.Interleaving() == SE_INTERLEAVED)
        return frames * m_format.BlockAlign();
    return frames * m_format.NumChannels() * static_cast<SeUInt32>(sizeof(SeReal32));
}

void CSePluginSource::FillBuffer(SeVoiceRenderState& state)
{
    SeSampleBuffer& buffer = state.buffer;
    if (!m_pPlugin)
    {
        buffer.data = nullptr;
        buffer.validFrames = 0;
        buffer.state = SE_DataNeeded;
        buffer.position = SeBufferPosition{};
        state.status = SE_Fail;
        return;
    }
    const SeUInt16 wanted = buffer.maxFrames;
    if (wanted == 0)
    {
        state.status = SE_NoMoreData;
        return;
    }
    if (!m_output.data)
    {
        m_outputBytes = BlockBytes(wanted);
        m_output.data = LEngine::GetCachedBuffer(m_outputBytes);
        m_output.maxFrames = wanted;
    }
    if (!m_output.data)
    {
        state.status = SE_Fail;
        return;
    }
    m_output.channelMask = m_format.ChannelMask();
    m_output.validFrames = 0;
    m_output.state = SE_DataNeeded;
    m_pPlugin->Execute(m_output);
    // A plug-in reporting more frames than its block holds would have the pipeline read past it.
    if (m_output.validFrames > m_output.maxFrames)
        m_output.validFrames = m_output.maxFrames;
    buffer.data = m_output.data;
    buffer.maxFrames = m_output.maxFrames;
    buffer.validFrames = m_output.validFrames;
    buffer.channelMask = m_output.channelMask;
    state.status = m_output.state;
}

void CSePluginSource::ReturnBuffer()
{
    if (m_output.data)
        LEngine::ReleaseCachedBuffer(m_outputBytes, m_output.data);
    m_output = SeSampleBuffer{};
    m_outputBytes = 0;
}

SERESULT CSePluginSource::SkipFrames(SeUInt32& frames)
{
    if (!m_pPlugin)
        return SE_DataReady;
    const SERESULT skipped = m_pPlugin->SkipFrames(frames);
    return skipped == SE_PluginLetsSourceSkip ? CSeVoiceSource::SkipFrames(frames) : skipped;
}

void CSePluginSource::SuspendForVirtual(SeUInt32 mode)
{
    if (m_pPlugin && mode == SeVirtualResume_FromBeginning)
        m_pPlugin->Reset();
}

SeReal64 CSePluginSource::DurationMs() const
{
    return m_pPlugin ? m_pPlugin->GetDuration() : 0.0;
}

SERESULT CSePluginSource::EndLooping()
{
    return m_pPlugin ? m_pPlugin->StopLooping() : SE_Fail;
}

SERESULT CSePluginSource::Seek()
{
    SeSeekRequest& request = m_owner.SeekRequest();
    SeUInt64 frame;
    if (request.isFraction)
    {
        const SeReal64 at = DurationMs() * request.fraction * m_format.sampleRate * 0.001;
        frame = at > 0.0 ? static_cast<SeUInt64>(at) : 0;
    }
    else
    {
        const SeUInt64 outputRate = m_owner.IsMotion() ? MotionRate : CSeAudioClock::SampleRate();
        frame = outputRate ? request.samples * m_format.sampleRate / outputRate : 0;
    }
    request = SeSeekRequest{};
    if (!m_pPlugin)
        return SE_Fail;
    return m_pPlugin->Seek(frame > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<SeUInt32>(frame));
}
} // namespace SE
