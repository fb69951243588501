// The switch groups of the game-parameter manager: switches per game object, and switch groups
// that follow a game parameter through a curve of state ids.
#include "Sync/CSeRTPCMgr.h"

#include "Sync/CSeSwitchGroupUser.h"

#include <cstdint>

namespace SE
{
namespace
{
SeUInt32 SwitchKey(SeSwitchGroupID group, const CSeRegisteredObj* gameObj)
{
    return static_cast<SeUInt32>(group + reinterpret_cast<uintptr_t>(gameObj));
}
} // namespace

CSeRTPCMgr::SwitchMapping* CSeRTPCMgr::FindMapping(SeSwitchGroupID group) const
{
    return m_switchMappings.Find([&](const SwitchMapping& mapping) { return mapping.group == group; });
}

SERESULT CSeRTPCMgr::SetSwitchInternal(SeSwitchGroupID group, SeSwitchStateID state, CSeRegisteredObj* gameObj)
{
    const SeUInt32 key = SwitchKey(group, gameObj);
    auto sameSlot = [&](const SwitchValue& value) { return value.group == group && value.gameObj == gameObj; };
    SERESULT result = SE_Success;
    if (SwitchValue* value = m_switchValues.FindIf(key, sameSlot))
        value->state = state;
    else if (!m_switchValues.Insert(key, group, gameObj, state))
        result = SE_Fail;

    for (auto* item = m_switchSubscribers.First(); item; item = item->pNext)
    {
        if (item->value.group == group)
            item->value.subscriber->OnSwitchChanged(state, gameObj);
    }
    return result;
}

SeSwitchStateID CSeRTPCMgr::GetSwitch(SeSwitchGroupID group, const CSeRegisteredObj* gameObj) const
{
    if (const SwitchMapping* mapping = FindMapping(group))
        return mapping->curve.EvaluateInteger(GetValue(mapping->parameter, gameObj));

    auto& values = const_cast<CSeIdHashTable<SwitchValue>&>(m_switchValues);
    if (const SwitchValue* own = values.FindIf(SwitchKey(group, gameObj),
            [&](const SwitchValue& value) { return value.group == group && value.gameObj == gameObj; }))
        return own->state;
    if (gameObj)
    {
        if (const SwitchValue* global = values.FindIf(SwitchKey(group, nullptr),
                [&](const SwitchValue& value) { return value.group == group && value.gameObj == nullptr; }))
            return global->state;
    }
    return 0;
}

SERESULT CSeRTPCMgr::SubscribeSwitch(CSeSwitchGroupUser* subscriber, SeSwitchGroupID group)
{
    if (!subscriber)
        return SE_InvalidParameter;
    // One subscription per subscriber, wherever it was.
    UnsubscribeSwitch(subscriber);
    if (SwitchMapping* mapping = FindMapping(group))
        return mapping->subscribers.AddLast(subscriber) ? SE_Success : SE_Fail;
    return m_switchSubscribers.AddLast(subscriber, group) ? SE_Success : SE_Fail;
}

void CSeRTPCMgr::UnsubscribeSwitch(CSeSwitchGroupUser* subscriber)
{
    if (m_switchSubscribers.RemoveFirst(
            [&](const SwitchSubscription& listed) { return listed.subscriber == subscriber; }))
        return;
    for (auto* item = m_switchMappings.First(); item; item = item->pNext)
    {
        if (item->value.subscribers.RemoveFirst([&](CSeSwitchGroupUser* listed) { return listed == subscriber; }))
            return;
    }
}

SERESULT CSeRTPCMgr::AddSwitchRTPC(
    SeSwitchGroupID group, SeRtpcID parameter, const SeGraphPoint* points, SeUInt32 count)
{
    SwitchMapping* mapping = FindMapping(group);
    if (!mapping)
    {
        mapping = m_switchMappings.AddLast();
        if (!mapping)
            return SE_Fail;
        mapping->group = group;
    }
    mapping->parameter = parameter;
    const SERESULT result = mapping->curve.Set(points, count, SeCurveScaling_None);
    if (result != SE_Success)
    {
        // A mapping without points maps nothing: the group keeps its own switches.
        RemoveSwitchRTPC(group);
        return result == SE_InsufficientMemory ? SE_Fail : SE_Success;
    }
    // The group's subscribers follow the parameter from now on.
    for (;;)
    {
        SwitchSubscription* listed =
            m_switchSubscribers.Find([&](const SwitchSubscription& s) { return s.group == group; });
        if (!listed)
            break;
        CSeSwitchGroupUser* subscriber = listed->subscriber;
        if (!mapping->subscribers.AddLast(subscriber))
            return SE_Fail;
        m_switchSubscribers.RemoveFirst(
            [&](const SwitchSubscription& s) { return s.group == group && s.subscriber == subscriber; });
    }
    return SE_Success;
}

void CSeRTPCMgr::MoveMappingSubscribersBack(SwitchMapping& mapping)
{
    for (auto* item = mapping.subscribers.First(); item; item = item->pNext)
        m_switchSubscribers.AddLast(item->value, mapping.group);
    mapping.subscribers.RemoveAll();
}

void CSeRTPCMgr::RemoveSwitchRTPC(SeSwitchGroupID group)
{
    SwitchMapping* mapping = FindMapping(group);
    if (!mapping)
        return;
    MoveMappingSubscribersBack(*mapping);
    m_switchMappings.RemoveFirst([&](const SwitchMapping& listed) { return &listed == mapping; });
}

void CSeRTPCMgr::NotifySwitchMappings(
    SeRtpcID parameter, const SeRTPCValueSlot* oldSlot, SeReal32 value, CSeRegisteredObj* gameObj)
{
    for (auto* item = m_switchMappings.First(); item; item = item->pNext)
    {
        SwitchMapping& mapping = item->value;
        if (mapping.parameter != parameter)
            continue;
        const SeSwitchStateID state = mapping.curve.EvaluateInteger(value);
        // A move within one switch's range is no change.
        if (oldSlot && mapping.curve.EvaluateInteger(oldSlot->value) == state)
            continue;
        for (auto* subscriber = mapping.subscribers.First(); subscriber; subscriber = subscriber->pNext)
            subscriber->value->OnSwitchChanged(state, gameObj);
    }
}
} // namespace SE
