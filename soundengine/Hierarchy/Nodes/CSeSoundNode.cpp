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
        m_source.SetFromBankInfo(info);
        result = ReadBaseParams(view, updateOnly, feedback);
    }
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeSoundNode::Play(SeNodePlayParams& params)
{
    return CSeVoiceManager::PlaySound(this, &m_source, params);
}
} // namespace SE
