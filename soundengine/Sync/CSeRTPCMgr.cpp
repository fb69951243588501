#include "Sync/CSeRTPCMgr.h"

#include "Memory/SeNew.h"
#include "Sync/CSeRTPCSubscriber.h"
#include "Sync/CSeTransitionMgr.h"
#include "Sync/CSeValueTransition.h"
#include "Sync/SeRTPCExceptionList.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace SE
{
namespace
{
constexpr SeUInt32 PreallocatedSwitchSubscribers = 16;

// Properties a node that follows global changes is told of even when it is not playing.
bool AlwaysToldProperty(SeUInt32 propertyId)
{
    return propertyId == 0 || propertyId == 4 || (propertyId >= 24 && propertyId <= 28);
}

// A node told of changes for every object.
bool PlainNode(const SeRTPCSubscription& subscription)
{
    return subscription.kind == SeRTPCKind_Node && !subscription.gameObj;
}

bool Before(const void* a, const void* b)
{
    return std::less<const void*>()(a, b);
}
} // namespace

SERESULT CSeRTPCMgr::Init()
{
    return m_switchSubscribers.Init(PreallocatedSwitchSubscribers) ? SE_Success : SE_InsufficientMemory;
}

void CSeRTPCMgr::Term()
{
    m_entries.ForEach(
        [&](Entry& entry)
        {
            while (entry.ramps)
                RemoveRamp(entry, entry.ramps);
        });
    m_entries.RemoveAll();
    m_subscriptions.RemoveAll();
    std::fill(std::begin(m_bySubscriber), std::end(m_bySubscriber), nullptr);
    m_switchValues.RemoveAll();
    m_switchMappings.Term();
    m_switchSubscribers.Term();
}

// Entries and slots --------------------------------------------------------------------------

CSeRTPCMgr::Entry* CSeRTPCMgr::FindEntry(SeRtpcID parameter) const
{
    return const_cast<CSeIdHashTable<Entry>&>(m_entries).Find(parameter);
}

CSeRTPCMgr::Entry* CSeRTPCMgr::FindOrCreateEntry(SeRtpcID parameter)
{
    if (Entry* entry = FindEntry(parameter))
        return entry;
    Entry* entry = m_entries.Insert(parameter);
    if (entry)
        entry->id = parameter;
    return entry;
}

SeUInt32 CSeRTPCMgr::SlotIndex(const Entry& entry, const CSeRegisteredObj* gameObj, bool& found)
{
    if (entry.slotIndex.Present())
    {
        const SeUInt32 at = entry.slotIndex.Find(entry.values.begin(), gameObj);
        if (at != SeRTPCSlotIndex::NotFound)
        {
            found = true;
            return at;
        }
    }
    const SeUInt32 index = SlotLowerBound(entry.values.begin(), entry.values.Length(), gameObj);
    found = index < entry.values.Length() && entry.values[index].gameObj == gameObj;
    return index;
}

const SeRTPCValueSlot* CSeRTPCMgr::FindSlot(const Entry& entry, const CSeRegisteredObj* gameObj)
{
    bool found = false;
    const SeUInt32 index = SlotIndex(entry, gameObj, found);
    return found ? &entry.values[index] : nullptr;
}

CSeRTPCMgr::Ramp* CSeRTPCMgr::FindRamp(const Entry& entry, const CSeRegisteredObj* gameObj)
{
    for (Ramp* ramp = entry.ramps; ramp; ramp = ramp->pNext)
    {
        if (ramp->gameObj == gameObj)
            return ramp;
    }
    return nullptr;
}

void CSeRTPCMgr::RemoveRamp(Entry& entry, Ramp* ramp)
{
    if (g_pTransitionMgr && ramp->transition)
        g_pTransitionMgr->RemoveTransitionUser(ramp->transition, ramp);
    for (Ramp** link = &entry.ramps; *link; link = &(*link)->pNext)
    {
        if (*link == ramp)
        {
            *link = ramp->pNext;
            break;
        }
    }
    SeDelete(g_DefaultPoolId, ramp);
}

void CSeRTPCMgr::EraseSlot(Entry& entry, SeUInt32 index)
{
    entry.values.Erase(index);
    entry.slotIndex.Erased(entry.values.begin(), entry.values.Length(), index);
}

SERESULT CSeRTPCMgr::StoreValueAt(
    Entry& entry, SeUInt32 index, bool found, CSeRegisteredObj* gameObj, SeReal32 value, bool remove)
{
    if (remove)
    {
        if (found)
            EraseSlot(entry, index);
        return SE_Success;
    }
    if (found)
    {
        entry.values[index].value = value;
        return SE_Success;
    }
    if (!entry.values.Insert(index, SeRTPCValueSlot{gameObj, value}))
        return SE_Fail;
    entry.slotIndex.Inserted(entry.values.begin(), entry.values.Length(), index);
    return SE_Success;
}

// Values ---------------------------------------------------------------------------------------

[[gnu::noinline]] SeReal32 CSeRTPCMgr::OffsetTarget(
    const Entry& entry, SeReal32 offset, const CSeRegisteredObj* gameObj)
{
    // An offset adds to where the value is going, not to where a ramp has reached.
    SeReal32 current = entry.defaultValue;
    if (const Ramp* ramp = FindRamp(entry, gameObj))
        current = ramp->transition->Target();
    else if (const SeRTPCValueSlot* own = FindSlot(entry, gameObj))
        current = own->value;
    else if (const SeRTPCValueSlot* global = FindSlot(entry, nullptr))
        current = global->value;
    return current + offset;
}

[[gnu::noinline]] SERESULT CSeRTPCMgr::SetAt(
    Entry& entry, SeUInt32 index, bool found, SeReal32 target, CSeRegisteredObj* gameObj)
{
    if (!found)
    {
        Notify(entry, nullptr, target, gameObj);
        return StoreValueAt(entry, index, false, gameObj, target, false);
    }
    // As in SetValue, the old slot goes to the switch mappings as a copy.
    const SeRTPCValueSlot old = entry.values[index];
    Notify(entry, &old, target, gameObj);
    entry.values[index].value = target;
    return SE_Success;
}

SERESULT CSeRTPCMgr::SetRTPCInternal(
    SeRtpcID parameter, SeReal32 value, CSeRegisteredObj* gameObj, const TransParams& trans, SeValueMeaning meaning)
{
    Entry* entry = FindOrCreateEntry(parameter);
    if (!entry)
        return SE_Fail;
    const SeReal32 target = meaning == SeValueMeaning_Offset ? OffsetTarget(*entry, value, gameObj) : value;
    if (trans.transitionTime > 0 || entry->ramps)
        return SetValue(*entry, target, gameObj, trans, false);

    // The usual change, at once with no ramp running: SetValue's last steps, without its frame.
    // The search is inlined here: a call would hand the found flag back through memory. What is
    // seldom done goes out of line, so that the walk of the nodes keeps its values in registers.
    SeUInt32 index =
        entry->slotIndex.Present() ? entry->slotIndex.Find(entry->values.begin(), gameObj) : SeRTPCSlotIndex::NotFound;
    if (index == SeRTPCSlotIndex::NotFound)
    {
        const SeUInt32 count = entry->values.Length();
        index = SlotLowerBound(entry->values.begin(), count, gameObj);
        if (index == count || entry->values[index].gameObj != gameObj)
            return SetAt(*entry, index, false, target, gameObj);
    }
    SeRTPCValueSlot& slot = entry->values[index];
    if (slot.value == target)
        return SE_Success;
    if (!gameObj || (entry->repeatedListings | entry->otherListings) != 0 || !m_switchMappings.IsEmpty()) [[unlikely]]
        return SetAt(*entry, index, true, target, gameObj);
    // Notify's plain walk, here so that the usual change makes one call before the nodes'.
    TellPlainNodes(*entry, target, gameObj, nullptr);
    slot.value = target;
    return SE_Success;
}

void CSeRTPCMgr::ResetRTPCInternal(SeRtpcID parameter, CSeRegisteredObj* gameObj, const TransParams& trans)
{
    Entry* entry = FindEntry(parameter);
    if (!entry)
        return;
    SeReal32 target = entry->defaultValue;
    if (gameObj)
    {
        if (!FindSlot(*entry, gameObj))
            return;
        if (const SeRTPCValueSlot* global = FindSlot(*entry, nullptr))
            target = global->value;
    }
    else if (!FindSlot(*entry, nullptr))
    {
        return;
    }
    SetValue(*entry, target, gameObj, trans, true);
}

SERESULT CSeRTPCMgr::SetValue(
    Entry& entry, SeReal32 target, CSeRegisteredObj* gameObj, const TransParams& trans, bool remove)
{
    // A copy: storing may move the slots. The slot's place holds until the value is stored:
    // nothing told in between may change the values.
    bool found = false;
    const SeUInt32 index = SlotIndex(entry, gameObj, found);
    const SeRTPCValueSlot* slot = found ? &entry.values[index] : nullptr;
    SeRTPCValueSlot old{};
    if (slot)
        old = *slot;
    const SeRTPCValueSlot* oldSlot = slot ? &old : nullptr;
    const bool changed = !slot || old.value != target;

    if (trans.transitionTime > 0 && changed)
    {
        SeReal32 start = entry.defaultValue;
        if (slot)
            start = old.value;
        else if (const SeRTPCValueSlot* global = FindSlot(entry, nullptr))
            start = global->value;

        Ramp* ramp = FindRamp(entry, gameObj);
        if (ramp && start != target)
        {
            g_pTransitionMgr->ChangeTransitionTarget(ramp->transition, SeTransitionKind_GameParameter, target,
                trans.transitionTime, trans.curve, SeValueMeaning_Independent);
            ramp->removeAtEnd = remove;
            return SE_Success;
        }
        if (!ramp && start != target && g_pTransitionMgr)
        {
            ramp = SeNew<Ramp>(g_DefaultPoolId);
            if (ramp)
            {
                ramp->manager = this;
                ramp->entry = &entry;
                ramp->gameObj = gameObj;
                ramp->removeAtEnd = remove;
                const SeTransitionParameters parameters{ramp, SeTransitionKind_GameParameter, start, target,
                    trans.transitionTime, trans.curve, false, false};
                ramp->transition = g_pTransitionMgr->AddTransition(parameters, true, SeTransitionArray_Fade);
                if (ramp->transition)
                {
                    ramp->pNext = entry.ramps;
                    entry.ramps = ramp;
                    return SE_Success;
                }
                SeDelete(g_DefaultPoolId, ramp);
            }
            // No ramp could be made: the change applies at once.
        }
    }

    if (Ramp* ramp = FindRamp(entry, gameObj))
        RemoveRamp(entry, ramp);
    if (!changed && !remove)
        return SE_Success;
    Notify(entry, oldSlot, target, gameObj);
    return StoreValueAt(entry, index, found, gameObj, target, remove);
}

void CSeRTPCMgr::Ramp::TransUpdateValue(SeUInt32, SeReal32 value, bool done)
{
    // As in SetValue: the slot's place holds across the notification.
    bool found = false;
    const SeUInt32 index = SlotIndex(*entry, gameObj, found);
    SeRTPCValueSlot old{};
    if (found)
        old = entry->values[index];
    manager->Notify(*entry, found ? &old : nullptr, value, gameObj);
    StoreValueAt(*entry, index, found, gameObj, value, done && removeAtEnd);
    if (!done)
        return;
    // The transition ends with this call and is freed by its manager.
    transition = nullptr;
    manager->RemoveRamp(*entry, this);
}

bool CSeRTPCMgr::GetRTPCValue(
    SeRtpcID parameter, const CSeRegisteredObj* gameObj, SeReal32& value, bool& objectSpecific) const
{
    objectSpecific = false;
    value = 0.0f;
    const Entry* entry = FindEntry(parameter);
    if (!entry)
        return false;
    if (gameObj)
    {
        if (const SeRTPCValueSlot* own = FindSlot(*entry, gameObj))
        {
            value = own->value;
            objectSpecific = true;
            return true;
        }
    }
    if (const SeRTPCValueSlot* global = FindSlot(*entry, nullptr))
    {
        value = global->value;
        return true;
    }
    value = entry->defaultValue;
    return false;
}

SeReal32 CSeRTPCMgr::GetValue(SeRtpcID parameter, const CSeRegisteredObj* gameObj) const
{
    SeReal32 value = 0.0f;
    bool objectSpecific = false;
    GetRTPCValue(parameter, gameObj, value, objectSpecific);
    return value;
}

SeReal32 CSeRTPCMgr::GetDefaultValue(SeRtpcID parameter, bool* known) const
{
    const Entry* entry = FindEntry(parameter);
    if (known)
        *known = entry != nullptr;
    return entry ? entry->defaultValue : 0.0f;
}

SERESULT CSeRTPCMgr::SetDefaultValue(SeRtpcID parameter, SeReal32 value)
{
    Entry* entry = FindOrCreateEntry(parameter);
    if (!entry)
        return SE_Fail;
    entry->defaultValue = value;
    return SE_Success;
}

// Notification -------------------------------------------------------------------------------

SeReal32 CSeRTPCMgr::SumCurves(const SeRTPCSubscription& subscription, SeRtpcID parameter, SeReal32 value)
{
    // Most subscriptions follow one curve.
    if (subscription.curves.Length() == 1)
    {
        const SeRTPCSubscription::Curve& curve = subscription.curves[0];
        return curve.parameterId == parameter ? curve.curve.Evaluate(value) : 0.0f;
    }
    SeReal32 sum = 0.0f;
    for (const SeRTPCSubscription::Curve& curve : subscription.curves)
    {
        if (curve.parameterId == parameter)
            sum += curve.curve.Evaluate(value);
    }
    return sum;
}

inline void CSeRTPCMgr::TellPlainNodes(
    const Entry& entry, SeReal32 value, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    // Held in locals: no one told may subscribe or unsubscribe, and the calls would otherwise
    // make every step read the list again.
    SeRTPCSubscription* const* const end = entry.subscriptions.end();
    for (SeRTPCSubscription* const* next = entry.subscriptions.begin(); next != end; ++next)
    {
        SeRTPCSubscription& subscription = **next;
        CSeRTPCSubscriber* subscriber = subscription.subscriber;
        if (!subscriber->IsRTPCActive())
            continue;
        // Listed once here, a subscription with a single curve has it on this parameter.
        const SeReal32 converted = subscription.curves.Length() == 1 ? subscription.curves[0].curve.Evaluate(value)
                                                                     : SumCurves(subscription, entry.id, value);
        subscriber->RTPCValueChanged(subscription, subscription.propertyId, converted, gameObj, exceptions);
    }
}

void CSeRTPCMgr::Notify(Entry& entry, const SeRTPCValueSlot* oldSlot, SeReal32 value, CSeRegisteredObj* gameObj)
{
    // The objects with their own value: every slot after the global one.
    const SeRTPCValueSlot* own = entry.values.begin();
    SeUInt32 ownCount = entry.values.Length();
    if (ownCount != 0 && own->gameObj == nullptr)
    {
        ++own;
        --ownCount;
    }
    const SeRTPCExceptionList exceptions(own, ownCount);
    const SeRTPCExceptionList* const nodeExceptions = gameObj ? nullptr : &exceptions;

    if ((entry.repeatedListings | entry.otherListings) == 0) [[likely]]
    {
        TellPlainNodes(entry, value, gameObj, nodeExceptions);
        if (!m_switchMappings.IsEmpty())
            NotifySwitchMappings(entry.id, oldSlot, value, gameObj);
        return;
    }
    SeRTPCSubscription* const* const end = entry.subscriptions.end();
    const SeRtpcID parameter = entry.id;
    const auto tellNode = [&](SeRTPCSubscription& subscription)
    {
        CSeRTPCSubscriber* subscriber = subscription.subscriber;
        if (subscriber->IsRTPCActive())
            subscriber->RTPCValueChanged(subscription, subscription.propertyId,
                SumCurves(subscription, parameter, value), gameObj, nodeExceptions);
    };
    const SeRTPCSubscription* previous = nullptr;
    for (SeRTPCSubscription* const* next = entry.subscriptions.begin(); next != end; ++next)
    {
        SeRTPCSubscription* subscription = *next;
        // Listed once per curve on this parameter, handled once.
        if (subscription == previous)
            continue;
        previous = subscription;
        if (gameObj && subscription->gameObj && subscription->gameObj != gameObj)
            continue;
        // Nodes, most subscribers, are told here; the other kinds out of line.
        if (subscription->kind != SeRTPCKind_Node) [[unlikely]]
        {
            NotifyOther(entry, *subscription, value, gameObj, exceptions);
            continue;
        }
        tellNode(*subscription);
    }
    if (!m_switchMappings.IsEmpty())
        NotifySwitchMappings(entry.id, oldSlot, value, gameObj);
}

void CSeRTPCMgr::NotifyOther(const Entry& entry, SeRTPCSubscription& subscription, SeReal32 value,
    CSeRegisteredObj* gameObj, const SeRTPCExceptionList& exceptions)
{
    const SeRTPCExceptionList* globalExceptions = gameObj ? nullptr : &exceptions;
    CSeRTPCSubscriber* subscriber = subscription.subscriber;
    const SeUInt32 property = subscription.propertyId;
    switch (subscription.kind)
    {
    case SeRTPCKind_PluginParam:
    case SeRTPCKind_PlaybackInstance:
    {
        // A change for one object reaches only that object's subscription; a global one
        // skips subscriptions of objects that keep their own value.
        if (gameObj ? subscription.gameObj != gameObj
                    : (subscription.gameObj && exceptions.Contains(subscription.gameObj)))
            return;
        SeReal32 converted = 0.0f;
        if (subscription.kind == SeRTPCKind_PlaybackInstance)
        {
            converted = SumCurves(subscription, entry.id, value);
        }
        else
        {
            for (const SeRTPCSubscription::Curve& curve : subscription.curves)
            {
                if (curve.parameterId == entry.id)
                {
                    converted = curve.curve.Evaluate(value);
                    break;
                }
            }
        }
        subscriber->SetRTPCParam(property, &converted, sizeof(converted));
        return;
    }
    case SeRTPCKind_Node: // told in Notify's loop
        return;
    case SeRTPCKind_NodeGlobal:
        if (gameObj || !(subscriber->IsRTPCActive() || AlwaysToldProperty(property)))
            return;
        subscriber->RTPCValueChanged(
            subscription, property, SumCurves(subscription, entry.id, value), nullptr, nullptr);
        return;
    case SeRTPCKind_BlendLayer:
        if (!subscriber->IsRTPCActive())
            return;
        if (property == SE_RTPC_CROSSFADE_PROPERTY)
            subscriber->SetCrossfade(value, gameObj);
        else
            subscriber->RTPCValueChanged(
                subscription, property, SumCurves(subscription, entry.id, value), gameObj, globalExceptions);
        return;
    }
}

// Subscriptions ------------------------------------------------------------------------------

SeUInt32 CSeRTPCMgr::SubscriptionKey(const CSeRTPCSubscriber* subscriber, SeUInt32 propertyId)
{
    return static_cast<SeUInt32>(reinterpret_cast<uintptr_t>(subscriber) + propertyId);
}

SeUInt32 CSeRTPCMgr::SubscriberBucket(const CSeRTPCSubscriber* subscriber)
{
    // Subscribers are at least 8-byte aligned: the low bits alone would leave buckets unused.
    return static_cast<SeUInt32>((reinterpret_cast<uintptr_t>(subscriber) >> 3) % SubscriberBuckets);
}

void CSeRTPCMgr::LinkToSubscriber(SeRTPCSubscription& subscription)
{
    SeRTPCSubscription*& head = m_bySubscriber[SubscriberBucket(subscription.subscriber)];
    subscription.nextOfSubscriber = head;
    head = &subscription;
}

void CSeRTPCMgr::UnlinkFromSubscriber(const SeRTPCSubscription& subscription)
{
    for (SeRTPCSubscription** link = &m_bySubscriber[SubscriberBucket(subscription.subscriber)]; *link;
         link = &(*link)->nextOfSubscriber)
    {
        if (*link == &subscription)
        {
            *link = subscription.nextOfSubscriber;
            return;
        }
    }
}

void CSeRTPCMgr::RemoveSubscription(SeRTPCSubscription& subscription)
{
    DetachSubscription(subscription);
    UnlinkFromSubscriber(subscription);
    m_subscriptions.RemoveIf(SubscriptionKey(subscription.subscriber, subscription.propertyId),
        [&](const SeRTPCSubscription& listed) { return &listed == &subscription; });
}

const SeRTPCSubscription* CSeRTPCMgr::FindSubscription(const CSeRTPCSubscriber* subscriber, SeUInt32 propertyId) const
{
    return const_cast<CSeIdHashTable<SeRTPCSubscription>&>(m_subscriptions)
        .FindIf(SubscriptionKey(subscriber, propertyId),
            [&](const SeRTPCSubscription& listed)
            { return listed.subscriber == subscriber && listed.propertyId == propertyId; });
}

bool CSeRTPCMgr::AddListing(Entry& entry, SeRTPCSubscription* subscription)
{
    // After the subscription's own listings, if any.
    SeUInt32 at = 0;
    while (at < entry.subscriptions.Length() && !Before(subscription, entry.subscriptions[at]))
        ++at;
    if (!entry.subscriptions.Insert(at, subscription))
        return false;
    if (at > 0 && entry.subscriptions[at - 1] == subscription)
        ++entry.repeatedListings;
    if (!PlainNode(*subscription))
        ++entry.otherListings;
    return true;
}

void CSeRTPCMgr::RemoveListing(Entry& entry, const SeRTPCSubscription* subscription)
{
    // The first of the subscription's listings goes; one after it was a repeat.
    const SeUInt32 index = entry.subscriptions.IndexOf(const_cast<SeRTPCSubscription*>(subscription));
    if (index >= entry.subscriptions.Length())
        return;
    entry.subscriptions.Erase(index);
    if (index < entry.subscriptions.Length() && entry.subscriptions[index] == subscription)
        --entry.repeatedListings;
    if (!PlainNode(*subscription))
        --entry.otherListings;
}

void CSeRTPCMgr::DetachCurve(SeRTPCSubscription& subscription, SeRtpcID parameter)
{
    Entry* entry = FindEntry(parameter);
    if (!entry)
        return;
    RemoveListing(*entry, &subscription);
}

void CSeRTPCMgr::DetachSubscription(SeRTPCSubscription& subscription)
{
    for (const SeRTPCSubscription::Curve& curve : subscription.curves)
        DetachCurve(subscription, curve.parameterId);
}

SERESULT CSeRTPCMgr::SubscribeRTPC(CSeRTPCSubscriber* subscriber, SeRtpcID parameter, SeUInt32 propertyId,
    SeUInt32 curveId, SeUInt32 scaling, const SeGraphPoint* points, SeUInt32 count, CSeRegisteredObj* gameObj,
    SeRTPCSubscriberKind kind)
{
    if (!subscriber)
        return SE_InvalidParameter;
    const SeUInt32 key = SubscriptionKey(subscriber, propertyId);
    auto* subscription = const_cast<SeRTPCSubscription*>(FindSubscription(subscriber, propertyId));
    if (subscription)
    {
        for (SeUInt32 i = 0; i < subscription->curves.Length(); ++i)
        {
            if (subscription->curves[i].curveId == curveId)
            {
                const SeRtpcID replaced = subscription->curves[i].parameterId;
                subscription->curves.Erase(i);
                DetachCurve(*subscription, replaced);
                break;
            }
        }
    }
    else
    {
        subscription = m_subscriptions.Insert(key);
        if (!subscription)
            return SE_InsufficientMemory;
        subscription->subscriber = subscriber;
        subscription->propertyId = propertyId;
        subscription->gameObj = gameObj;
        subscription->kind = kind;
        LinkToSubscriber(*subscription);
    }

    const bool withPoints = points && count != 0;
    const bool crossfade = kind == SeRTPCKind_BlendLayer && propertyId == SE_RTPC_CROSSFADE_PROPERTY;
    SERESULT result = SE_InvalidParameter;
    if (withPoints || crossfade)
    {
        result = SE_InsufficientMemory;
        Entry* entry = FindOrCreateEntry(parameter);
        SeRTPCSubscription::Curve* curve = entry
            ? subscription->curves.AddLast(SeRTPCSubscription::Curve{curveId, parameter, CSeGraphCurve{}})
            : nullptr;
        if (curve)
        {
            result = withPoints ? curve->curve.Set(points, count, scaling) : SE_Success;
            if (result == SE_Success)
            {
                if (!AddListing(*entry, subscription))
                    result = SE_InsufficientMemory;
            }
            if (result != SE_Success)
                subscription->curves.Erase(subscription->curves.Length() - 1);
        }
    }

    if (result != SE_Success)
    {
        if (subscription->curves.IsEmpty())
            RemoveSubscription(*subscription);
        return result;
    }
    PushCurrentValues(subscriber);
    return SE_Success;
}

SERESULT CSeRTPCMgr::SubscribeCrossfadeRTPC(CSeRTPCSubscriber* subscriber, SeRtpcID parameter)
{
    return SubscribeRTPC(
        subscriber, parameter, SE_RTPC_CROSSFADE_PROPERTY, 0, 0, nullptr, 0, nullptr, SeRTPCKind_BlendLayer);
}

void CSeRTPCMgr::PushCurrentValues(CSeRTPCSubscriber* subscriber)
{
    bool recompute = false;
    for (const SeRTPCSubscription* subscription = m_bySubscriber[SubscriberBucket(subscriber)]; subscription;
         subscription = subscription->nextOfSubscriber)
    {
        if (subscription->subscriber != subscriber)
            continue;
        if (subscription->kind == SeRTPCKind_PluginParam || subscription->kind == SeRTPCKind_PlaybackInstance)
        {
            const SeReal32 value = GetCurveSetValue(*subscription, subscription->gameObj, 0);
            subscriber->SetRTPCParam(subscription->propertyId, &value, sizeof(value));
        }
        else
        {
            recompute = true;
        }
    }
    if (recompute)
        subscriber->RecomputeRTPCParams();
}

void CSeRTPCMgr::UnsubscribeRTPC(CSeRTPCSubscriber* subscriber, SeUInt32 propertyId)
{
    auto* subscription = const_cast<SeRTPCSubscription*>(FindSubscription(subscriber, propertyId));
    if (subscription)
        RemoveSubscription(*subscription);
}

void CSeRTPCMgr::UnsubscribeCrossfadeRTPC(CSeRTPCSubscriber* subscriber)
{
    UnsubscribeRTPC(subscriber, SE_RTPC_CROSSFADE_PROPERTY);
}

void CSeRTPCMgr::UnsubscribeAllRTPC(CSeRTPCSubscriber* subscriber)
{
    // The subscriber's own chain in the index; each subscription then leaves its short bucket of
    // the table.
    SeRTPCSubscription** link = &m_bySubscriber[SubscriberBucket(subscriber)];
    while (SeRTPCSubscription* subscription = *link)
    {
        if (subscription->subscriber != subscriber)
        {
            link = &subscription->nextOfSubscriber;
            continue;
        }
        *link = subscription->nextOfSubscriber;
        DetachSubscription(*subscription);
        m_subscriptions.RemoveIf(SubscriptionKey(subscriber, subscription->propertyId),
            [&](const SeRTPCSubscription& listed) { return &listed == subscription; });
    }
}

void CSeRTPCMgr::RemoveRTPCCurve(
    CSeRTPCSubscriber* subscriber, SeUInt32 propertyId, SeUInt32 curveId, bool* curvesRemain)
{
    auto* subscription = const_cast<SeRTPCSubscription*>(FindSubscription(subscriber, propertyId));
    bool remain = false;
    if (subscription)
    {
        for (SeUInt32 i = 0; i < subscription->curves.Length(); ++i)
        {
            if (subscription->curves[i].curveId == curveId)
            {
                const SeRtpcID parameter = subscription->curves[i].parameterId;
                subscription->curves.Erase(i);
                DetachCurve(*subscription, parameter);
                break;
            }
        }
        remain = !subscription->curves.IsEmpty();
        if (!remain)
            UnsubscribeRTPC(subscriber, propertyId);
    }
    if (curvesRemain)
        *curvesRemain = remain;
}

SeReal32 CSeRTPCMgr::GetCurveSetValue(
    const SeRTPCSubscription& subscription, const CSeRegisteredObj* gameObj, SeRtpcID parameter) const
{
    SeReal32 sum = 0.0f;
    for (const SeRTPCSubscription::Curve& curve : subscription.curves)
    {
        if (parameter == 0 || curve.parameterId == parameter)
            sum += curve.curve.Evaluate(GetValue(curve.parameterId, gameObj));
    }
    return sum;
}

SeUInt32 CSeRTPCMgr::SubscriptionCount(SeRTPCSubscriberKind kind) const
{
    SeUInt32 count = 0;
    m_subscriptions.ForEach(
        [&](const SeRTPCSubscription& subscription) { count += subscription.kind == kind ? 1 : 0; });
    return count;
}

SeReal32 CSeRTPCMgr::GetRTPCConvertedValue(
    CSeRTPCSubscriber* subscriber, SeUInt32 propertyId, const CSeRegisteredObj* gameObj) const
{
    const SeRTPCSubscription* subscription = FindSubscription(subscriber, propertyId);
    return subscription ? GetCurveSetValue(*subscription, gameObj, 0) : 0.0f;
}

SeReal32 CSeRTPCMgr::GetRTPCConvertedValue(
    CSeRTPCSubscriber* subscriber, SeUInt32 propertyId, const CSeRegisteredObj* gameObj, SeRTPCValueMemo& values) const
{
    const SeRTPCSubscription* subscription = FindSubscription(subscriber, propertyId);
    if (!subscription)
        return 0.0f;
    SeReal32 sum = 0.0f;
    for (const SeRTPCSubscription::Curve& curve : subscription->curves)
    {
        SeReal32 value;
        if (!values.Find(curve.parameterId, gameObj, value))
        {
            value = GetValue(curve.parameterId, gameObj);
            values.Keep(curve.parameterId, gameObj, value);
        }
        sum += curve.curve.Evaluate(value);
    }
    return sum;
}

void CSeRTPCMgr::RemoveGameObject(CSeRegisteredObj* gameObj)
{
    if (!gameObj)
        return;
    m_subscriptions.ForEach(
        [&](SeRTPCSubscription& subscription)
        {
            if (subscription.gameObj == gameObj)
            {
                DetachSubscription(subscription);
                UnlinkFromSubscriber(subscription);
            }
        });
    m_subscriptions.RemoveAllIf(
        [&](const SeRTPCSubscription& subscription) { return subscription.gameObj == gameObj; });
    m_switchValues.RemoveAllIf([&](const SwitchValue& value) { return value.gameObj == gameObj; });
    m_entries.ForEach(
        [&](Entry& entry)
        {
            if (Ramp* ramp = FindRamp(entry, gameObj))
                RemoveRamp(entry, ramp);
            bool found = false;
            const SeUInt32 index = SlotIndex(entry, gameObj, found);
            if (found)
                EraseSlot(entry, index);
        });
}
} // namespace SE
