#include "Sync/CSeStateGroupMgr.h"

#include "Base/SoundEngineState.h"
#include "Memory/SeNew.h"
#include "Sync/CSeStateGroupMember.h"
#include "Sync/CSeStatePropertySet.h"
#include "Sync/CSeSwitchGroupUser.h"
#include "Sync/CSeTransitionMgr.h"
#include "Sync/CSeTriggerHandler.h"

namespace SE
{
namespace
{
constexpr SeUInt32 PreallocatedItems = 8;
// The state properties a state change moves: volume, LFE, pitch, low-pass, bus volume.
constexpr SeUInt32 StatePropertyCount = 5;

// Volumes move in dB, pitch and low-pass linearly.
bool IsDbProperty(SeUInt32 propertyId)
{
    return propertyId == 0 || propertyId == 1 || propertyId == 4;
}
} // namespace

SERESULT CSeStateGroupMgr::Init()
{
    if (!m_listeners.Init(PreallocatedItems) || !m_triggerHandlers.Init(PreallocatedItems))
        return SE_InsufficientMemory;
    return SE_Success;
}

void CSeStateGroupMgr::Term()
{
    RemoveStateGroups(false);
    m_groups.Term();
    m_listeners.Term();
    m_triggerHandlers.Term();
    CSeAutoLock<CSeLock> lock(m_preparedLock);
    FreePrepared(m_preparedStateGroups);
    FreePrepared(m_preparedSwitchGroups);
}

void CSeStateGroupMgr::FreeGroup(StateGroup* group)
{
    SeDelete(g_DefaultPoolId, group);
}

void CSeStateGroupMgr::FreePrepared(SePreparedGameSyncGroup*& list)
{
    while (list)
    {
        SePreparedGameSyncGroup* next = list->pNext;
        SeDelete(g_DefaultPoolId, list);
        list = next;
    }
}

// Groups -------------------------------------------------------------------------------------

CSeStateGroupMgr::StateGroup* CSeStateGroupMgr::FindGroup(SeStateGroupID group) const
{
    for (StateGroup* listed : m_groups)
    {
        if (listed->id == group)
            return listed;
    }
    return nullptr;
}

SERESULT CSeStateGroupMgr::AddStateGroup(SeStateGroupID group)
{
    if (FindGroup(group))
        return SE_Success;
    StateGroup* record = SeNew<StateGroup>(g_DefaultPoolId);
    if (!record)
        return SE_Fail;
    record->id = group;
    if (!m_groups.AddLast(record))
    {
        FreeGroup(record);
        return SE_Fail;
    }
    return SE_Success;
}

SERESULT CSeStateGroupMgr::SetStateGroupDefaultTransitionTime(SeStateGroupID group, SeUInt32 timeMs)
{
    StateGroup* record = FindGroup(group);
    if (!record)
        return SE_InvalidStateGroup;
    record->defaultTransitionMs = timeMs;
    return SE_Success;
}

SERESULT CSeStateGroupMgr::AddStateTransition(
    SeStateGroupID group, SeStateID from, SeStateID to, SeUInt32 timeMs, bool bothDirections)
{
    StateGroup* record = FindGroup(group);
    if (!record)
        return SE_InvalidStateGroup;
    auto set = [&](SeStateID a, SeStateID b)
    {
        for (StateTransitionTime& listed : record->transitions)
        {
            if (listed.from == a && listed.to == b)
            {
                listed.timeMs = timeMs;
                return true;
            }
        }
        return record->transitions.AddLast(StateTransitionTime{a, b, timeMs}) != nullptr;
    };
    if (!set(from, to) || (bothDirections && !set(to, from)))
        return SE_Fail;
    return SE_Success;
}

SERESULT CSeStateGroupMgr::AddStateGroupMember(SeStateGroupID group, CSeStateGroupMember* member)
{
    StateGroup* record = FindGroup(group);
    if (!record)
        return SE_InvalidStateGroup;
    member->m_pNextGroupMember = record->members;
    record->members = member;
    return SE_Success;
}

SERESULT CSeStateGroupMgr::RemoveStateGroupMember(SeStateGroupID group, CSeStateGroupMember* member)
{
    StateGroup* record = FindGroup(group);
    if (!record)
        return SE_InvalidStateGroup;
    for (CSeStateGroupMember** link = &record->members; *link; link = &(*link)->m_pNextGroupMember)
    {
        if (*link == member)
        {
            *link = member->m_pNextGroupMember;
            member->m_pNextGroupMember = nullptr;
            break;
        }
    }
    return SE_Success;
}

SeStateID CSeStateGroupMgr::GetState(SeStateGroupID group) const
{
    const StateGroup* record = FindGroup(group);
    return record ? record->currentState : 0;
}

void CSeStateGroupMgr::RemoveStateGroups(bool onlyWithoutMembers)
{
    for (SeUInt32 i = m_groups.Length(); i-- > 0;)
    {
        StateGroup* record = m_groups[i];
        if (onlyWithoutMembers && record->members)
            continue;
        FreeGroup(record);
        m_groups.Erase(i);
    }
}

// State changes ------------------------------------------------------------------------------

SeUInt32 CSeStateGroupMgr::TransitionTime(const StateGroup& group, SeStateID to) const
{
    for (const StateTransitionTime& listed : group.transitions)
    {
        if (listed.from == group.currentState && listed.to == to)
            return listed.timeMs;
    }
    return group.defaultTransitionMs;
}

void CSeStateGroupMgr::SetStateInternal(
    SeStateGroupID groupId, SeStateID state, bool skipTransition, bool skipNotification)
{
    StateGroup* group = FindGroup(groupId);
    if (!group)
        return;
    if (!skipNotification)
    {
        if (state != group->currentState)
        {
            for (auto* item = m_listeners.First(); item; item = item->pNext)
            {
                if (item->value.group == groupId)
                    item->value.listener->OnSwitchChanged(state, nullptr);
            }
        }
        // The music engine may hold the change until a sync point; it applies it later itself.
        if (g_pStateChangeHook && !skipTransition && g_pStateChangeHook(groupId, state))
            return;
    }

    const SeUInt32 timeMs = skipTransition ? 0 : TransitionTime(*group, state);
    for (CSeStateGroupMember* member = group->members; member; member = member->m_pNextGroupMember)
        ApplyState(*member, state, timeMs);
    group->currentState = state;
}

void CSeStateGroupMgr::ApplyState(CSeStateGroupMember& member, SeStateID state, SeUInt32 timeMs)
{
    member.SetCurrentState(state);
    const CSeStatePropertySet* set = member.StateSet(state);
    bool recompute = false;
    for (SeUInt32 property = 0; property < StatePropertyCount; ++property)
    {
        SeReal32 target = 0.0f;
        if (set)
            set->Properties().GetFloat(static_cast<SeUInt8>(property), target);

        SeStateValue* value = member.FindStateValue(property);
        if (value && value->transition && g_pTransitionMgr)
        {
            g_pTransitionMgr->ChangeTransitionTarget(value->transition, property, target, static_cast<SeTimeMs>(timeMs),
                SeCurveInterpolation_Linear, SeValueMeaning_Independent);
            continue;
        }
        const SeReal32 current = value ? value->value : 0.0f;
        if (current == target)
            continue;

        // Even a time of 0 goes through a transition: the value arrives at the next frame.
        const SeTransitionParameters parameters{&member, property, current, target, static_cast<SeTimeMs>(timeMs),
            SeCurveInterpolation_Linear, IsDbProperty(property), true};
        CSeValueTransition* transition =
            g_pTransitionMgr ? g_pTransitionMgr->AddTransition(parameters, true, SeTransitionArray_State) : nullptr;
        if (!transition)
        {
            if (!value)
                value = member.AddStateValue(property);
            if (value)
                value->value = target;
            recompute = true;
            continue;
        }
        if (!value)
        {
            value = member.AddStateValue(property);
            if (!value)
            {
                g_pTransitionMgr->RemoveTransitionUser(transition, &member);
                continue;
            }
        }
        value->transition = transition;
        if (!member.AddActivity())
        {
            g_pTransitionMgr->RemoveTransitionUser(transition, &member);
            member.TransUpdateValue(property, target, true);
        }
    }
    if (recompute)
        member.RequestParameterRecompute();
}

// Listeners and triggers ---------------------------------------------------------------------

SERESULT CSeStateGroupMgr::AddStateListener(CSeSwitchGroupUser* listener, SeStateGroupID group)
{
    if (!listener)
        return SE_InvalidParameter;
    return m_listeners.AddLast(listener, group) ? SE_Success : SE_Fail;
}

void CSeStateGroupMgr::RemoveStateListener(CSeSwitchGroupUser* listener)
{
    m_listeners.RemoveAll([&](const StateListener& listed) { return listed.listener == listener; });
}

SERESULT CSeStateGroupMgr::AddTriggerHandler(CSeTriggerHandler* handler, CSeRegisteredObj* gameObj)
{
    return m_triggerHandlers.AddLast(handler, gameObj) ? SE_Success : SE_Fail;
}

void CSeStateGroupMgr::RemoveTriggerHandler(CSeTriggerHandler* handler)
{
    m_triggerHandlers.RemoveAll([&](const TriggerHandler& listed) { return listed.handler == handler; });
}

void CSeStateGroupMgr::Trigger(SeTriggerID trigger, CSeRegisteredObj* gameObj)
{
    for (auto* item = m_triggerHandlers.First(); item;)
    {
        // A handler may remove itself while it is told.
        auto* next = item->pNext;
        if (!gameObj || item->value.gameObj == gameObj)
            item->value.handler->OnTrigger(trigger);
        item = next;
    }
}

// Prepared game syncs ------------------------------------------------------------------------

SePreparedGameSyncGroup* CSeStateGroupMgr::GetPreparedGameSyncGroup(SeUInt32 group, SeGroupType type)
{
    CSeAutoLock<CSeLock> lock(m_preparedLock);
    SePreparedGameSyncGroup*& list = type == SeGroupType_State ? m_preparedStateGroups : m_preparedSwitchGroups;
    for (SePreparedGameSyncGroup* record = list; record; record = record->pNext)
    {
        if (record->groupId == group)
            return record;
    }
    SePreparedGameSyncGroup* record = SeNew<SePreparedGameSyncGroup>(g_DefaultPoolId);
    if (!record)
        return nullptr;
    record->groupId = group;
    record->users = nullptr;
    record->pNext = list;
    list = record;
    return record;
}

SERESULT CSeStateGroupMgr::PrepareGameSync(SeGroupType type, SeUInt32 group, SeUInt32 id, bool prepare)
{
    SePreparedGameSyncGroup* record = GetPreparedGameSyncGroup(group, type);
    if (!record)
        return prepare ? SE_InsufficientMemory : SE_Success;
    {
        CSeAutoLock<CSeLock> lock(m_preparedLock);
        const SeUInt32 index = record->ids.IndexOf(id);
        const bool listed = index < record->ids.Length();
        if (prepare == listed)
            return SE_Success;
        if (prepare && !record->ids.AddLast(id))
            return SE_InsufficientMemory;
        if (!prepare)
            record->ids.EraseSwap(index);
    }

    // The users are told outside the lock: preparing media may take the engine's global lock,
    // which the audio thread holds while it asks for prepared values. Users are added and
    // removed on the bank thread only, as this is called.
    for (CSePreparedSwitchUser* user = record->users; user; user = user->m_pNextPreparedUser)
    {
        const SERESULT result = user->PrepareSwitchMedia(id, prepare);
        if (result == SE_Success || !prepare)
            continue;
        for (CSePreparedSwitchUser* told = record->users; told != user; told = told->m_pNextPreparedUser)
            told->PrepareSwitchMedia(id, false);
        CSeAutoLock<CSeLock> lock(m_preparedLock);
        const SeUInt32 index = record->ids.IndexOf(id);
        if (index < record->ids.Length())
            record->ids.EraseSwap(index);
        return result;
    }
    return SE_Success;
}
} // namespace SE
