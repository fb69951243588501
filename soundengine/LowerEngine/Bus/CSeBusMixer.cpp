#include "LowerEngine/Bus/CSeBusMixer.h"

#include "Base/SeDbConversion.h"
#include "LowerEngine/Bus/ISeBusNode.h"
#include "LowerEngine/LEngine.h"
#include "Memory/SeMemoryMgr.h"

#include <cstring>

namespace SE
{
namespace
{
// Zeroes the planes of a buffer past its valid frames, which then count as valid.
void FillToMax(SeSampleBuffer& buffer)
{
    if (buffer.validFrames >= buffer.maxFrames)
        return;
    for (SeUInt32 k = 0; k < buffer.NumChannels(); ++k)
        std::memset(
            buffer.Plane(k) + buffer.validFrames, 0, (buffer.maxFrames - buffer.validFrames) * sizeof(SeReal32));
    buffer.validFrames = buffer.maxFrames;
}
} // namespace

void CSeBusMixer::ResetVolumes()
{
    m_gain = m_previousGain = 1.0f;
    m_db = m_previousDb = 0.0f;
    m_next = m_previous = SeSpeakerVector{};
    m_speakerVolumes = SeSpeakerVolumes{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
}

SERESULT CSeBusMixer::InitBus(ISeBusNode* node, SeUInt32 frames, SeUInt32 channelMask)
{
    if (node)
    {
        node->AddBusRef();
        if (!node->AddMixActivity())
        {
            node->ReleaseBusRef();
            return SE_Fail;
        }
    }
    m_pNode = node;
    m_master = false;
    ResetVolumes();
    m_frames = static_cast<SeUInt16>(frames);
    m_state = Idle;
    m_bufferBytes = frames * SeChannelCount(channelMask) * sizeof(SeReal32);
    m_buffer = SeSampleBuffer{};
    m_buffer.channelMask = channelMask;
    m_buffer.maxFrames = static_cast<SeUInt16>(frames);
    m_buffer.state = SE_NoMoreData;
    if (m_bufferBytes)
    {
        m_buffer.data = MemoryMgr::Malign(g_LEngineDefaultPoolId, m_bufferBytes, 16);
        if (!m_buffer.data)
            return SE_InsufficientMemory;
        std::memset(m_buffer.data, 0, m_bufferBytes);
    }
    return SE_Success;
}

SERESULT CSeBusMixer::InitMaster(SeUInt32 channelMask)
{
    m_master = true;
    ResetVolumes();
    m_frames = CSeAudioClock::FrameLength;
    m_state = MasterIdle;
    m_bufferBytes = CSeAudioClock::FrameLength * SeChannelCount(channelMask) * sizeof(SeReal32);
    m_buffer = SeSampleBuffer{};
    m_buffer.channelMask = channelMask;
    m_buffer.maxFrames = CSeAudioClock::FrameLength;
    m_buffer.state = SE_NoMoreData;
    m_buffer.data = MemoryMgr::Malign(g_LEngineDefaultPoolId, m_bufferBytes, 16);
    if (!m_buffer.data)
        return SE_InsufficientMemory;
    std::memset(m_buffer.data, 0, m_bufferBytes);
    return SE_Success;
}

void CSeBusMixer::Term()
{
    ReleaseEffects();
    if (m_pNode)
    {
        m_pNode->RemoveMixActivity();
        m_pNode->ReleaseBusRef();
        m_pNode = nullptr;
    }
    if (m_buffer.data)
        MemoryMgr::Falign(g_LEngineDefaultPoolId, m_buffer.data);
    m_buffer = SeSampleBuffer{};
}

void CSeBusMixer::SetVolume(SeReal32 dB)
{
    m_db = dB;
    m_gain = DbToLinear(dB);
}

void CSeBusMixer::AddVolume(SeReal32 dB)
{
    SetVolume(m_db + dB);
}

void CSeBusMixer::RefreshVolumeFromNode(ISeBusNode* node)
{
    if (IsActive() || !node)
        return;
    SetVolume(node->BusVolumeDb());
    m_previousGain = m_gain;
    m_previousDb = m_db;
}

void CSeBusMixer::Activate()
{
    // An idle master takes up its bus's effects again.
    if (m_master && m_state == MasterIdle && m_pMasterNode)
        CreateEffects(m_pMasterNode);
    m_state = Active;
}

void CSeBusMixer::CreateEffects(ISeBusNode* node)
{
    for (SeUInt32 slot = 0; slot < EffectSlots; ++slot)
        RecreateEffect(node, slot);
    m_allBypass = node->BypassesAllEffects() ? 1 : 0;
}

void CSeBusMixer::RecreateEffect(ISeBusNode* node, SeUInt32 slot)
{
    if (!node || slot >= EffectSlots)
        return;
    bool bypassed = false;
    CSeEffectObject* effect = node->Effect(slot, bypassed);
    // An effect that cannot be made leaves its slot empty: the bus plays dry.
    m_effects[slot].Create(effect, bypassed, node->IsAuxBus(), m_buffer.channelMask);
}

bool CSeBusMixer::ReleaseEffectsUsingBank(const CSeLoadedBank* bank)
{
    bool uses = false;
    for (const CSeBusEffectSlot& slot : m_effects)
        uses = uses || slot.UsesBank(bank);
    if (!uses)
        return false;
    ReleaseEffects();
    if (m_master)
        m_state = MasterIdle;
    return true;
}

void CSeBusMixer::ReleaseEffects()
{
    for (CSeBusEffectSlot& slot : m_effects)
        slot.Release();
    m_allBypass = 0;
}

void CSeBusMixer::SetEffectBypass(SeUInt32 bits, SeUInt32 mask)
{
    for (SeUInt32 slot = 0; slot < EffectSlots; ++slot)
        if (mask & (1u << slot))
            m_effects[slot].SetBypass((bits & (1u << slot)) != 0);
    if (mask & 0x10)
        m_allBypass = static_cast<SeUInt8>((m_allBypass & ~1) | ((bits & 0x10) ? 1 : 0));
}

void CSeBusMixer::RunEffects()
{
    if (!IsActive())
        return;
    for (CSeBusEffectSlot& slot : m_effects)
        slot.Run(m_buffer, (m_allBypass & 1) != 0, (m_allBypass & 2) != 0);
    m_allBypass = static_cast<SeUInt8>((m_allBypass & 1) | (m_allBypass & 1) << 1);
}

void CSeBusMixer::MixVoice(SeSampleBuffer& voice, const SeSpeakerVector* previous, const SeSpeakerVector* next)
{
    if (voice.validFrames == 0)
        return;
    m_buffer.state = SE_DataReady;
    Activate();
    FillToMax(voice);
    MixVoiceIntoBus(voice, previous, next, m_buffer, LEngine::GetPanningRule());
    m_buffer.validFrames = m_frames;
}

void CSeBusMixer::ComputeVolumes()
{
    if (m_pNode && m_pNode->IsAuxBus())
        m_speakerVolumes = m_pNode->SpeakerVolumes();
    const SeReal32 volumes[6] = {m_speakerVolumes.frontLeft, m_speakerVolumes.frontRight, m_speakerVolumes.center,
        m_speakerVolumes.backLeft, m_speakerVolumes.backRight, m_speakerVolumes.lowFrequency};
    for (SeUInt32 k = 0; k < 6; ++k)
    {
        m_next.volumes[k] = volumes[k] * m_gain;
        m_previous.volumes[k] = volumes[k] * m_previousGain;
    }
    m_previousGain = m_gain;
    m_previousDb = m_db;
}

void CSeBusMixer::MixInto(CSeBusMixer& destination)
{
    RunEffects();
    ComputeVolumes();
    if (m_buffer.validFrames == 0)
        return;
    destination.m_buffer.state = SE_DataReady;
    destination.Activate();
    FillToMax(m_buffer);
    MixBusIntoParent(m_buffer, m_previous, m_next, destination.m_buffer);
    destination.m_buffer.validFrames = destination.m_frames;
}

void CSeBusMixer::FinalMix(SeSampleBuffer& finalMix)
{
    if (!IsActive())
        return;
    RunEffects();
    SeSpeakerVector next, previous;
    for (SeUInt32 k = 0; k < 8; ++k)
    {
        next.volumes[k] = m_gain;
        previous.volumes[k] = m_previousGain;
    }
    MixMasterIntoFinal(m_buffer, previous, next, finalMix);
    m_previousGain = m_gain;
    m_previousDb = m_db;
}

void CSeBusMixer::Reset()
{
    const bool arrived = m_buffer.state != SE_NoMoreData;
    m_state = arrived ? Active : (m_master ? MasterIdle : Idle);
    m_buffer.state = SE_NoMoreData;
    m_buffer.validFrames = 0;
    if (m_buffer.data)
        std::memset(m_buffer.data, 0, m_bufferBytes);
}
} // namespace SE
