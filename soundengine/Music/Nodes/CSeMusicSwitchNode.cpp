#include "Music/Nodes/CSeMusicSwitchNode.h"

#include "Base/CSeBankView.h"
#include "Base/SoundEngineState.h"
#include "Memory/SeNew.h"
#include "Music/Contexts/CSeSwitchPlayContext.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/SePreparedGameSyncGroup.h"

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

CSeMusicSwitchNode::~CSeMusicSwitchNode()
{
    if (m_prepareCount != 0)
        if (SePreparedGameSyncGroup* group = PreparedGroup())
            group->RemoveUser(this);
}

SePreparedGameSyncGroup* CSeMusicSwitchNode::PreparedGroup() const
{
    if (!g_pStateGroupMgr)
        return nullptr;
    return g_pStateGroupMgr->GetPreparedGameSyncGroup(
        m_groupId, m_groupType == StateGroup ? SeGroupType_State : SeGroupType_Switch);
}

bool CSeMusicSwitchNode::Follows(const SePreparedGameSyncGroup& group, const Mapping& mapping)
{
    // A value mapped to nothing has no media.
    return mapping.childId != 0 && group.IsPrepared(mapping.value);
}

SERESULT CSeMusicSwitchNode::PrepareMedia()
{
    if (!g_Settings.enableGameSyncPreparation)
        return CSeMusicTransitionNode::PrepareMedia();
    if (m_prepareCount != 0)
    {
        ++m_prepareCount;
        return SE_Success;
    }
    SERESULT result = PrepareLinked();
    if (result != SE_Success)
        return result;
    SePreparedGameSyncGroup* group = PreparedGroup();
    if (!group)
    {
        UnprepareLinked();
        return SE_InsufficientMemory;
    }
    for (SeUInt32 i = 0; i < m_map.Length(); ++i)
    {
        if (!Follows(*group, m_map[i]) || (result = PrepareNodeMedia(m_map[i].childId)) == SE_Success)
            continue;
        while (i-- > 0)
            if (Follows(*group, m_map[i]))
                UnprepareNodeMedia(m_map[i].childId);
        UnprepareLinked();
        return result;
    }
    ++m_prepareCount;
    group->AddUser(this);
    return SE_Success;
}

void CSeMusicSwitchNode::UnprepareMedia()
{
    if (!g_Settings.enableGameSyncPreparation)
    {
        CSeMusicTransitionNode::UnprepareMedia();
        return;
    }
    if (m_prepareCount == 0 || --m_prepareCount != 0)
        return;
    if (SePreparedGameSyncGroup* group = PreparedGroup())
    {
        for (const Mapping& mapping : m_map)
            if (Follows(*group, mapping))
                UnprepareNodeMedia(mapping.childId);
        group->RemoveUser(this);
    }
    UnprepareLinked();
}

SERESULT CSeMusicSwitchNode::PrepareSwitchMedia(SeUInt32 value, bool prepare)
{
    if (m_prepareCount == 0)
        return SE_Success;
    for (const Mapping& mapping : m_map)
    {
        if (mapping.value != value || mapping.childId == 0)
            continue;
        if (prepare)
            return PrepareNodeMedia(mapping.childId);
        UnprepareNodeMedia(mapping.childId);
        return SE_Success;
    }
    return SE_Success;
}

CSeMusicSyncContext* CSeMusicSwitchNode::CreatePlayContext(
    CSeMusicSyncContext* parent, CSeRegisteredObj* gameObj, const SeCustomParams& params)
{
    return CSeSwitchPlayContext::Create(this, parent, gameObj, params);
}
} // namespace SE
