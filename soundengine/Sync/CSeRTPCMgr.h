#pragma once

#include "Base/CSeArray.h"
#include "Base/CSeGraphCurve.h"
#include "Base/CSeIdHashTable.h"
#include "Base/CSePooledList.h"
#include "Base/SeGraphPoint.h"
#include "Base/SeTypes.h"
#include "Sync/CSeTransitionUser.h"
#include "Sync/SeRTPCSubscription.h"
#include "Sync/SeRTPCSlotIndex.h"
#include "Sync/SeRTPCValueMemo.h"
#include "Sync/SeRTPCValueSlot.h"
#include "Sync/SeValueMeaning.h"
#include "Sync/TransParams.h"

namespace SE
{
class CSeRegisteredObj;
class CSeRTPCSubscriber;
class CSeSwitchGroupUser;
class CSeValueTransition;
class SeRTPCExceptionList;

// The game parameters, globally and per game object, the curves through which sound objects
// follow them, and the switch groups (set per game object, or following a game parameter).
// A change reaches every subscriber at once, or ramps along a transition. Used on the audio
// thread, and by the bank thread for the initialisation bank under the engine's global lock.
class CSeRTPCMgr
{
public:
    CSeRTPCMgr() = default;
    ~CSeRTPCMgr() { Term(); }
    CSeRTPCMgr(const CSeRTPCMgr&) = delete;
    CSeRTPCMgr& operator=(const CSeRTPCMgr&) = delete;

    // SE_InsufficientMemory when the switch subscribers' items cannot be allocated.
    SERESULT Init();
    void Term();

    // Game parameters. A null object is the global value. SE_Success, or SE_Fail when memory runs
    // out.
    SERESULT SetRTPCInternal(SeRtpcID parameter, SeReal32 value, CSeRegisteredObj* gameObj, const TransParams& trans,
        SeValueMeaning meaning = SeValueMeaning_Independent);
    // Back to the global value (an object) or the default (global), after the transition.
    void ResetRTPCInternal(SeRtpcID parameter, CSeRegisteredObj* gameObj, const TransParams& trans);
    // The object's own value, else the global value: false when neither exists.
    bool GetRTPCValue(SeRtpcID parameter, const CSeRegisteredObj* gameObj, SeReal32& value, bool& objectSpecific) const;
    // The value in force for the object: its own, the global, the default, else 0.
    SeReal32 GetValue(SeRtpcID parameter, const CSeRegisteredObj* gameObj) const;
    SeReal32 GetDefaultValue(SeRtpcID parameter, bool* known = nullptr) const;
    // Makes the parameter's entry when needed; SE_Fail when memory runs out.
    SERESULT SetDefaultValue(SeRtpcID parameter, SeReal32 value);

    // Subscriptions. SE_InvalidParameter for a null subscriber, or without points unless it is a
    // crossfade.
    SERESULT SubscribeRTPC(CSeRTPCSubscriber* subscriber, SeRtpcID parameter, SeUInt32 propertyId, SeUInt32 curveId,
        SeUInt32 scaling, const SeGraphPoint* points, SeUInt32 count, CSeRegisteredObj* gameObj,
        SeRTPCSubscriberKind kind);
    SERESULT SubscribeCrossfadeRTPC(CSeRTPCSubscriber* subscriber, SeRtpcID parameter);
    void UnsubscribeRTPC(CSeRTPCSubscriber* subscriber, SeUInt32 propertyId);
    void UnsubscribeCrossfadeRTPC(CSeRTPCSubscriber* subscriber);
    void UnsubscribeAllRTPC(CSeRTPCSubscriber* subscriber);
    // Removes one curve; a subscription left without curves goes too.
    void RemoveRTPCCurve(
        CSeRTPCSubscriber* subscriber, SeUInt32 propertyId, SeUInt32 curveId, bool* curvesRemain = nullptr);
    // Sum of the subscription's curves, each at its parameter's value for the object.
    SeReal32 GetRTPCConvertedValue(
        CSeRTPCSubscriber* subscriber, SeUInt32 propertyId, const CSeRegisteredObj* gameObj) const;
    // The same, each parameter's value taken from values, or read and kept there.
    SeReal32 GetRTPCConvertedValue(CSeRTPCSubscriber* subscriber, SeUInt32 propertyId, const CSeRegisteredObj* gameObj,
        SeRTPCValueMemo& values) const;
    // The same over the curves of one parameter (0: all).
    SeReal32 GetCurveSetValue(
        const SeRTPCSubscription& subscription, const CSeRegisteredObj* gameObj, SeRtpcID parameter) const;
    const SeRTPCSubscription* FindSubscription(const CSeRTPCSubscriber* subscriber, SeUInt32 propertyId) const;
    // Subscriptions of that kind, whoever holds them.
    SeUInt32 SubscriptionCount(SeRTPCSubscriberKind kind) const;

    // Forgets an object that is going away: its subscriptions, switches, values and ramps.
    void RemoveGameObject(CSeRegisteredObj* gameObj);

    // Switches. A null object is the global switch. SE_Fail when memory runs out (subscribers are
    // told all the same).
    SERESULT SetSwitchInternal(SeSwitchGroupID group, SeSwitchStateID state, CSeRegisteredObj* gameObj);
    // A mapped group follows its parameter; else the object's switch, the global switch, or 0.
    SeSwitchStateID GetSwitch(SeSwitchGroupID group, const CSeRegisteredObj* gameObj) const;
    // SE_InvalidParameter for a null subscriber, SE_Fail when no item can be had.
    SERESULT SubscribeSwitch(CSeSwitchGroupUser* subscriber, SeSwitchGroupID group);
    void UnsubscribeSwitch(CSeSwitchGroupUser* subscriber);
    // A switch group that follows a game parameter through a curve of state ids.
    SERESULT AddSwitchRTPC(SeSwitchGroupID group, SeRtpcID parameter, const SeGraphPoint* points, SeUInt32 count);
    void RemoveSwitchRTPC(SeSwitchGroupID group);

private:
    struct Entry;

    // A parameter of one object (or global) on its way to a target.
    class Ramp final : public CSeTransitionUser
    {
    public:
        void TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done) override;

        Ramp* pNext;
        CSeValueTransition* transition;
        CSeRTPCMgr* manager;
        Entry* entry;
        CSeRegisteredObj* gameObj;
        bool removeAtEnd;
    };

    struct Entry
    {
        SeRtpcID id = 0;
        SeReal32 defaultValue = 0.0f;
        // Sorted by object; null (global) first.
        CSeArray<SeRTPCValueSlot, 4> values;
        // The places of the values by object, once there are many.
        SeRTPCSlotIndex slotIndex;
        // Sorted by address; a subscription is listed once per curve it has on this parameter.
        CSeArray<SeRTPCSubscription*, 4> subscriptions;
        // Listings that repeat the one before them, and listings of anything but a node for every
        // object: while both are 0, Notify tells each listing without looking further.
        SeUInt32 repeatedListings = 0;
        SeUInt32 otherListings = 0;
        Ramp* ramps = nullptr;
    };

    struct SwitchValue
    {
        SeSwitchGroupID group;
        CSeRegisteredObj* gameObj;
        SeSwitchStateID state;
    };

    struct SwitchSubscription
    {
        CSeSwitchGroupUser* subscriber;
        SeSwitchGroupID group;
    };

    struct SwitchMapping
    {
        SeSwitchGroupID group = 0;
        SeRtpcID parameter = 0;
        CSeGraphCurve curve;
        CSePooledList<CSeSwitchGroupUser*> subscribers;
    };

    Entry* FindEntry(SeRtpcID parameter) const;
    Entry* FindOrCreateEntry(SeRtpcID parameter);
    static SeUInt32 SlotIndex(const Entry& entry, const CSeRegisteredObj* gameObj, bool& found);
    static const SeRTPCValueSlot* FindSlot(const Entry& entry, const CSeRegisteredObj* gameObj);
    static Ramp* FindRamp(const Entry& entry, const CSeRegisteredObj* gameObj);
    void RemoveRamp(Entry& entry, Ramp* ramp);
    static SeUInt32 SubscriptionKey(const CSeRTPCSubscriber* subscriber, SeUInt32 propertyId);
    static SeUInt32 SubscriberBucket(const CSeRTPCSubscriber* subscriber);
    void LinkToSubscriber(SeRTPCSubscription& subscription);
    void UnlinkFromSubscriber(const SeRTPCSubscription& subscription);
    // Takes the subscription out of the parameters' lists, the index by subscriber and the table.
    void RemoveSubscription(SeRTPCSubscription& subscription);

    // The target of an offset from the value in force for the object.
    static SeReal32 OffsetTarget(const Entry& entry, SeReal32 offset, const CSeRegisteredObj* gameObj);
    // SetRTPCInternal's end for a new slot, or when anything but plain nodes is told.
    SERESULT SetAt(Entry& entry, SeUInt32 index, bool found, SeReal32 target, CSeRegisteredObj* gameObj);
    SERESULT SetValue(Entry& entry, SeReal32 target, CSeRegisteredObj* gameObj, const TransParams& trans, bool remove);
    // Stores the value of the object's slot at its place (SlotIndex), or deletes the slot; SE_Fail
    // when memory runs out.
    // Erases the slot at its place, from the values and their index.
    static void EraseSlot(Entry& entry, SeUInt32 index);
    static SERESULT StoreValueAt(
        Entry& entry, SeUInt32 index, bool found, CSeRegisteredObj* gameObj, SeReal32 value, bool remove);
    void Notify(Entry& entry, const SeRTPCValueSlot* oldSlot, SeReal32 value, CSeRegisteredObj* gameObj);
    // Tells each listing, all plain nodes each listed once, of the parameter's new value.
    static void TellPlainNodes(
        const Entry& entry, SeReal32 value, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions);
    // Lists a curve of the subscription in the parameter's entry, or takes one listing out.
    static bool AddListing(Entry& entry, SeRTPCSubscription* subscription);
    static void RemoveListing(Entry& entry, const SeRTPCSubscription* subscription);
    // The subscriptions that are not plain nodes, taken out of Notify's loop.
    void NotifyOther(const Entry& entry, SeRTPCSubscription& subscription, SeReal32 value, CSeRegisteredObj* gameObj,
        const SeRTPCExceptionList& exceptions);
    void PushCurrentValues(CSeRTPCSubscriber* subscriber);
    static SeReal32 SumCurves(const SeRTPCSubscription& subscription, SeRtpcID parameter, SeReal32 value);
    // Takes the subscription out of every parameter entry of its curves.
    void DetachSubscription(SeRTPCSubscription& subscription);
    void DetachCurve(SeRTPCSubscription& subscription, SeRtpcID parameter);

    SwitchMapping* FindMapping(SeSwitchGroupID group) const;
    void NotifySwitchMappings(
        SeRtpcID parameter, const SeRTPCValueSlot* oldSlot, SeReal32 value, CSeRegisteredObj* gameObj);
    void MoveMappingSubscribersBack(SwitchMapping& mapping);

    CSeIdHashTable<Entry> m_entries;
    CSeIdHashTable<SeRTPCSubscription> m_subscriptions;
    // The same subscriptions by subscriber alone, chained through nextOfSubscriber: the table's key
    // mixes in the property, so a subscriber's subscriptions can be in any of its buckets, and a
    // node that goes away or subscribes would otherwise walk them all.
    static constexpr SeUInt32 SubscriberBuckets = 193;
    SeRTPCSubscription* m_bySubscriber[SubscriberBuckets] = {};
    CSeIdHashTable<SwitchValue> m_switchValues;
    CSePooledList<SwitchSubscription> m_switchSubscribers;
    CSePooledList<SwitchMapping> m_switchMappings;
};
} // namespace SE

// Exported.
extern SE::CSeRTPCMgr* g_pRTPCMgr;
