#include "Music/CSeMusicSwitchNode.h"

#include "Base/CSeBankView.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeMusicSwitchNode* CSeMusicSwitchNode::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeMusicSwitchNode>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

SERESULT CSeMusicSwitchNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    const SERESULT result = ReadTransitionParams(view, feedback);
    if (result != SE_Success)
        return result;
    SeUInt8 continuePlay = 0;
    SeUInt32 count = 0;
    if (!view.U32(m_groupType) || !view.U32(m_groupId) || !view.U32(m_defaultSwitch) || !view.U8(continuePlay)
        || !view.U32(count) || !view.Has(8ull * count))
        return SE_InvalidFile;
    m_continuePlay = continuePlay != 0;
    m_map.Term();
    if (count != 0 && !m_map.Reserve(count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUInt32 pair[2] = {0, 0};
        view.U32(pair[0]);
        view.U32(pair[1]);
        if (SetSwitchMap(pair, 1) != SE_Success)
            return SE_Fail;
    }
    return SE_Success;
}

SERESULT CSeMusicSwitchNode::ValidateChild(const CSeHierarchyNode* child) const
{
    return ValidateChildOfKind(child, IsMusicNode(child));
}

SERESULT CSeMusicSwitchNode::SetSwitchMap(const SeUInt32* pairs, SeUInt32 pairCount)
{
    for (SeUInt32 i = 0; i < pairCount; ++i)
    {
        const Mapping mapping{pairs[2 * i], pairs[2 * i + 1]};
        bool replaced = false;
        for (Mapping& existing : m_map)
        {
            if (existing.value == mapping.value)
            {
                existing.childId = mapping.childId;
                replaced = true;
                break;
            }
        }
        if (!replaced && !m_map.AddLast(mapping))
            return SE_Fail;
    }
    return SE_Success;
}

SERESULT CSeMusicSwitchNode::GetChildForSwitch(SeSwitchStateID value, SeUniqueID& childId) const
{
    for (const Mapping& mapping : m_map)
    {
        if (mapping.value == value)
        {
            childId = mapping.childId;
            return SE_Success;
        }
    }
    for (const Mapping& mapping : m_map)
    {
        if (mapping.value == m_defaultSwitch)
        {
            childId = mapping.childId;
            return SE_Success;
        }
    }
    childId = 0;
    return SE_DuplicateSwitchChild;
}
} // namespace SE
