#include "Hierarchy/Containers/CSeSwitchContainer.h"

#include "Events/CSePlayingIdMgr.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"

#include <algorithm>

namespace SE
{
CSeSwitchContainer* CSeSwitchContainer::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeSwitchContainer>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeSwitchContainer::~CSeSwitchContainer()
{
    // The group's list of users must not keep a container that is gone.
    if (m_prepareCount != 0)
        LeavePreparedGroup(false);
    UnsubscribeSwitchGroup();
    for (SwitchList& list : m_switchLists)
        if (list.children)
            MemoryMgr::Free(g_DefaultPoolId, list.children);
    m_switchLists.Term();
    m_childParams.Term();
    m_records.Term();
}

// Lookups -----------------------------------------------------------------------------------------

const CSeSwitchContainer::SwitchList* CSeSwitchContainer::FindList(SeUInt32 switchId) const
{
    for (const SwitchList& list : m_switchLists)
        if (list.switchId == switchId)
            return &list;
    return nullptr;
}

const CSeSwitchContainer::SwitchList* CSeSwitchContainer::FindListOrDefault(SeUInt32& switchId) const
{
    if (const SwitchList* list = FindList(switchId))
        return list;
    switchId = m_defaultSwitch;
    return FindList(m_defaultSwitch);
}

const SeUniqueID* CSeSwitchContainer::SwitchChildren(SeUInt32 switchId, SeUInt32& count) const
{
    const SwitchList* list = FindList(switchId);
    count = list ? list->count : 0;
    return list ? list->children : nullptr;
}

bool CSeSwitchContainer::Lists(const SwitchList* list, SeUniqueID childId)
{
    if (!list)
        return false;
    for (SeUInt32 i = 0; i < list->count; ++i)
        if (list->children[i] == childId)
            return true;
    return false;
}

CSeSwitchContainer::ChildParams CSeSwitchContainer::GetChildParams(SeUniqueID childId) const
{
    for (const ChildParams& entry : m_childParams)
        if (entry.childId == childId)
            return entry;
    ChildParams defaults;
    defaults.childId = childId;
    return defaults;
}

CSeHierarchyNode* CSeSwitchContainer::FindChild(SeUniqueID id) const
{
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
    // A list may name any node: playing this container or one above it would never end.
    if (node && node->Parent() != this)
    {
        node->Release();
        return nullptr;
    }
    return node;
}

bool CSeSwitchContainer::CountPlay(SePerObjectNodeData& data, SeUInt32 switchId)
{
    if (data.words[0] == switchId)
        ++data.words[1];
    else
        data = SePerObjectNodeData{{switchId, 1}};
    return data.words[1] == 1;
}

// Play --------------------------------------------------------------------------------------------

bool CSeSwitchContainer::WillPlay(SeUniqueID childId, bool firstPlay) const
{
    if (!firstPlay && GetChildParams(childId).Has(ChildParams::Flag_PlayFirstOnly))
        return false;
    CSeHierarchyNode* child = FindChild(childId);
    if (child)
        child->Release();
    return child != nullptr;
}

SERESULT CSeSwitchContainer::Play(SeNodePlayParams& params)
{
    SeUInt32 switchId = GetSwitchValue(params.gameObj);
    if (m_continuous)
    {
        const SERESULT kept = KeepPlay(params);
        if (kept != SE_Success)
            return kept;
    }
    CSePlayContinuation* holder = nullptr;
    SERESULT result = BeginPlay(params, holder);
    if (result != SE_Success)
        return EndPlay(params, holder, true, result);
    const SwitchList* list = FindListOrDefault(switchId);
    SeUInt32 toPlay = 0;
    bool anyPlayed = false;
    if (list)
    {
        SePerObjectNodeData data = CSeRegistryMgr::GetPerObjectNodeData(params.gameObj, Key());
        const bool firstPlay = CountPlay(data, switchId);
        CSeRegistryMgr::SetPerObjectNodeData(params.gameObj, Key(), data);
        for (SeUInt32 i = 0; i < list->count; ++i)
            toPlay += WillPlay(list->children[i], firstPlay);
        // One item of a chain is one child: the first that plays.
        const bool chainItem = params.playKind == SePlayKind_Continuous;
        if (chainItem)
            toPlay = std::min(toPlay, 1u);
        for (SeUInt32 i = 0; i < list->count && !(chainItem && anyPlayed); ++i)
        {
            CSeHierarchyNode* child = WillPlay(list->children[i], firstPlay) ? FindChild(list->children[i]) : nullptr;
            if (!child)
                continue;
            result = PlayChild(child, params, holder, toPlay);
            anyPlayed |= result == SE_Success;
            child->Release();
        }
    }
    // A container that keeps its plays lets no chain go on from here.
    return EndPlay(params, holder, anyPlayed || m_continuous, result);
}

SERESULT CSeSwitchContainer::KeepPlay(const SeNodePlayParams& params)
{
    if (!AddActivity(SePropagate_Bus | SePropagate_Motion))
    {
        RemoveActivity(SePropagate_Bus | SePropagate_Motion);
        return SE_Fail;
    }
    // The object lists this container, so that the play goes when the object does: the play
    // takes no reference that would keep an unregistered object, and its event, alive.
    ContinuousRecord* record = nullptr;
    if (params.gameObj && params.gameObj->AddModifiedNode(Key()) == SE_Success)
        record = m_records.AddLast();
    if (!record)
    {
        RemoveActivity(SePropagate_Bus | SePropagate_Motion);
        return SE_Success;
    }
    record->customParams = params.customParams;
    record->history = params.history;
    record->gameObj = params.gameObj;
    record->paused = params.startPaused;
    if (g_pPlayingIdMgr)
        g_pPlayingIdMgr->AddActionRef(params.customParams.playingId);
    return SE_Success;
}
} // namespace SE
