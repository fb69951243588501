// What a playback instance gives its voice: media, source kind, levels, panning and bus.
#include "Banks/CSeBankManager.h"
#include "Banks/CSeLoadedBank.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"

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
    if (m_pMediaBank)
    {
        g_pBankMgr->ReleaseMedia(m_pSource->m_sourceId);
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

void CSePlaybackInstance::GetLevels(SeVoiceLevels& levels)
{
    CalcParametersIfNeeded();
    levels.volumeDb = m_volume;
    levels.gain = m_gain;
    levels.busVolumeDb = GetBusVolume();
    levels.busVoiceVolumeDb = GetBusVoiceVolume();
    levels.lowPass = m_lowPass;
    levels.outputBusLowPass = m_gathered.outputBusLowPass;
}

void CSePlaybackInstance::GetPanning(SeVoicePanning& panning)
{
    // The nearest node up the parent chain that sets its own positioning gives the pans.
    for (CSeHierarchyNode* node = m_pSound; node && !node->IsBus(); node = node->Parent())
    {
        if (static_cast<CSeAudioNode*>(node)->Positioning() || node->HasFlag(CSeHierarchyNode::Flag_PositioningOverridesParent) ||
            !node->Parent())
        {
            panning.leftRight = node->GetPropertyFloat(SeProp_PanLeftRight);
            panning.frontRear = node->GetPropertyFloat(SeProp_PanFrontBack);
            panning.centrePercent = node->GetPropertyFloat(SeProp_CenterPercent);
            panning.speakerPanning = node->HasFlag(CSeHierarchyNode::Flag_Panning2D);
            return;
        }
    }
    panning = SeVoicePanning{};
}

ISeBusNode* CSePlaybackInstance::OutputBusNode()
{
    if (CSeHierarchyNode* bus = m_pSound->FindSubmixBus())
        return static_cast<CSeBusNode*>(bus);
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

void CSePlaybackInstance::NotifyVoiceVirtual(bool isVirtual)
{
    if (isVirtual)
        BecomeVirtual();
    else
        BecomeReal(true);
}
} // namespace SE
