// The state groups a node follows and the values their current states give it.
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

#include "Base/CSeObjectIndex.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/CSeStatePropertySet.h"
#include "Sync/CSeTransitionMgr.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Nodes/SeNodeStateGroup.h"
#include "Memory/SeNew.h"

namespace SE
{
// The record ------------------------------------------------------------------------------------

SeNodeStateGroup::~SeNodeStateGroup()
{
    for (StateEntry& entry : entries)
        if (entry.set)
            entry.set->Release();
    entries.Term();
    values.Term();
}

const CSeStatePropertySet* SeNodeStateGroup::StateSet(SeStateID state) const
{
    for (const StateEntry& entry : entries)
        if (entry.state == state)
            return entry.set;
    return nullptr;
}

SeNodeStateGroup::StateEntry* SeNodeStateGroup::FindEntry(SeStateID state)
{
    for (StateEntry& entry : entries)
        if (entry.state == state)
            return &entry;
    return nullptr;
}

SeStateValue* SeNodeStateGroup::FindStateValue(SeUInt32 propertyId)
{
    for (Value& value : values)
        if (value.id == propertyId)
            return &value.value;
    return nullptr;
}

SeStateValue* SeNodeStateGroup::AddStateValue(SeUInt32 propertyId)
{
    Value* value = values.AddLast(Value{static_cast<SeUInt8>(propertyId), SeStateValue{0.0f, nullptr}});
    return value ? &value->value : nullptr;
}

bool SeNodeStateGroup::AddActivity()
{
    return owner->AddActivity(3);
}

void SeNodeStateGroup::RequestParameterRecompute()
{
    owner->RequestParameterRecompute();
}

void SeNodeStateGroup::TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done)
{
    SeStateValue* entry = FindStateValue(kind);
    if (!entry)
        return;
    entry->value = value;
    if (done && entry->transition)
    {
        entry->transition = nullptr;
        owner->RemoveActivity(3);
    }
    owner->RequestParameterRecompute();
}

void SeNodeStateGroup::StopTransitions()
{
    for (Value& value : values)
    {
        if (!value.value.transition)
            continue;
        if (g_pTransitionMgr)
            g_pTransitionMgr->RemoveTransitionUser(value.value.transition, this);
        value.value.transition = nullptr;
        owner->RemoveActivity(3);
    }
}

void SeNodeStateGroup::PauseTransitions(bool pause)
{
    if (!g_pTransitionMgr)
        return;
    for (Value& value : values)
    {
        if (!value.value.transition)
            continue;
        if (pause)
            g_pTransitionMgr->PauseTransition(value.value.transition);
        else
            g_pTransitionMgr->ResumeTransition(value.value.transition);
    }
}

SeReal32 SeNodeStateGroup::Get(SeUInt8 id) const
{
    for (const Value& value : values)
        if (value.id == id)
            return value.value.value;
    return 0.0f;
}

// The node's operations --------------------------------------------------------------------------

SeNodeStateGroup* FindStateGroup(const CSeHierarchyNode& node, SeStateGroupID group)
{
    for (SeNodeStateGroup* record = node.StateGroups(); record; record = record->next)
        if (record->groupId == group)
            return record;
    return nullptr;
}

bool CSeHierarchyNode::GetStateSyncType(SeStateGroupID group, SeStateSyncTypes& types) const
{
    const SeNodeStateGroup* registered = FindStateGroup(*this, group);
    if (!registered)
        return false;
    // Immediate: the change waits for nothing, whatever else is registered.
    constexpr SeUInt32 Immediate = 0;
    if (registered->syncType == Immediate)
    {
        types.RemoveAll();
        types.AddLast(Immediate);
        return true;
    }
    for (SeUInt32 type : types)
        if (type == registered->syncType)
            return false;
    types.AddLast(registered->syncType);
    return false;
}

bool CSeHierarchyNode::GetStateSyncTypesFromBuses(SeStateGroupID group, SeStateSyncTypes& types) const
{
    for (const CSeHierarchyNode* bus = this; bus; bus = bus->ParentBus())
        if (bus->GetStateSyncType(group, types))
            return true;
    return false;
}

bool CSeHierarchyNode::GetStateSyncTypesFromAncestors(
    SeStateGroupID group, SeStateSyncTypes& types, bool skipBuses) const
{
    bool busesAsked = skipBuses;
    for (const CSeHierarchyNode* node = this; node; node = node->Parent())
    {
        if (node->GetStateSyncType(group, types))
            return true;
        if (!busesAsked && node->ParentBus())
        {
            busesAsked = true;
            if (node->ParentBus()->GetStateSyncTypesFromBuses(group, types))
                return true;
        }
    }
    return false;
}

SeNodeStateGroup* CSeHierarchyNode::GetOrCreateStateGroup(SeStateGroupID group, bool applyNow)
{
    if (SeNodeStateGroup* record = FindStateGroup(*this, group))
        return record;
    auto* record = SeNew<SeNodeStateGroup>(g_DefaultPoolId, this, group);
    if (!record)
        return nullptr;
    if (!g_pStateGroupMgr || g_pStateGroupMgr->AddStateGroupMember(group, record) != SE_Success)
    {
        SeDelete(g_DefaultPoolId, record);
        return nullptr;
    }
    record->next = m_pStateGroups;
    m_pStateGroups = record;
    record->currentState = g_pStateGroupMgr->GetState(group);
    if (applyNow)
        ApplyCurrentStates();
    return record;
}

SERESULT CSeHierarchyNode::SetStateValues(SeNodeStateGroup& group, SeUniqueID setId, SeStateID state, bool applyNow)
{
    auto* set = static_cast<CSeStatePropertySet*>(g_pIndex->Table(SeIndexType_State).GetPtrAndAddRef(setId));
    if (SeNodeStateGroup::StateEntry* entry = group.FindEntry(state))
    {
        if (set && entry->set == set)
        {
            set->Release();
            return SE_Success;
        }
        if (entry->set)
            entry->set->Release();
        group.entries.Erase(static_cast<SeUInt32>(entry - group.entries.begin()));
    }
    if (!set)
        return SE_StateSetNotFound;
    if (!group.entries.AddLast(SeNodeStateGroup::StateEntry{state, set, setId}))
    {
        set->Release();
        return SE_InsufficientMemory;
    }
    if (applyNow)
        ApplyCurrentStates();
    return SE_Success;
}

void CSeHierarchyNode::ApplyCurrentStates()
{
    for (SeNodeStateGroup* record = m_pStateGroups; record; record = record->next)
    {
        const SeNodeStateGroup::StateEntry* entry = record->FindEntry(record->currentState);
        if (!entry || !entry->set)
        {
            record->StopTransitions();
            for (SeNodeStateGroup::Value& value : record->values)
                value.value.value = 0.0f;
            continue;
        }
        const SePropertyBundle& props = entry->set->Properties();
        for (SeUInt32 i = 0; i < props.Count(); ++i)
        {
            const SeUInt8 id = props.IdAt(i);
            SeReal32 target;
            props.GetFloat(id, target);
            SeStateValue* value = record->FindStateValue(id);
            if (value && value->transition && g_pTransitionMgr)
                g_pTransitionMgr->ChangeTransitionTarget(
                    value->transition, id, target, 0, SeCurveInterpolation_Linear, SeValueMeaning_Independent);
            else if (value)
                value->value = target;
            else if ((value = record->AddStateValue(id)) != nullptr)
                value->value = target;
        }
    }
    RequestParameterRecompute();
}

void CSeHierarchyNode::StopStateTransitions()
{
    for (SeNodeStateGroup* record = m_pStateGroups; record; record = record->next)
        record->StopTransitions();
}

void CSeHierarchyNode::PauseStateTransitions(bool pause)
{
    for (SeNodeStateGroup* record = m_pStateGroups; record; record = record->next)
        record->PauseTransitions(pause);
}

void CSeHierarchyNode::SetStatesEnabled(bool enabled)
{
    SetFlag(Flag_StatesEnabled, enabled);
    ApplyCurrentStates();
}

void CSeHierarchyNode::RemoveAllStateGroups(bool applyNow)
{
    const bool any = m_pStateGroups != nullptr;
    while (SeNodeStateGroup* record = m_pStateGroups)
    {
        m_pStateGroups = record->next;
        record->StopTransitions();
        if (g_pStateGroupMgr)
            g_pStateGroupMgr->RemoveStateGroupMember(record->groupId, record);
        SeDelete(g_DefaultPoolId, record);
    }
    if (applyNow && any)
        ApplyCurrentStates();
}

SeReal32 CSeHierarchyNode::StateValue(SeUInt8 id) const
{
    SeReal32 sum = 0.0f;
    for (const SeNodeStateGroup* record = m_pStateGroups; record; record = record->next)
        sum += record->Get(id);
    return sum;
}

void CSeHierarchyNode::AddStateValues(SeGatheredParams& params, SeUInt32 request) const
{
    if (!HasFlag(Flag_StatesEnabled))
        return;
    // One pass over each group's values: a property a group holds no value of adds nothing.
    for (const SeNodeStateGroup* record = m_pStateGroups; record; record = record->next)
    {
        for (const SeNodeStateGroup::Value& value : record->values)
        {
            switch (value.id)
            {
            case SeProp_Volume:
                if (request & SeGather_Volume)
                    params.volume += value.value.value;
                break;
            case SeProp_Pitch:
                if (request & SeGather_Pitch)
                    params.pitch += value.value.value;
                break;
            case SeProp_LowPass:
                if (request & SeGather_LowPass)
                    params.lowPass += value.value.value;
                break;
            case SeProp_BusVolume:
                if (request & SeGather_BusVolume)
                    params.busVolume += value.value.value;
                break;
            default:
                break;
            }
        }
    }
}
} // namespace SE
