// The switch container's bank item: its group, switch lists and children's settings.
#include "Hierarchy/Containers/CSeSwitchContainer.h"

#include "Base/CSeBankView.h"
#include "Memory/SeNew.h"

#include <cstring>

namespace SE
{
SERESULT CSeSwitchContainer::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id;
    SERESULT result = view.U32(id) ? ReadBaseParams(view, false, feedback) : SE_Fail;
    if (result == SE_Success)
        result = ReadGroup(view);
    if (result == SE_Success)
        result = ReadChildrenFromBank(view);
    if (result == SE_Success)
        result = ReadSwitchLists(view);
    if (result == SE_Success)
        result = ReadChildParams(view);
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeSwitchContainer::ReadGroup(CSeBankView& view)
{
    SeUInt32 type = 0, group = 0, defaultSwitch = 0;
    SeUInt8 continuous = 0;
    if (!view.U32(type) || !view.U32(group) || !view.U32(defaultSwitch) || !view.U8(continuous))
        return SE_Fail;
    if (type != GroupType() || group != GroupId())
    {
        const SERESULT result = SubscribeSwitchGroup(group, type);
        if (result != SE_Success)
            return result;
    }
    m_continuous = continuous != 0;
    m_defaultSwitch = defaultSwitch;
    return SE_Success;
}

SERESULT CSeSwitchContainer::ReadSwitchLists(CSeBankView& view)
{
    SeUInt32 count = 0;
    // A switch takes at least 8 bytes: a count beyond what is left is refused before anything.
    if (!view.U32(count) || !view.Has(8ull * count))
        return SE_Fail;
    if (!m_switchLists.Reserve(m_switchLists.Length() + count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUInt32 switchId = 0, childCount = 0;
        if (!view.U32(switchId) || !view.U32(childCount))
            return SE_Fail;
        const SeUInt8* ids = view.Take(4ull * childCount);
        if (!ids && childCount != 0)
            return SE_Fail;
        const SERESULT result = SetSwitchList(switchId, ids, childCount);
        if (result != SE_Success)
            return result;
    }
    return SE_Success;
}

SERESULT CSeSwitchContainer::SetSwitchList(SeUInt32 switchId, const SeUInt8* ids, SeUInt32 count)
{
    auto* list = const_cast<SwitchList*>(FindList(switchId));
    if (!list)
    {
        list = m_switchLists.AddLast(SwitchList{switchId, nullptr, 0});
        if (!list)
            return SE_Fail;
    }
    if (count == 0)
        return SE_Success;
    auto* children = static_cast<SeUniqueID*>(MemoryMgr::Malloc(g_DefaultPoolId, sizeof(SeUniqueID) * count));
    if (!children)
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUniqueID child;
        std::memcpy(&child, ids + 4 * i, 4);
        for (SeUInt32 j = 0; j < i; ++j)
        {
            if (children[j] == child)
            {
                MemoryMgr::Free(g_DefaultPoolId, children);
                return SE_DuplicateSwitchChild;
            }
        }
        children[i] = child;
    }
    if (list->children)
        MemoryMgr::Free(g_DefaultPoolId, list->children);
    list->children = children;
    list->count = count;
    return SE_Success;
}

SERESULT CSeSwitchContainer::ReadChildParams(CSeBankView& view)
{
    SeUInt32 count = 0;
    if (!view.U32(count) || !view.Has(18ull * count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        ChildParams read;
        SeUInt8 firstOnly = 0, continueAcross = 0;
        SeUInt32 mode = 0;
        if (!view.U32(read.childId) || !view.U8(firstOnly) || !view.U8(continueAcross) || !view.U32(mode)
            || !view.U32(read.fadeOutMs) || !view.U32(read.fadeInMs))
            return SE_Fail;
        read.flags = (mode & ChildParams::Mode_Mask) | (firstOnly ? ChildParams::Flag_PlayFirstOnly : 0)
            | (continueAcross ? ChildParams::Flag_ContinueAcrossSwitches : 0);
        ChildParams* listed = nullptr;
        for (ChildParams& entry : m_childParams)
            if (entry.childId == read.childId)
                listed = &entry;
        if (listed)
            *listed = read;
        else if (!m_childParams.AddLast(read))
            return SE_Fail;
    }
    return SE_Success;
}
} // namespace SE
