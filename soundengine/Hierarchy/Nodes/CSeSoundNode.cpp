#include "Hierarchy/Nodes/CSeSoundNode.h"

#include "Base/CSeBankView.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeSoundNode* CSeSoundNode::Create(SeUniqueID id)
{
    auto* sound = SeNew<CSeSoundNode>(g_DefaultPoolId, id);
    if (sound)
        sound->FinishCreate();
    return sound;
}

SERESULT CSeSoundNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool updateOnly, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id;
    SeBankSourceInfo info;
    SERESULT result = view.U32(id) ? ReadBankSourceInfo(view, info) : SE_Fail;
    if (result == SE_Success)
    {
        // A plug-in's parameter block stays in the item: the plug-in object carries its own.
        if (info.params || (info.pluginId & 15) == 2 || (info.pluginId & 15) == 5)
            m_source.SetPluginSource(info.mediaId);
        else
            m_source.SetSource(
                info.pluginId, info.mediaId, info.fileId, info.fileOffset, info.inMemorySize, info.format);
        result = ReadBaseParams(view, updateOnly, feedback);
    }
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeSoundNode::Play(SeNodePlayParams& params)
{
    return CSeVoiceManager::PlaySound(this, &m_source, params);
}
} // namespace SE
