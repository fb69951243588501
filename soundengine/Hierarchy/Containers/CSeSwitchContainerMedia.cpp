// The media a switch container brings in. With game-sync preparation only the children of the
// prepared values of its group, following the values as they are prepared and unprepared; without
// it every child, as any parent.
#include "Hierarchy/Containers/CSeSwitchContainer.h"

#include "Base/SoundEngineState.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/SePreparedGameSyncGroup.h"

namespace SE
{
SePreparedGameSyncGroup* CSeSwitchContainer::PreparedGroup() const
{
    if (!g_pStateGroupMgr)
        return nullptr;
    return g_pStateGroupMgr->GetPreparedGameSyncGroup(
        GroupId(), GroupType() == SeGroupType_State ? SeGroupType_State : SeGroupType_Switch);
}

SERESULT CSeSwitchContainer::PrepareList(const SwitchList& list)
{
    for (SeUInt32 i = 0; i < list.count; ++i)
    {
        CSeHierarchyNode* child = FindChild(list.children[i]);
        if (!child)
            continue;
        const SERESULT result = child->PrepareMedia();
        child->Release();
        if (result != SE_Success)
        {
            UnprepareList(list, i);
            return result;
        }
    }
    return SE_Success;
}

void CSeSwitchContainer::UnprepareList(const SwitchList& list, SeUInt32 count)
{
    for (SeUInt32 i = 0; i < count && i < list.count; ++i)
    {
        if (CSeHierarchyNode* child = FindChild(list.children[i]))
        {
            child->UnprepareMedia();
            child->Release();
        }
    }
}

SERESULT CSeSwitchContainer::PrepareMedia()
{
    if (!g_Settings.enableGameSyncPreparation)
        return CSeMultiPlayContainer::PrepareMedia();
    if (m_prepareCount != 0)
    {
        ++m_prepareCount;
        return SE_Success;
    }
    SePreparedGameSyncGroup* group = PreparedGroup();
    if (!group)
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < m_switchLists.Length(); ++i)
    {
        if (!group->IsPrepared(m_switchLists[i].switchId))
            continue;
        const SERESULT result = PrepareList(m_switchLists[i]);
        if (result != SE_Success)
        {
            while (i-- > 0)
                if (group->IsPrepared(m_switchLists[i].switchId))
                    UnprepareList(m_switchLists[i]);
            return result;
        }
    }
    ++m_prepareCount;
    group->AddUser(this);
    return SE_Success;
}

void CSeSwitchContainer::UnprepareMedia()
{
    if (!g_Settings.enableGameSyncPreparation)
    {
        CSeMultiPlayContainer::UnprepareMedia();
        return;
    }
    if (m_prepareCount == 0 || --m_prepareCount != 0)
        return;
    LeavePreparedGroup(true);
}

void CSeSwitchContainer::LeavePreparedGroup(bool unprepare)
{
    SePreparedGameSyncGroup* group = PreparedGroup();
    if (!group)
        return;
    for (const SwitchList& list : m_switchLists)
        if (unprepare && group->IsPrepared(list.switchId))
            UnprepareList(list);
    group->RemoveUser(this);
}

SERESULT CSeSwitchContainer::PrepareSwitchMedia(SeUInt32 switchOrState, bool prepare)
{
    const SwitchList* list = m_prepareCount != 0 ? FindList(switchOrState) : nullptr;
    if (!list)
        return SE_Success;
    if (prepare)
        return PrepareList(*list);
    UnprepareList(*list);
    return SE_Success;
}
} // namespace SE
