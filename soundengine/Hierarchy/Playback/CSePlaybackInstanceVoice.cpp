// What a playback instance gives its voice: media, source kind, levels, panning and bus.
#include "Banks/CSeBankManager.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeDbConversion.h"
#include "Objects/CSeRegisteredObj.h"
#include "Banks/CSeLoadedBank.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Buses/CSeMotionBusNode.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Nodes/CSeMotionNode.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Positioning/CSePositioning3D.h"
#include "Hierarchy/Positioning/SeVoiceSpatialization.h"
#include "LowerEngine/Motion/CSeMotionDeviceManager.h"
#include "LowerEngine/Motion/SeMotionVoiceParams.h"

namespace SE
{
void CSePlaybackInstance::GetMedia(const SeUInt8*& data, SeUInt32& size)
{
    if (!m_pMedia && m_pSource)
    {
        if (m_pSource->m_pMemory && m_pSource->StorageKind() == SeStorage_InMemory)
        {
            // The game's own data, given with the external source.
            m_pMedia = static_cast<const SeUInt8*>(m_pSource->m_pMemory);
            m_mediaSize = m_pSource->m_inMemorySize;
        }
        else if (g_pBankMgr && !g_pBankMgr->GetMedia(m_pSource->m_sourceId, m_pMedia, m_mediaSize, m_pMediaBank))
        {
            m_pMedia = nullptr;
            m_mediaSize = 0;
            m_pMediaBank = nullptr;
        }
    }
    data = m_pMedia;
    size = m_pMedia ? m_mediaSize : 0;
}

void CSePlaybackInstance::ReleaseMedia()
{
    // A prepared copy comes without a bank: its reference on the media goes back all the same.
    const bool fromTable = m_pMedia && !(m_pSource->m_pMemory && m_pSource->StorageKind() == SeStorage_InMemory);
    if (fromTable && g_pBankMgr)
        g_pBankMgr->ReleaseMedia(m_pSource->m_sourceId);
    if (m_pMediaBank)
    {
        CSeLoadedBank::Release(m_pMediaBank, false);
        m_pMediaBank = nullptr;
    }
    m_pMedia = nullptr;
    m_mediaSize = 0;
}

void CSePlaybackInstance::GetSourceKind(SeUInt32& storage, SePluginID& codecKey) const
{
    storage = m_pSource ? m_pSource->StorageKind() : SeStorage_None;
    codecKey = m_pSource ? m_pSource->m_pluginId : 0;
}

SeStreamFile CSePlaybackInstance::StreamFile() const
{
    SeStreamFile file;
    if (!m_pSource || m_pSource->StorageKind() != SeStorage_Streamed)
        return file;
    // A named external file, else the media by its id ("<id>.wem").
    file.fileName = static_cast<const SeWChar*>(m_pSource->m_pMemory);
    file.fileId = m_pSource->m_sourceId;
    file.codecId = static_cast<SeUInt16>(m_pSource->m_pluginId >> 16);
    file.prefetched = (m_pSource->m_format & SeSourceFormat_Prefetch) != 0;
    file.languageSpecific = (m_pSource->m_format & SeSourceFormat_Language) != 0;
    file.externalCompany = (m_pSource->m_format & SeSourceFormat_Company) != 0;
    file.streamFlag = (m_pSource->m_format & SeSourceFormat_StreamFlag) != 0;
    return file;
}

SeUniqueID CSePlaybackInstance::PluginEffectID() const
{
    return m_pSource && m_pSource->StorageKind() == SeStorage_Plugin ? m_pSource->m_sourceId : 0;
}

namespace
{
// The node whose effects the sound's voices run: the nearest one up the parents that sets its own,
// or the top one.
const CSeHierarchyNode* EffectsNode(const CSeHierarchyNode* node)
{
    for (; node && !node->IsBus(); node = node->Parent())
        if (node->HasFlag(CSeHierarchyNode::Flag_EffectsOverrideParent) || !node->Parent() || node->Parent()->IsBus())
            return node;
    return nullptr;
}
} // namespace

SeUniqueID CSePlaybackInstance::InsertEffectID(SeUInt32 slot, bool& isShareSet) const
{
    isShareSet = false;
    const CSeHierarchyNode* node = EffectsNode(m_pSound);
    const SeNodeEffects* effects = node ? node->Effects() : nullptr;
    if (!effects || slot >= SE_EFFECT_SLOTS || effects->slots[slot].rendered)
        return 0;
    isShareSet = effects->slots[slot].isShareSet;
    return effects->slots[slot].effectId;
}

bool CSePlaybackInstance::IsInsertEffectBypassed(SeUInt32 slot) const
{
    const CSeHierarchyNode* node = EffectsNode(m_pSound);
    return node && (node->GetBypassAllEffects(m_pGameObj) || node->IsEffectBypassed(slot, m_pGameObj));
}

void CSePlaybackInstance::GetLevels(SeVoiceLevels& levels)
{
    CalcParametersIfNeeded();
    levels.volumeDb = m_volume;
    levels.gain = m_gain;
    levels.busVolumeDb = GetBusVolume();
    levels.busVoiceVolumeDb = GetBusVoiceVolume();
    levels.lowPass = m_lowPass;
    levels.outputBusLowPass = m_gathered.outputBusLowPass;
    levels.objectDryLevel = m_pGameObj ? m_pGameObj->OutputBusVolume() : 1.0f;
}

bool CSePlaybackInstance::HasAuxSends()
{
    CalcParametersIfNeeded();
    if (m_gathered.usesGameDefinedSends)
        return true;
    for (SeUniqueID bus : m_gathered.userSendBus)
        if (bus != 0)
            return true;
    return false;
}

void CSePlaybackInstance::GetAuxSendValues(SeAuxSendValue (&sends)[SE_MAX_VOICE_AUX_SENDS])
{
    SeUInt32 count = 0;
    if (m_gathered.usesGameDefinedSends && m_pGameObj)
    {
        const SeReal32 gameVolume = DbToLinear(m_gathered.gameSendVolume);
        const SeAuxSendValue* objectSends = m_pGameObj->AuxSends();
        for (SeUInt32 i = 0; i < 4 && objectSends[i].auxBusId != 0; ++i)
            sends[count++] = {objectSends[i].auxBusId, objectSends[i].controlValue * gameVolume};
    }
    for (SeUInt32 i = 0; i < 4; ++i)
        if (m_gathered.userSendBus[i] != 0)
            sends[count++] = {m_gathered.userSendBus[i], DbToLinear(m_gathered.userSendVolume[i])};
    if (count < SE_MAX_VOICE_AUX_SENDS)
        sends[count] = {0, 0.0f};
}

ISeBusNode* CSePlaybackInstance::AuxBusNode(SeUniqueID id)
{
    if (!g_pIndex)
        return nullptr;
    CSeIndexedObject* object = g_pIndex->GetNodePtrAndAddRef(id, true);
    if (!object)
        return nullptr;
    auto* bus = static_cast<CSeBusNode*>(static_cast<CSeHierarchyNode*>(object));
    // The pipeline made for it holds its own reference.
    bus->Release();
    return bus->IsAuxBus() ? bus : nullptr;
}

void CSePlaybackInstance::GetPanning(SeVoicePanning& panning)
{
    // The nearest node up the parent chain that sets its own positioning gives the pans, from the
    // game parameters bound to them while they are.
    panning = SeVoicePanning{};
    CSeHierarchyNode* owner = nullptr;
    FindPositioning(m_pSound, &owner);
    if (!owner)
        return;
    Get2DPanning(*owner, m_pGameObj, panning.leftRight, panning.frontRear);
    panning.centrePercent = CentrePercent(*owner, m_pGameObj);
    panning.speakerPanning = owner->HasFlag(CSeHierarchyNode::Flag_Panning2D);
}

ISeBusNode* CSePlaybackInstance::OutputBusNode()
{
    if (CSeHierarchyNode* bus = GetOutputBus())
        return static_cast<CSeBusNode*>(bus);
    // A motion voice mixes on a motion bus or nowhere: never on an audio bus, whose pipeline would
    // take the motion format.
    if (m_isMotion)
        return nullptr;
    // Nothing mixes on the way: the master bus. It outlives the voice's bus pipeline, which holds
    // its own reference.
    CSeBusNode* master = CSeBusNode::GetMasterBus();
    if (master)
        master->Release();
    return master;
}

SeUniqueID CSePlaybackInstance::SoundID() const
{
    return m_pSound->ID();
}

SeUniqueID CSePlaybackInstance::MotionBusID() const
{
    const CSeHierarchyNode* bus = m_pSound->NearestMotionBus();
    return bus ? bus->ID() : 0;
}

CSePlaybackInstance::MotionLevels CSePlaybackInstance::GetMotionLevels()
{
    MotionLevels levels;
    if (m_isMotion)
    {
        if (m_pSound->GetNodeKind() == SeNodeKind_MotionNode)
            levels.volumeDb = static_cast<const CSeMotionNode*>(m_pSound)->GetSourceVolumeOffset(m_pSource);
    }
    else
    {
        const bool draw = !(m_flags & Flag_MotionRandomDrawn);
        static_cast<const CSeAudioNode*>(m_pSound)->GatherMotionLevels(
            m_pGameObj, levels.volumeDb, levels.lowPass, draw, m_motionRandom);
        m_flags |= Flag_MotionRandomDrawn;
        levels.volumeDb += m_motionRandom.volume;
        levels.lowPass += m_motionRandom.lowPass;
        if (const auto* bus = static_cast<const CSeBusNode*>(m_pSound->FindOutputBus()))
            levels.busVolumeDb = bus->StoredVolumeBelowEffects();
    }
    // Every node up the chain adds its own values and the nearest motion bus its part, whichever
    // node names it: a sound that takes its parent's motion bus is felt through that bus.
    const CSeHierarchyNode* motionBus = m_pSound->NearestMotionBus();
    if (motionBus && motionBus->GetNodeKind() == SeNodeKind_MotionBus)
        static_cast<const CSeMotionBusNode*>(motionBus)->AddMotionLevels(levels.volumeDb, levels.lowPass);
    return levels;
}

SeMotionVoiceParams* CSePlaybackInstance::GetMotionParams()
{
    const CSeMotionDeviceManager* manager = CSeMotionDeviceManager::Get();
    if (!manager || !manager->HasDevices())
        return nullptr;
    if (!m_pMotion)
    {
        const CSePositioning3D* positioning = FindPositioning(m_pSound);
        m_pMotion = SeMotionVoiceParams::Create(
            manager->PlayerCount(), m_mediaFormat.ChannelMask() & 0x3F, positioning ? positioning->m_kind : 0);
        if (!m_pMotion)
            return nullptr;
    }
    CalcParametersIfNeeded();
    const MotionLevels levels = GetMotionLevels();
    m_pMotion->motionVolumeDb = levels.volumeDb;
    m_pMotion->busVolumeDb = levels.busVolumeDb;
    m_pMotion->lowPass = levels.lowPass;
    return m_pMotion;
}

void CSePlaybackInstance::DropMotionParams()
{
    SeMotionVoiceParams::Destroy(m_pMotion);
    m_pMotion = nullptr;
}

bool CSePlaybackInstance::HasPerPlayerMotion() const
{
    return m_pMotion && m_pMotion->IsPerPlayer();
}

void CSePlaybackInstance::SetMediaFormat(const SeAudioFormat& format)
{
    if (m_pMotion && (format.ChannelMask() & 0x3F) != m_pMotion->ChannelMask())
        DropMotionParams();
    m_mediaFormat = format;
}

SeUInt32 CSePlaybackInstance::MotionDeviceKey() const
{
    if (!m_isMotion || !m_pSource)
        return 0;
    const auto* source = static_cast<const CSeMotionSource*>(m_pSource);
    return CSeMotionDeviceManager::DeviceKey(source->m_companyId, source->m_deviceId);
}

SeUInt32 CSePlaybackInstance::ListenerMask() const
{
    return m_pGameObj ? m_pGameObj->ActiveListeners() : 0;
}

void CSePlaybackInstance::NotifyVoiceVirtual(bool isVirtual)
{
    if (isVirtual)
        BecomeVirtual();
    else
        BecomeReal(true);
}
} // namespace SE
