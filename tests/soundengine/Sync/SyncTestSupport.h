#pragma once
// The managers of game objects, game parameters, states and transitions on their own, over a
// default pool, with frames stepped by hand; and recording stand-ins for the objects those
// managers call back (nodes, layers, plug-ins, switch containers, trigger handlers).
#include "Base/CSeAudioClock.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeRTPCSubscriber.h"
#include "Sync/CSeStateGroupMember.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Sync/CSeStatePropertySet.h"
#include "Sync/CSeSwitchGroupUser.h"
#include "Sync/CSeTransitionMgr.h"
#include "Sync/CSeTransitionUser.h"
#include "Sync/CSeTriggerHandler.h"
#include "Sync/SeRTPCExceptionList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// A transition user that keeps every value it is given.
struct RecordingUser : SE::CSeTransitionUser
{
    struct Call
    {
        SE::SeUInt32 kind;
        float value;
        bool done;
    };
    std::vector<Call> calls;

    void TransUpdateValue(SE::SeUInt32 kind, float value, bool done) override { calls.push_back({kind, value, done}); }
};

// One call a game-parameter subscriber got.
struct SubscriberCall
{
    std::string what; // "param", "changed", "crossfade", "recompute"
    SE::SeUInt32 property = 0;
    float value = 0.0f;
    SE::CSeRegisteredObj* gameObj = nullptr;
    std::vector<SE::CSeRegisteredObj*> exceptions;
    bool hasExceptions = false;
};

struct RecordingSubscriber : SE::CSeRTPCSubscriber
{
    bool active = true;
    std::vector<SubscriberCall> calls;

    void SetRTPCParam(SE::SeUInt32 property, const void* value, SE::SeUInt32 size) override
    {
        EXPECT_EQ(size, 4u);
        calls.push_back({"param", property, *static_cast<const float*>(value), nullptr, {}, false});
    }
    bool IsRTPCActive() const override { return active; }
    void RTPCValueChanged(const SE::SeRTPCSubscription&, SE::SeUInt32 property, float value,
        SE::CSeRegisteredObj* gameObj, const SE::SeRTPCExceptionList* exceptions) override
    {
        SubscriberCall call{"changed", property, value, gameObj, {}, exceptions != nullptr};
        for (SE::SeUInt32 i = 0; exceptions && i < exceptions->Count(); ++i)
            call.exceptions.push_back(exceptions->ObjectAt(i));
        calls.push_back(call);
    }
    void SetCrossfade(float value, SE::CSeRegisteredObj* gameObj) override
    {
        calls.push_back({"crossfade", SE::SE_RTPC_CROSSFADE_PROPERTY, value, gameObj, {}, false});
    }
    void RecomputeRTPCParams() override { calls.push_back({"recompute", 0, 0.0f, nullptr, {}, false}); }
};

// Switch containers and state-following containers.
struct RecordingSwitchUser : SE::CSeSwitchGroupUser
{
    struct Call
    {
        SE::SeUInt32 value;
        SE::CSeRegisteredObj* gameObj;
    };
    std::vector<Call> calls;

    void OnSwitchChanged(SE::SeUInt32 value, SE::CSeRegisteredObj* gameObj) override
    {
        calls.push_back({value, gameObj});
    }
};

struct RecordingTriggerHandler : SE::CSeTriggerHandler
{
    std::vector<SE::SeTriggerID> triggers;
    void OnTrigger(SE::SeTriggerID trigger) override { triggers.push_back(trigger); }
};

// A node's record of one state group: a state property set per state, the state values with
// their transitions, and every step it was given.
struct TestStateMember : SE::CSeStateGroupMember
{
    struct Step
    {
        SE::SeUInt32 property;
        float value;
        bool done;
    };

    std::map<SE::SeStateID, const SE::CSeStatePropertySet*> sets;
    std::map<SE::SeUInt32, SE::SeStateValue> values;
    std::vector<Step> steps;
    SE::SeStateID current = 0;
    bool refuseActivity = false;
    int activities = 0;
    int recomputes = 0;

    void SetCurrentState(SE::SeStateID state) override { current = state; }
    const SE::CSeStatePropertySet* StateSet(SE::SeStateID state) const override
    {
        auto found = sets.find(state);
        return found == sets.end() ? nullptr : found->second;
    }
    SE::SeStateValue* FindStateValue(SE::SeUInt32 property) override
    {
        auto found = values.find(property);
        return found == values.end() ? nullptr : &found->second;
    }
    SE::SeStateValue* AddStateValue(SE::SeUInt32 property) override
    {
        return &(values[property] = SE::SeStateValue{0.0f, nullptr});
    }
    bool AddActivity() override
    {
        if (refuseActivity)
            return false;
        ++activities;
        return true;
    }
    void RequestParameterRecompute() override { ++recomputes; }
    void TransUpdateValue(SE::SeUInt32 property, float value, bool done) override
    {
        steps.push_back({property, value, done});
        SE::SeStateValue& held = values[property];
        held.value = value;
        if (done)
        {
            held.transition = nullptr;
            if (activities > 0)
                --activities;
        }
        ++recomputes;
    }
};

// A default pool, and the transition, game-parameter, registry and state managers installed
// in their globals, stepped frame by frame by the test.
class SyncManagersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A transition's frames are the output's at its default rate, whatever rate an earlier
        // test in the process left set.
        SE::CSeAudioClock::SetSampleRate(48000);
        SE::SePoolTableSettings settings{4};
        ASSERT_EQ(SE::MemoryMgr::Init(&settings), SE::SE_Success);
        g_DefaultPoolId = SE::MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SE::SeMallocAlloc);
        ASSERT_GE(g_DefaultPoolId, 0);
        m_baseline = Used();

        m_transitions = SE::SeNew<SE::CSeTransitionMgr>(g_DefaultPoolId);
        ASSERT_EQ(m_transitions->Init(m_maxTransitions), SE::SE_Success);
        SE::g_pTransitionMgr = m_transitions;
        m_rtpc = SE::SeNew<SE::CSeRTPCMgr>(g_DefaultPoolId);
        ASSERT_EQ(m_rtpc->Init(), SE::SE_Success);
        g_pRTPCMgr = m_rtpc;
        m_registry = SE::SeNew<SE::CSeRegistryMgr>(g_DefaultPoolId);
        ASSERT_EQ(m_registry->Init(), SE::SE_Success);
        g_pRegistryMgr = m_registry;
        m_states = SE::SeNew<SE::CSeStateGroupMgr>(g_DefaultPoolId);
        ASSERT_EQ(m_states->Init(), SE::SE_Success);
        SE::g_pStateGroupMgr = m_states;
    }

    void TearDown() override
    {
        // Shut-down order of the engine.
        Destroy(m_states, SE::g_pStateGroupMgr);
        Destroy(m_transitions, SE::g_pTransitionMgr);
        Destroy(m_registry, g_pRegistryMgr);
        Destroy(m_rtpc, g_pRTPCMgr);
        EXPECT_EQ(Used(), m_baseline) << "the managers leaked";
        SE::MemoryMgr::Term();
        g_DefaultPoolId = SE::SE_INVALID_POOL_ID;
    }

    // Steps the transitions to the next frame.
    void Frame() { m_transitions->ProcessTransitions(++m_frame); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    SE::CSeRegisteredObj* Register(SE::SeGameObjectID id) { return m_registry->RegisterGameObj(id); }

    static SE::SeUInt32 Used()
    {
        SE::MemoryMgr::PoolMemInfo info{};
        SE::MemoryMgr::GetPoolMemoryUsed(g_DefaultPoolId, info);
        return info.uUsed;
    }

    template <class T, class G>
    static void Destroy(T*& manager, G*& global)
    {
        if (!manager)
            return;
        manager->Term();
        SE::SeDelete(g_DefaultPoolId, manager);
        manager = nullptr;
        global = nullptr;
    }

    SE::SeUInt32 m_maxTransitions = 0;
    SE::SeUInt32 m_frame = 0;
    SE::SeUInt32 m_baseline = 0;
    SE::CSeTransitionMgr* m_transitions = nullptr;
    SE::CSeRTPCMgr* m_rtpc = nullptr;
    SE::CSeRegistryMgr* m_registry = nullptr;
    SE::CSeStateGroupMgr* m_states = nullptr;
};
