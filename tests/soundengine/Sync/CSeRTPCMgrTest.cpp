#include "SyncTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

using namespace SE;

namespace
{
constexpr SeRtpcID Speed = 1001;
constexpr SeRtpcID Height = 1002;

// y = x, and y = 2x + 1, over 0..100.
const SeGraphPoint Identity[] = {{0.0f, 0.0f, 4}, {100.0f, 100.0f, 4}};
const SeGraphPoint Double[] = {{0.0f, 1.0f, 4}, {100.0f, 201.0f, 4}};

TransParams Now()
{
    return TransParams{0, SeCurveInterpolation_Linear};
}

TransParams Over(SeTimeMs ms)
{
    return TransParams{ms, SeCurveInterpolation_Linear};
}

class RTPCTest : public SyncManagersTest
{
protected:
    // Subscribes and forgets the calls the subscription itself made.
    SERESULT Subscribe(RecordingSubscriber& subscriber, SeRTPCSubscriberKind kind, SeUInt32 property = 0,
        CSeRegisteredObj* object = nullptr, SeRtpcID parameter = Speed, const SeGraphPoint* points = Identity,
        SeUInt32 curveId = 1)
    {
        const SERESULT result =
            m_rtpc->SubscribeRTPC(&subscriber, parameter, property, curveId, 0, points, 2, object, kind);
        subscriber.calls.clear();
        return result;
    }

    // The values of one kind of call ("" for all), rounded to thousandths against float noise.
    static std::vector<float> Values(const RecordingSubscriber& subscriber, const std::string& what = "")
    {
        std::vector<float> values;
        for (const auto& call : subscriber.calls)
        {
            if (what.empty() || call.what == what)
                values.push_back(std::round(call.value * 1000.0f) / 1000.0f);
        }
        return values;
    }

    bool ObjectSpecific(SeRtpcID parameter, CSeRegisteredObj* object)
    {
        float value = 0.0f;
        bool specific = false;
        m_rtpc->GetRTPCValue(parameter, object, value, specific);
        return specific;
    }
};
} // namespace

TEST_F(RTPCTest, ObjectValuesStandAboveTheGlobalValueAndTheDefault)
{
    CSeRegisteredObj* a = Register(1);
    CSeRegisteredObj* b = Register(2);
    RecordingSubscriber node;
    ASSERT_EQ(Subscribe(node, SeRTPCKind_Node), SE_Success);

    // Never set, no default: 0.
    EXPECT_EQ(m_rtpc->GetValue(Height, a), 0.0f);
    bool known = true;
    EXPECT_EQ(m_rtpc->GetDefaultValue(Height, &known), 0.0f);
    EXPECT_FALSE(known);

    ASSERT_EQ(m_rtpc->SetDefaultValue(Speed, 5.0f), SE_Success);
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 5.0f);
    ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Now()), SE_Success);
    ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, 20.0f, nullptr, Now()), SE_Success);
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 10.0f);
    EXPECT_EQ(m_rtpc->GetValue(Speed, b), 20.0f);
    EXPECT_EQ(m_rtpc->GetValue(Speed, nullptr), 20.0f);
    EXPECT_TRUE(ObjectSpecific(Speed, a));
    EXPECT_FALSE(ObjectSpecific(Speed, b));

    ASSERT_EQ(node.calls.size(), 2u);
    EXPECT_EQ(node.calls[0].gameObj, a);
    EXPECT_EQ(node.calls[0].value, 10.0f);
    EXPECT_FALSE(node.calls[0].hasExceptions);
    // The global change lists A, which keeps its own value.
    EXPECT_EQ(node.calls[1].gameObj, nullptr);
    EXPECT_EQ(node.calls[1].value, 20.0f);
    EXPECT_EQ(node.calls[1].exceptions, std::vector<CSeRegisteredObj*>{a});

    // The same value again tells nobody.
    m_rtpc->SetRTPCInternal(Speed, 20.0f, nullptr, Now());
    m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Over(500));
    EXPECT_EQ(node.calls.size(), 2u);
}

TEST_F(RTPCTest, RampsStepEveryFrameAlongTheirCurve)
{
    CSeRegisteredObj* a = Register(1);
    RecordingSubscriber node;
    Subscribe(node, SeRTPCKind_Node);
    m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Now());
    node.calls.clear();

    ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, 60.0f, a, TransParams{105, SeCurveInterpolation_SCurve}), SE_Success);
    EXPECT_TRUE(node.calls.empty());
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 10.0f);
    for (int frame = 1; frame < 5; ++frame)
    {
        Frame();
        EXPECT_NEAR(
            m_rtpc->GetValue(Speed, a), Interpolate(frame / 5.0f, 10.0f, 60.0f, SeCurveInterpolation_SCurve), 1e-4f);
    }
    // The last frame lands on the target itself.
    Frame();
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 60.0f);
    ASSERT_EQ(node.calls.size(), 5u);
    EXPECT_NEAR(node.calls.back().value, 60.0f, 1e-4f);
    EXPECT_EQ(node.calls.back().gameObj, a);
    Frames(3);
    EXPECT_EQ(node.calls.size(), 5u);
    EXPECT_EQ(m_transitions->Count(SeTransitionArray_Fade), 0u);
}

TEST_F(RTPCTest, OffsetsAddToTheTargetOfARampInProgress)
{
    // +10 twice on a value ramping from 0 to 50 ends at 70, whether the offsets ramp or not.
    for (SeTimeMs offsetTime : {0, 105})
    {
        SCOPED_TRACE(offsetTime);
        CSeRegisteredObj* a = Register(1);
        m_rtpc->SetRTPCInternal(Speed, 0.0f, a, Now());
        m_rtpc->SetRTPCInternal(Speed, 50.0f, a, Over(210));
        Frames(3);
        m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Over(offsetTime), SeValueMeaning_Offset);
        m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Over(offsetTime), SeValueMeaning_Offset);
        Frames(12);
        EXPECT_EQ(m_rtpc->GetValue(Speed, a), 70.0f);
        m_registry->UnregisterGameObj(1);
    }
    // An offset without an own value adds to the global value.
    CSeRegisteredObj* b = Register(2);
    m_rtpc->SetRTPCInternal(Height, 3.0f, nullptr, Now());
    m_rtpc->SetRTPCInternal(Height, 4.0f, b, Now(), SeValueMeaning_Offset);
    EXPECT_EQ(m_rtpc->GetValue(Height, b), 7.0f);
}

TEST_F(RTPCTest, AnImmediateChangeEndsARampInProgress)
{
    CSeRegisteredObj* a = Register(1);
    m_rtpc->SetRTPCInternal(Speed, 50.0f, a, Over(210));
    Frames(2);
    EXPECT_NEAR(m_rtpc->GetValue(Speed, a), 10.0f, 1e-5f);
    m_rtpc->SetRTPCInternal(Speed, 30.0f, a, Now());
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 30.0f);
    Frames(10);
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 30.0f);
}

TEST_F(RTPCTest, ResetFallsBackToTheGlobalValueThenToTheDefault)
{
    CSeRegisteredObj* a = Register(1);
    CSeRegisteredObj* b = Register(2);
    RecordingSubscriber node;
    Subscribe(node, SeRTPCKind_Node);
    m_rtpc->SetDefaultValue(Speed, 1.0f);
    m_rtpc->SetRTPCInternal(Speed, 40.0f, nullptr, Now());
    m_rtpc->SetRTPCInternal(Speed, 90.0f, a, Now());
    node.calls.clear();

    // B has no value of its own: nothing happens.
    m_rtpc->ResetRTPCInternal(Speed, b, Now());
    EXPECT_TRUE(node.calls.empty());

    // 500 ms: 24 frames down to the global value, then A has no value of its own.
    m_rtpc->ResetRTPCInternal(Speed, a, Over(500));
    Frames(23);
    EXPECT_TRUE(ObjectSpecific(Speed, a));
    EXPECT_GT(m_rtpc->GetValue(Speed, a), 40.0f);
    Frame();
    EXPECT_FALSE(ObjectSpecific(Speed, a));
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 40.0f);
    EXPECT_EQ(node.calls.size(), 24u);

    m_rtpc->ResetRTPCInternal(Speed, nullptr, Now());
    EXPECT_EQ(m_rtpc->GetValue(Speed, a), 1.0f);
    EXPECT_EQ(node.calls.back().value, 1.0f);
    float value = 0.0f;
    bool specific = false;
    EXPECT_FALSE(m_rtpc->GetRTPCValue(Speed, a, value, specific));
    // A second reset finds no global value: nothing.
    m_rtpc->ResetRTPCInternal(Speed, nullptr, Now());
    EXPECT_EQ(node.calls.size(), 25u);
}

TEST_F(RTPCTest, EachKindOfSubscriberHearsTheChangesMeantForIt)
{
    CSeRegisteredObj* a = Register(1);
    CSeRegisteredObj* b = Register(2);
    RecordingSubscriber pluginOfA, instanceOfA, globalNodeIdle, globalNodeVolume, globalNodePlaying, idleNode, layer,
        idleLayer;
    globalNodeIdle.active = globalNodeVolume.active = idleNode.active = idleLayer.active = false;
    Subscribe(pluginOfA, SeRTPCKind_PluginParam, 7, a, Speed, Double);
    Subscribe(instanceOfA, SeRTPCKind_PlaybackInstance, 8, a, Speed, Double);
    Subscribe(globalNodeIdle, SeRTPCKind_NodeGlobal, 5);
    Subscribe(globalNodeVolume, SeRTPCKind_NodeGlobal, 0);
    Subscribe(globalNodePlaying, SeRTPCKind_NodeGlobal, 5);
    Subscribe(idleNode, SeRTPCKind_Node, 0);
    Subscribe(layer, SeRTPCKind_BlendLayer, 0);
    ASSERT_EQ(m_rtpc->SubscribeCrossfadeRTPC(&layer, Speed), SE_Success);
    ASSERT_EQ(m_rtpc->SubscribeCrossfadeRTPC(&idleLayer, Speed), SE_Success);
    layer.calls.clear();
    idleLayer.calls.clear();

    m_rtpc->SetRTPCInternal(Speed, 10.0f, b, Now()); // object B
    m_rtpc->SetRTPCInternal(Speed, 20.0f, nullptr, Now()); // global, A without its own value
    m_rtpc->SetRTPCInternal(Speed, 30.0f, a, Now()); // object A
    m_rtpc->SetRTPCInternal(Speed, 40.0f, nullptr, Now()); // global, A keeps its own

    struct Expected
    {
        const char* who;
        const RecordingSubscriber& subscriber;
        std::vector<float> values;
    };
    const Expected expected[] = {
        {"plug-in of A: A's changes and globals while A has no value", pluginOfA, {41.0f, 61.0f}},
        {"instance of A: the same, summed", instanceOfA, {41.0f, 61.0f}},
        {"idle global node, property 5: nothing", globalNodeIdle, {}},
        {"idle global node, volume: globals only", globalNodeVolume, {20.0f, 40.0f}},
        {"playing global node: globals only", globalNodePlaying, {20.0f, 40.0f}},
        {"idle node: nothing", idleNode, {}},
        {"idle layer: nothing", idleLayer, {}},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(Values(e.subscriber), e.values) << e.who;
    // A node that follows global changes only is not told which objects keep their own value.
    for (const auto& call : globalNodePlaying.calls)
        EXPECT_FALSE(call.hasExceptions);
    // The playing layer gets the raw value as crossfade, and its curve's value.
    EXPECT_EQ(Values(layer, "crossfade"), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    EXPECT_EQ(Values(layer, "changed"), (std::vector<float>{10.0f, 20.0f, 30.0f, 40.0f}));
    EXPECT_EQ(layer.calls.front().gameObj, b);
    EXPECT_EQ(pluginOfA.calls[0].property, 7u);
}

TEST_F(RTPCTest, SubscriptionsPushTheirValueAndReplaceCurvesById)
{
    CSeRegisteredObj* a = Register(1);
    m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Now());
    m_rtpc->SetRTPCInternal(Height, 5.0f, a, Now());
    RecordingSubscriber plugin, node;

    EXPECT_EQ(
        m_rtpc->SubscribeRTPC(nullptr, Speed, 0, 1, 0, Identity, 2, nullptr, SeRTPCKind_Node), SE_InvalidParameter);
    EXPECT_EQ(m_rtpc->SubscribeRTPC(&node, Speed, 0, 1, 0, nullptr, 0, nullptr, SeRTPCKind_Node), SE_InvalidParameter);
    EXPECT_EQ(m_rtpc->FindSubscription(&node, 0), nullptr);

    // The plug-in gets its value at once, summed over both parameters' curves.
    ASSERT_EQ(m_rtpc->SubscribeRTPC(&plugin, Speed, 3, 1, 0, Identity, 2, a, SeRTPCKind_PluginParam), SE_Success);
    ASSERT_EQ(m_rtpc->SubscribeRTPC(&plugin, Height, 3, 2, 0, Double, 2, a, SeRTPCKind_PluginParam), SE_Success);
    ASSERT_EQ(plugin.calls.size(), 2u);
    EXPECT_EQ(plugin.calls[0].value, 10.0f);
    EXPECT_EQ(plugin.calls[1].value, 10.0f + 11.0f);
    EXPECT_EQ(m_rtpc->GetRTPCConvertedValue(&plugin, 3, a), 21.0f);

    // Nodes recompute.
    ASSERT_EQ(m_rtpc->SubscribeRTPC(&node, Speed, 0, 1, 0, Identity, 2, nullptr, SeRTPCKind_Node), SE_Success);
    ASSERT_EQ(node.calls.size(), 1u);
    EXPECT_EQ(node.calls[0].what, "recompute");

    // The same curve id replaces the curve: Speed now follows Double.
    ASSERT_EQ(m_rtpc->SubscribeRTPC(&node, Speed, 0, 1, 0, Double, 2, nullptr, SeRTPCKind_Node), SE_Success);
    EXPECT_EQ(m_rtpc->GetRTPCConvertedValue(&node, 0, a), 21.0f);
    const SeRTPCSubscription* subscription = m_rtpc->FindSubscription(&node, 0);
    ASSERT_NE(subscription, nullptr);
    EXPECT_EQ(subscription->curves.Length(), 1u);
    node.calls.clear();
    m_rtpc->SetRTPCInternal(Speed, 20.0f, a, Now());
    ASSERT_EQ(node.calls.size(), 1u); // told once, not once per curve ever given
    EXPECT_EQ(node.calls[0].value, 41.0f);

    bool remain = true;
    m_rtpc->RemoveRTPCCurve(&plugin, 3, 2, &remain);
    EXPECT_TRUE(remain);
    EXPECT_EQ(m_rtpc->GetRTPCConvertedValue(&plugin, 3, a), 20.0f);
    m_rtpc->RemoveRTPCCurve(&plugin, 3, 1, &remain);
    EXPECT_FALSE(remain);
    EXPECT_EQ(m_rtpc->FindSubscription(&plugin, 3), nullptr);

    m_rtpc->UnsubscribeAllRTPC(&node);
    node.calls.clear();
    m_rtpc->SetRTPCInternal(Speed, 30.0f, a, Now());
    EXPECT_TRUE(node.calls.empty());
}

TEST(SeRTPCValueSlot, LowerBoundAndExceptionsAgreeWithTheStandardSearchAtEverySizeAndPlace)
{
    // Sorted slots at even addresses (null first when asked): every odd address falls between two
    // of them, every even one hits one, and the ends lie on both sides. Every size to 140, then a
    // few larger ones.
    std::vector<SeUInt32> counts;
    for (SeUInt32 count = 0; count <= 140; ++count)
        counts.push_back(count);
    for (SeUInt32 count : {511u, 512u, 513u, 1000u, 4103u})
        counts.push_back(count);
    for (bool withGlobal : {false, true})
    {
        for (SeUInt32 count : counts)
        {
            std::vector<SeRTPCValueSlot> slots;
            std::vector<uintptr_t> keys;
            for (SeUInt32 i = 0; i < count; ++i)
            {
                const uintptr_t key = withGlobal && i == 0 ? 0 : 2 * (i + 1);
                slots.push_back({reinterpret_cast<CSeRegisteredObj*>(key), static_cast<float>(i)});
                keys.push_back(key);
            }
            const SeRTPCExceptionList list(slots.data(), count);
            for (uintptr_t probe = 0; probe <= 2 * count + 3; ++probe)
            {
                const auto* object = reinterpret_cast<const CSeRegisteredObj*>(probe);
                const auto expected =
                    static_cast<SeUInt32>(std::lower_bound(keys.begin(), keys.end(), probe) - keys.begin());
                EXPECT_EQ(SlotLowerBound(slots.data(), count, object), expected)
                    << count << " slots, global " << withGlobal << ", probe " << probe;
                EXPECT_EQ(list.Contains(object), std::binary_search(keys.begin(), keys.end(), probe))
                    << count << " slots, global " << withGlobal << ", probe " << probe;
            }
        }
    }
}

TEST_F(RTPCTest, ManyObjectsKeepTheirOwnValuesInAnyOrderOfSettingAndResetting)
{
    // Objects set, changed and reset in a scrambled order, checked against a map after each step
    // (values drawn from 100 so that some sets repeat the value held), and the objects a global
    // change passes over are exactly those with their own value.
    constexpr int Count = 40;
    std::vector<CSeRegisteredObj*> objects;
    for (int i = 0; i < Count; ++i)
        objects.push_back(Register(static_cast<SeGameObjectID>(i + 1)));
    RecordingSubscriber node;
    ASSERT_EQ(Subscribe(node, SeRTPCKind_Node), SE_Success);
    std::map<CSeRegisteredObj*, float> reference;
    uint32_t seed = 12345;
    for (int step = 0; step < 400; ++step)
    {
        seed = seed * 1664525u + 1013904223u;
        CSeRegisteredObj* object = objects[(seed >> 8) % Count];
        const float value = static_cast<float>((seed >> 16) % 100);
        // The node hears a reset of an object's own value, and a set that changes or adds one.
        const auto held = reference.find(object);
        size_t told = 0;
        if ((seed >> 28) < 4)
        {
            m_rtpc->ResetRTPCInternal(Speed, object, Now());
            told = held != reference.end() ? 1 : 0;
            reference.erase(object);
        }
        else
        {
            ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, value, object, Now()), SE_Success);
            told = held == reference.end() || held->second != value ? 1 : 0;
            reference[object] = value;
        }
        ASSERT_EQ(node.calls.size(), told) << "step " << step;
        if (told)
        {
            EXPECT_EQ(node.calls[0].gameObj, object) << "step " << step;
        }
        node.calls.clear();
        for (CSeRegisteredObj* each : objects)
        {
            const auto found = reference.find(each);
            ASSERT_EQ(ObjectSpecific(Speed, each), found != reference.end()) << "step " << step;
            if (found != reference.end())
            {
                ASSERT_EQ(m_rtpc->GetValue(Speed, each), found->second) << "step " << step;
            }
        }
    }
    node.calls.clear();
    ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, 1000.0f, nullptr, Now()), SE_Success);
    ASSERT_EQ(node.calls.size(), 1u);
    std::vector<CSeRegisteredObj*> expected;
    for (const auto& [object, value] : reference)
        expected.push_back(object);
    EXPECT_EQ(node.calls[0].exceptions, expected);
}

TEST_F(RTPCTest, ObjectsGoingAwayInAnyOrderLeaveTheOthersValuesInPlace)
{
    // Many objects with their own value, then every third going away in a scrambled order: the
    // others keep their values, a global change passes over exactly them, and objects registered
    // again (at the addresses just freed) start without a value and take new ones.
    for (int count : {12, 30, 150})
    {
        std::vector<CSeRegisteredObj*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(Register(static_cast<SeGameObjectID>(i + 1)));
        std::map<CSeRegisteredObj*, float> reference;
        for (int i = 0; i < count; ++i)
        {
            CSeRegisteredObj* object = objects[(i * 7 + 3) % count];
            const float value = static_cast<float>((i * 13) % 97);
            ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, value, object, Now()), SE_Success);
            reference[object] = value;
        }
        for (int i = 0; i < count; ++i)
        {
            const int gone = (i * 7 + 5) % count;
            if (gone % 3 != 0)
                continue;
            reference.erase(objects[gone]);
            m_registry->UnregisterGameObj(static_cast<SeGameObjectID>(gone + 1));
            objects[gone] = nullptr;
        }
        for (const auto& [object, value] : reference)
        {
            ASSERT_TRUE(ObjectSpecific(Speed, object)) << count << " objects";
            ASSERT_EQ(m_rtpc->GetValue(Speed, object), value) << count << " objects";
        }
        for (int i = 0; i < count; ++i)
        {
            if (objects[i])
                continue;
            objects[i] = Register(static_cast<SeGameObjectID>(i + 1));
            ASSERT_FALSE(ObjectSpecific(Speed, objects[i])) << count << " objects, object " << i + 1;
            ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, 500.0f + i, objects[i], Now()), SE_Success);
            reference[objects[i]] = 500.0f + i;
        }
        for (const auto& [object, value] : reference)
            ASSERT_EQ(m_rtpc->GetValue(Speed, object), value) << count << " objects";

        RecordingSubscriber node;
        ASSERT_EQ(Subscribe(node, SeRTPCKind_Node), SE_Success);
        ASSERT_EQ(m_rtpc->SetRTPCInternal(Speed, 1000.0f, nullptr, Now()), SE_Success);
        ASSERT_EQ(node.calls.size(), 1u);
        std::vector<CSeRegisteredObj*> expected;
        for (const auto& [object, value] : reference)
            expected.push_back(object);
        EXPECT_EQ(node.calls[0].exceptions, expected) << count << " objects";
        m_rtpc->UnsubscribeAllRTPC(&node);
        m_rtpc->ResetRTPCInternal(Speed, nullptr, Now());
        for (int i = 0; i < count; ++i)
            m_registry->UnregisterGameObj(static_cast<SeGameObjectID>(i + 1));
    }
}

TEST_F(RTPCTest, ManySubscribersComeAndGoInAnyOrderAgainstAModel)
{
    // More subscribers than buckets, each with a few properties on two parameters, subscribed,
    // unsubscribed one by one or all at once, losing curves or their game object in a scrambled
    // order. After every step the subscriptions found, the values a new subscription pushes and
    // the subscribers a change reaches agree with a model.
    constexpr int Count = 300;
    constexpr SeUInt32 Properties = 4;
    std::vector<CSeRegisteredObj*> objects;
    for (SeGameObjectID id = 1; id <= 4; ++id)
        objects.push_back(Register(id));
    std::vector<RecordingSubscriber> subscribers(Count);
    // Even subscribers are nodes for every object; odd ones playing instances of one object.
    const auto kindOf = [](int s) { return s % 2 == 0 ? SeRTPCKind_Node : SeRTPCKind_PlaybackInstance; };
    const auto objectOf = [&](int s) { return s % 2 == 0 ? nullptr : objects[(s / 2) % objects.size()]; };
    // subscriber -> property -> curve id -> parameter
    std::map<int, std::map<SeUInt32, std::map<SeUInt32, SeRtpcID>>> model;

    const auto propertiesOn = [&](int s, SeRtpcID parameter)
    {
        size_t count = 0;
        for (const auto& [property, curves] : model[s])
            count +=
                std::any_of(curves.begin(), curves.end(), [&](const auto& curve) { return curve.second == parameter; })
                ? 1
                : 0;
        return count;
    };
    const auto checkFound = [&](int s)
    {
        for (SeUInt32 property = 0; property < Properties; ++property)
        {
            const SeRTPCSubscription* found = m_rtpc->FindSubscription(&subscribers[s], property);
            const auto listed = model[s].find(property);
            ASSERT_EQ(found != nullptr, listed != model[s].end()) << "subscriber " << s << ", property " << property;
            if (found)
            {
                EXPECT_EQ(found->curves.Length(), listed->second.size()) << "subscriber " << s;
            }
        }
    };

    SeUInt32 seed = 12345;
    const auto next = [&](SeUInt32 bound)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    float value = 0.0f;
    for (int step = 0; step < 3000; ++step)
    {
        const int s = static_cast<int>(next(Count));
        const SeUInt32 property = next(Properties);
        const SeUInt32 curveId = 1 + next(2);
        const SeRtpcID parameter = next(2) == 0 ? Speed : Height;
        RecordingSubscriber& subscriber = subscribers[s];
        subscriber.calls.clear();
        switch (next(10))
        {
        case 0:
        case 1:
        case 2:
        case 3:
        {
            ASSERT_EQ(m_rtpc->SubscribeRTPC(
                          &subscriber, parameter, property, curveId, 0, Identity, 2, objectOf(s), kindOf(s)),
                SE_Success);
            model[s][property][curveId] = parameter;
            // Every subscription of this subscriber, and only those, gets its value at once.
            if (kindOf(s) == SeRTPCKind_Node)
            {
                ASSERT_EQ(subscriber.calls.size(), 1u);
                EXPECT_EQ(subscriber.calls[0].what, "recompute");
            }
            else
            {
                std::vector<SeUInt32> pushed;
                for (const auto& call : subscriber.calls)
                    pushed.push_back(call.property);
                std::sort(pushed.begin(), pushed.end());
                std::vector<SeUInt32> expected;
                for (const auto& [listed, curves] : model[s])
                    expected.push_back(listed);
                EXPECT_EQ(pushed, expected) << "subscriber " << s;
            }
            break;
        }
        case 4:
        case 5:
            m_rtpc->UnsubscribeRTPC(&subscriber, property);
            model[s].erase(property);
            break;
        case 6:
        case 7:
        {
            bool remain = false;
            m_rtpc->RemoveRTPCCurve(&subscriber, property, curveId, &remain);
            auto listed = model[s].find(property);
            if (listed != model[s].end())
            {
                listed->second.erase(curveId);
                if (listed->second.empty())
                    model[s].erase(listed);
            }
            EXPECT_EQ(remain, model[s].count(property) != 0);
            break;
        }
        case 8:
            m_rtpc->UnsubscribeAllRTPC(&subscriber);
            model[s].clear();
            break;
        case 9:
            if (next(4) == 0)
            {
                CSeRegisteredObj* object = objects[next(static_cast<SeUInt32>(objects.size()))];
                m_rtpc->RemoveGameObject(object);
                for (int other = 0; other < Count; ++other)
                {
                    if (objectOf(other) == object)
                        model[other].clear();
                }
            }
            break;
        }
        checkFound(s);

        // Now and then, every subscriber against the model, and a change of each parameter.
        if (step % 100 != 99)
            continue;
        SeUInt32 nodes = 0;
        SeUInt32 instances = 0;
        for (int other = 0; other < Count; ++other)
        {
            checkFound(other);
            (kindOf(other) == SeRTPCKind_Node ? nodes : instances) += static_cast<SeUInt32>(model[other].size());
        }
        EXPECT_EQ(m_rtpc->SubscriptionCount(SeRTPCKind_Node), nodes);
        EXPECT_EQ(m_rtpc->SubscriptionCount(SeRTPCKind_PlaybackInstance), instances);
        for (SeRtpcID changed : {Speed, Height})
        {
            for (RecordingSubscriber& other : subscribers)
                other.calls.clear();
            value += 1.0f;
            m_rtpc->SetRTPCInternal(changed, value, nullptr, Now());
            for (int other = 0; other < Count; ++other)
            {
                // Told once per property that follows the parameter, however many curves it has on it.
                EXPECT_EQ(subscribers[other].calls.size(), propertiesOn(other, changed))
                    << "subscriber " << other << " at step " << step;
            }
        }
    }
}

TEST_F(RTPCTest, ChangesReachTheSameSubscribersWhateverMixOfKindsAndCurvesAParameterHas)
{
    // A parameter's subscribers change step by step between plain nodes each listed once, nodes
    // with two curves on it, and subscriptions bound to one object; after each step a global
    // change and one for each of two objects reach exactly whom a model says, in the right way.
    CSeRegisteredObj* x = Register(1);
    CSeRegisteredObj* y = Register(2);
    struct Who
    {
        SeRTPCSubscriberKind kind;
        CSeRegisteredObj* object;
    };
    const Who who[] = {
        {SeRTPCKind_Node, nullptr}, {SeRTPCKind_Node, nullptr}, {SeRTPCKind_PlaybackInstance, x}, {SeRTPCKind_Node, x}};
    RecordingSubscriber subscribers[std::size(who)];
    enum Op
    {
        Add,
        RemoveCurve,
        Unsubscribe,
        ForgetX
    };
    struct Step
    {
        Op op;
        int subscriber;
        SeUInt32 curveId;
        SeRtpcID parameter;
    };
    const Step steps[] = {
        {Add, 0, 1, Speed}, // one plain node
        {Add, 1, 1, Speed}, // two
        {Add, 0, 2, Speed}, // the first follows it twice
        {Add, 2, 1, Speed}, // an instance of x
        {RemoveCurve, 0, 2, Speed}, // plain nodes again, and the instance
        {Unsubscribe, 2, 0, 0}, // plain nodes only
        {Add, 3, 1, Speed}, // a node bound to x
        {Add, 1, 2, Speed}, // and a node twice
        {Add, 1, 1, Height}, // its first curve moves to the other parameter
        {ForgetX, 0, 0, 0}, // the bound node goes with x
        {Add, 2, 1, Speed}, // an instance again
        {Add, 2, 2, Speed}, // twice
        {RemoveCurve, 2, 1, Speed}, {RemoveCurve, 2, 2, Speed}, // gone
        {Add, 0, 1, Height}, // the first node leaves too
    };
    // subscriber -> curve id -> parameter
    std::map<int, std::map<SeUInt32, SeRtpcID>> model;
    float value = 0.0f;
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& step = steps[i];
        RecordingSubscriber& subscriber = subscribers[step.subscriber];
        switch (step.op)
        {
        case Add:
            ASSERT_EQ(m_rtpc->SubscribeRTPC(&subscriber, step.parameter, 0, step.curveId, 0, Identity, 2,
                          who[step.subscriber].object, who[step.subscriber].kind),
                SE_Success);
            model[step.subscriber][step.curveId] = step.parameter;
            break;
        case RemoveCurve:
            m_rtpc->RemoveRTPCCurve(&subscriber, 0, step.curveId);
            model[step.subscriber].erase(step.curveId);
            break;
        case Unsubscribe:
            m_rtpc->UnsubscribeRTPC(&subscriber, 0);
            model[step.subscriber].clear();
            break;
        case ForgetX:
            m_rtpc->RemoveGameObject(x);
            for (size_t s = 0; s < std::size(who); ++s)
            {
                if (who[s].object == x)
                    model[static_cast<int>(s)].clear();
            }
            break;
        }
        for (CSeRegisteredObj* object : {static_cast<CSeRegisteredObj*>(nullptr), x, y})
        {
            for (RecordingSubscriber& each : subscribers)
                each.calls.clear();
            value += 1.0f;
            m_rtpc->SetRTPCInternal(Speed, value, object, Now());
            for (size_t s = 0; s < std::size(who); ++s)
            {
                const bool follows = std::any_of(model[static_cast<int>(s)].begin(), model[static_cast<int>(s)].end(),
                    [](const auto& curve) { return curve.second == Speed; });
                const bool reaches = follows && (!object || !who[s].object || object == who[s].object);
                const std::string what = who[s].kind == SeRTPCKind_Node ? "changed" : "param";
                ASSERT_EQ(subscribers[s].calls.size(), reaches ? 1u : 0u)
                    << "step " << i << ", subscriber " << s << ", object " << object;
                if (reaches)
                {
                    EXPECT_EQ(subscribers[s].calls[0].what, what) << "step " << i << ", subscriber " << s;
                }
            }
        }
        // The objects fall back to the global value, so that the next global change reaches them.
        m_rtpc->ResetRTPCInternal(Speed, x, Now());
        m_rtpc->ResetRTPCInternal(Speed, y, Now());
    }
}

TEST_F(RTPCTest, AnObjectGoingAwayTakesItsValuesRampsSubscriptionsAndSwitches)
{
    CSeRegisteredObj* a = Register(1);
    RecordingSubscriber instance, node;
    Subscribe(instance, SeRTPCKind_PlaybackInstance, 0, a);
    Subscribe(node, SeRTPCKind_Node);
    m_rtpc->SetRTPCInternal(Speed, 10.0f, a, Now());
    m_rtpc->SetRTPCInternal(Height, 80.0f, a, Over(1000));
    m_rtpc->SetSwitchInternal(77, 5, a);
    Frame();
    EXPECT_EQ(m_transitions->Count(SeTransitionArray_Fade), 1u);

    m_registry->UnregisterGameObj(1); // the last reference: the record goes
    EXPECT_EQ(m_rtpc->FindSubscription(&instance, 0), nullptr);
    EXPECT_NE(m_rtpc->FindSubscription(&node, 0), nullptr);
    Frame();
    EXPECT_EQ(m_transitions->Count(SeTransitionArray_Fade), 0u);

    // A new object at the same address starts clean.
    CSeRegisteredObj* again = Register(1);
    EXPECT_FALSE(ObjectSpecific(Speed, again));
    EXPECT_EQ(m_rtpc->GetSwitch(77, again), 0u);
}

TEST_F(RTPCTest, SwitchesFallBackToTheGlobalSwitchThenToZero)
{
    CSeRegisteredObj* a = Register(1);
    CSeRegisteredObj* b = Register(2);
    RecordingSwitchUser container, other;
    ASSERT_EQ(m_rtpc->SubscribeSwitch(&container, 77), SE_Success);
    ASSERT_EQ(m_rtpc->SubscribeSwitch(&other, 78), SE_Success);
    EXPECT_EQ(m_rtpc->SubscribeSwitch(nullptr, 77), SE_InvalidParameter);

    EXPECT_EQ(m_rtpc->GetSwitch(77, a), 0u);
    m_rtpc->SetSwitchInternal(77, 11, nullptr);
    m_rtpc->SetSwitchInternal(77, 12, a);
    EXPECT_EQ(m_rtpc->GetSwitch(77, a), 12u);
    EXPECT_EQ(m_rtpc->GetSwitch(77, b), 11u);
    EXPECT_EQ(m_rtpc->GetSwitch(77, nullptr), 11u);
    EXPECT_EQ(m_rtpc->GetSwitch(78, a), 0u);

    ASSERT_EQ(container.calls.size(), 2u);
    EXPECT_EQ(container.calls[1].value, 12u);
    EXPECT_EQ(container.calls[1].gameObj, a);
    EXPECT_TRUE(other.calls.empty());

    m_rtpc->UnsubscribeSwitch(&container);
    m_rtpc->SetSwitchInternal(77, 13, a);
    EXPECT_EQ(container.calls.size(), 2u);
}

TEST_F(RTPCTest, SwitchGroupsBoundToAGameParameterFollowItsCurve)
{
    constexpr SeSwitchGroupID Surface = 500;
    constexpr SeSwitchStateID Grass = 501, Gravel = 502, Stone = 503;
    CSeRegisteredObj* a = Register(1);
    RecordingSwitchUser early, late;
    // Subscribed before the mapping exists: moved into it.
    ASSERT_EQ(m_rtpc->SubscribeSwitch(&early, Surface), SE_Success);

    SeGraphPoint points[3];
    const SeSwitchStateID states[] = {Grass, Gravel, Stone};
    for (int i = 0; i < 3; ++i)
    {
        points[i].x = i * 10.0f;
        std::memcpy(&points[i].y, &states[i], 4);
        points[i].interpolation = SeCurveInterpolation_Constant;
    }
    ASSERT_EQ(m_rtpc->AddSwitchRTPC(Surface, Speed, points, 3), SE_Success);
    ASSERT_EQ(m_rtpc->SubscribeSwitch(&late, Surface), SE_Success);

    EXPECT_EQ(m_rtpc->GetSwitch(Surface, a), Grass);
    m_rtpc->SetRTPCInternal(Speed, 12.0f, a, Now());
    EXPECT_EQ(m_rtpc->GetSwitch(Surface, a), Gravel);
    EXPECT_EQ(m_rtpc->GetSwitch(Surface, nullptr), Grass);
    // Within Gravel's range: nobody is told.
    m_rtpc->SetRTPCInternal(Speed, 15.0f, a, Now());
    m_rtpc->SetRTPCInternal(Speed, 25.0f, nullptr, Now());

    for (const RecordingSwitchUser* user : {&early, &late})
    {
        ASSERT_EQ(user->calls.size(), 2u);
        EXPECT_EQ(user->calls[0].value, Gravel);
        EXPECT_EQ(user->calls[0].gameObj, a);
        EXPECT_EQ(user->calls[1].value, Stone);
        EXPECT_EQ(user->calls[1].gameObj, nullptr);
    }

    // A switch set on a mapped group is kept but not followed, and tells nobody.
    m_rtpc->SetSwitchInternal(Surface, Grass, a);
    EXPECT_EQ(m_rtpc->GetSwitch(Surface, a), Gravel);
    EXPECT_EQ(early.calls.size(), 2u);

    // Without the mapping the group's own switches count again, and its subscribers hear them.
    m_rtpc->RemoveSwitchRTPC(Surface);
    EXPECT_EQ(m_rtpc->GetSwitch(Surface, a), Grass);
    m_rtpc->SetSwitchInternal(Surface, Stone, a);
    EXPECT_EQ(early.calls.size(), 3u);
    EXPECT_EQ(late.calls.size(), 3u);
}
