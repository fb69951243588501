#include "SyncTestSupport.h"

#include "Api/SoundEngine.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SoundEngineState.h"

#include <cstring>

using namespace SE;

namespace
{
constexpr SeStateGroupID Level = 300;
constexpr SeStateID Calm = 301, Tense = 302, Silent = 303;

// State groups, state property sets in an object index of their own, and members.
class StateTest : public SyncManagersTest
{
protected:
    void SetUp() override
    {
        SyncManagersTest::SetUp();
        g_pIndex = SeNew<CSeObjectIndex>(g_DefaultPoolId);
        ASSERT_NE(g_pIndex, nullptr);
        ASSERT_EQ(m_states->AddStateGroup(Level), SE_Success);
        ASSERT_EQ(m_states->SetStateGroupDefaultTransitionTime(Level, 1000), SE_Success);
    }
    void TearDown() override
    {
        for (CSeStatePropertySet* set : m_sets)
            set->Release();
        SeDelete(g_DefaultPoolId, g_pIndex);
        g_pIndex = nullptr;
        RegisterStateChangeHook(nullptr);
        SyncManagersTest::TearDown();
    }

    static void RegisterStateChangeHook(SeStateChangeHook hook) { SoundEngine::RegisterStateChangeHook(hook); }

    // A state property set with float values of properties.
    const CSeStatePropertySet* Set(SeUniqueID id, std::vector<std::pair<SeUInt8, float>> properties)
    {
        std::vector<SeUInt8> body(4, 0);
        body.push_back(static_cast<SeUInt8>(properties.size()));
        for (const auto& property : properties)
            body.push_back(property.first);
        for (const auto& property : properties)
        {
            SeUInt8 bytes[4];
            std::memcpy(bytes, &property.second, 4);
            body.insert(body.end(), bytes, bytes + 4);
        }
        CSeStatePropertySet* set = CSeStatePropertySet::Create(id);
        EXPECT_EQ(set->ReadFromBank(body.data(), static_cast<SeUInt32>(body.size())), SE_Success);
        m_sets.push_back(set);
        return set;
    }

    // Steps of one property.
    static std::vector<TestStateMember::Step> StepsOf(const TestStateMember& member, SeUInt32 property)
    {
        std::vector<TestStateMember::Step> steps;
        for (const auto& step : member.steps)
        {
            if (step.property == property)
                steps.push_back(step);
        }
        return steps;
    }

    std::vector<CSeStatePropertySet*> m_sets;
};
} // namespace

TEST_F(StateTest, UnknownGroupsAreRefused)
{
    TestStateMember member;
    EXPECT_EQ(m_states->AddStateGroup(Level), SE_Success);
    EXPECT_EQ(m_states->SetStateGroupDefaultTransitionTime(1, 5), SE_InvalidStateGroup);
    EXPECT_EQ(m_states->AddStateTransition(1, Calm, Tense, 5, false), SE_InvalidStateGroup);
    EXPECT_EQ(m_states->AddStateGroupMember(1, &member), SE_InvalidStateGroup);
    EXPECT_EQ(m_states->RemoveStateGroupMember(1, &member), SE_InvalidStateGroup);
    EXPECT_EQ(m_states->GetState(1), 0u);
    m_states->SetStateInternal(1, Calm, false, false);
    EXPECT_FALSE(m_states->HasStateGroup(1));
    EXPECT_EQ(m_states->GetState(Level), 0u);
}

TEST_F(StateTest, MembersMoveOverTheGroupTimeOrTheExplicitTransitionTime)
{
    TestStateMember member;
    member.sets[Calm] = Set(10, {{0, -12.0f}, {2, 100.0f}});
    member.sets[Tense] = Set(11, {{0, -3.0f}, {3, 40.0f}});
    ASSERT_EQ(m_states->AddStateGroupMember(Level, &member), SE_Success);
    ASSERT_EQ(m_states->AddStateTransition(Level, Calm, Tense, 0, false), SE_Success);
    ASSERT_EQ(m_states->AddStateTransition(Level, Silent, Calm, 0, true), SE_Success);

    struct Case
    {
        SeStateID to;
        size_t frames; // steps of the volume until done
        float volume;
    };
    // 1000 ms is ceil(1000 / 21) = 48 frames; Calm to Tense is explicit 0 ms: one frame.
    const Case cases[] = {{Calm, 48, -12.0f}, {Tense, 1, -3.0f}, {Calm, 48, -12.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to);
        member.steps.clear();
        m_states->SetStateInternal(Level, c.to, false, false);
        EXPECT_EQ(m_states->GetState(Level), c.to);
        EXPECT_EQ(member.current, c.to);
        Frames(60);
        const auto volume = StepsOf(member, 0);
        ASSERT_EQ(volume.size(), c.frames);
        EXPECT_EQ(volume.back().value, c.volume);
        EXPECT_TRUE(volume.back().done);
        EXPECT_EQ(member.values[0].transition, nullptr);
    }
    // Pitch (2) and low-pass (3) move linearly; an undefined property goes to 0.
    EXPECT_EQ(member.values[2].value, 100.0f);
    EXPECT_EQ(member.values[3].value, 0.0f);
    EXPECT_EQ(member.activities, 0);
    // The transition added in both directions.
    member.steps.clear();
    m_states->SetStateInternal(Level, Silent, false, false);
    Frames(60);
    m_states->SetStateInternal(Level, Calm, false, false);
    member.steps.clear();
    Frames(60);
    EXPECT_EQ(StepsOf(member, 0).size(), 1u);
}

TEST_F(StateTest, VolumesRunInDecibelsAndEqualValuesDoNotMove)
{
    TestStateMember moving, still;
    moving.sets[Calm] = Set(10, {{0, -96.0f}});
    moving.sets[Tense] = Set(11, {{0, 0.0f}});
    still.sets[Calm] = Set(12, {{2, 5.0f}});
    still.sets[Tense] = Set(13, {{2, 5.0f}});
    m_states->AddStateGroupMember(Level, &moving);
    m_states->AddStateGroupMember(Level, &still);
    m_states->SetStateGroupDefaultTransitionTime(Level, 210);
    m_states->SetStateInternal(Level, Calm, true, false);
    Frames(2);
    still.steps.clear();

    m_states->SetStateInternal(Level, Tense, false, false);
    Frames(12);
    const auto volume = StepsOf(moving, 0);
    ASSERT_EQ(volume.size(), 11u); // the immediate step to Calm, then 10 frames
    EXPECT_NEAR(volume[5].value, -6.02f, 0.05f);
    EXPECT_EQ(volume.back().value, 0.0f);
    EXPECT_TRUE(still.steps.empty());
}

TEST_F(StateTest, AChangeDuringATransitionRetargetsIt)
{
    TestStateMember member;
    member.sets[Calm] = Set(10, {{2, 100.0f}});
    member.sets[Tense] = Set(11, {{2, 50.0f}});
    m_states->AddStateGroupMember(Level, &member);
    m_states->SetStateInternal(Level, Calm, false, false);
    Frames(24);
    CSeValueTransition* running = member.values[2].transition;
    ASSERT_NE(running, nullptr);
    m_states->SetStateInternal(Level, Tense, false, false);
    EXPECT_EQ(member.values[2].transition, running);
    Frames(48);
    EXPECT_EQ(member.values[2].value, 50.0f);
    EXPECT_EQ(StepsOf(member, 2).size(), 24u + 48u);
}

TEST_F(StateTest, ImmediateChangesStillArriveAtTheNextFrameAndRefusedActivityAppliesAtOnce)
{
    TestStateMember member, refusing;
    member.sets[Calm] = Set(10, {{1, -6.0f}});
    refusing.sets[Calm] = Set(11, {{1, -6.0f}});
    refusing.refuseActivity = true;
    m_states->AddStateGroupMember(Level, &member);
    m_states->AddStateGroupMember(Level, &refusing);

    m_states->SetStateInternal(Level, Calm, true, false);
    EXPECT_TRUE(member.steps.empty());
    ASSERT_EQ(refusing.steps.size(), 1u);
    EXPECT_EQ(refusing.steps[0].value, -6.0f);
    EXPECT_TRUE(refusing.steps[0].done);
    Frame();
    ASSERT_EQ(member.steps.size(), 1u);
    EXPECT_EQ(member.steps[0].value, -6.0f);
    EXPECT_EQ(refusing.steps.size(), 1u);
}

TEST_F(StateTest, AStateWithoutASetZeroesTheMemberValues)
{
    TestStateMember member;
    member.sets[Calm] = Set(10, {{0, -10.0f}, {4, -20.0f}});
    m_states->AddStateGroupMember(Level, &member);
    m_states->SetStateInternal(Level, Calm, true, false);
    Frame();
    m_states->SetStateInternal(Level, Silent, true, false);
    Frame();
    EXPECT_EQ(member.values[0].value, 0.0f);
    EXPECT_EQ(member.values[4].value, 0.0f);
    m_states->RemoveStateGroupMember(Level, &member);
    member.steps.clear();
    m_states->SetStateInternal(Level, Calm, true, false);
    Frame();
    EXPECT_TRUE(member.steps.empty());
}

TEST_F(StateTest, ListenersHearRealChangesAndTheMusicEngineMayHoldThem)
{
    RecordingSwitchUser listener, other;
    TestStateMember member;
    member.sets[Tense] = Set(11, {{0, -3.0f}});
    m_states->AddStateGroupMember(Level, &member);
    EXPECT_EQ(m_states->AddStateListener(nullptr, Level), SE_InvalidParameter);
    ASSERT_EQ(m_states->AddStateListener(&listener, Level), SE_Success);
    ASSERT_EQ(m_states->AddStateListener(&other, Level + 1), SE_Success);

    m_states->SetStateInternal(Level, Calm, false, false);
    m_states->SetStateInternal(Level, Calm, false, false); // the same state: nobody is told
    m_states->SetStateInternal(Level, Tense, false, true); // silent
    Frames(60);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].value, Calm);
    EXPECT_EQ(listener.calls[0].gameObj, nullptr);
    EXPECT_TRUE(other.calls.empty());

    // Held by the music engine: the state stays, the members do not move.
    static std::vector<SeStateID> held;
    held.clear();
    RegisterStateChangeHook(
        [](SeStateGroupID, SeStateID state)
        {
            held.push_back(state);
            return true;
        });
    member.steps.clear();
    m_states->SetStateInternal(Level, Calm, false, false);
    Frames(60);
    EXPECT_EQ(held, std::vector<SeStateID>{Calm});
    EXPECT_EQ(m_states->GetState(Level), Tense);
    EXPECT_TRUE(member.steps.empty());
    // Applied later by the music engine, silently and at once.
    m_states->SetStateInternal(Level, Calm, true, true);
    EXPECT_EQ(m_states->GetState(Level), Calm);
    EXPECT_EQ(held.size(), 1u);

    m_states->RemoveStateListener(&listener);
    RegisterStateChangeHook(nullptr);
    m_states->SetStateInternal(Level, Tense, false, false);
    EXPECT_EQ(listener.calls.size(), 2u);
    Frames(60);
}

TEST_F(StateTest, TriggersReachTheHandlersOfTheirGameObject)
{
    CSeRegisteredObj* a = Register(1);
    CSeRegisteredObj* b = Register(2);
    RecordingTriggerHandler ofA, ofB, ofAll;
    ASSERT_EQ(m_states->AddTriggerHandler(&ofA, a), SE_Success);
    ASSERT_EQ(m_states->AddTriggerHandler(&ofB, b), SE_Success);
    ASSERT_EQ(m_states->AddTriggerHandler(&ofAll, nullptr), SE_Success);

    m_states->Trigger(7, a);
    m_states->Trigger(8, nullptr);
    EXPECT_EQ(ofA.triggers, (std::vector<SeTriggerID>{7, 8}));
    EXPECT_EQ(ofB.triggers, (std::vector<SeTriggerID>{8}));
    EXPECT_EQ(ofAll.triggers, (std::vector<SeTriggerID>{8}));

    m_states->RemoveTriggerHandler(&ofA);
    m_states->Trigger(9, a);
    EXPECT_EQ(ofA.triggers.size(), 2u);
}

TEST_F(StateTest, GroupsWithMembersCanBeKept)
{
    TestStateMember member;
    ASSERT_EQ(m_states->AddStateGroup(Level + 1), SE_Success);
    m_states->AddStateGroupMember(Level, &member);
    m_states->RemoveStateGroups(true);
    EXPECT_TRUE(m_states->HasStateGroup(Level));
    EXPECT_FALSE(m_states->HasStateGroup(Level + 1));
    m_states->RemoveStateGroups(false);
    EXPECT_FALSE(m_states->HasStateGroup(Level));
}

namespace
{
struct PreparingNode : CSePreparedSwitchUser
{
    std::vector<std::pair<SeUInt32, bool>> calls;
    SERESULT answer = SE_Success;
    SERESULT PrepareSwitchMedia(SeUInt32 id, bool prepare) override
    {
        calls.push_back({id, prepare});
        return prepare ? answer : SE_Success;
    }
};
} // namespace

TEST_F(StateTest, PreparedGameSyncsAreListedOnceAndTheirUsersFollow)
{
    SePreparedGameSyncGroup* group = m_states->GetPreparedGameSyncGroup(Level, SeGroupType_State);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(m_states->GetPreparedGameSyncGroup(Level, SeGroupType_State), group);
    EXPECT_NE(m_states->GetPreparedGameSyncGroup(Level, SeGroupType_Switch), group);

    PreparingNode first, failing;
    group->AddUser(&first);
    EXPECT_EQ(m_states->PrepareGameSync(SeGroupType_State, Level, Calm, true), SE_Success);
    EXPECT_EQ(m_states->PrepareGameSync(SeGroupType_State, Level, Calm, true), SE_Success);
    EXPECT_EQ(group->ids.Length(), 1u);
    EXPECT_EQ(m_states->PrepareGameSync(SeGroupType_State, Level, Tense, false), SE_Success);
    EXPECT_EQ(first.calls.size(), 1u);

    // A user that fails undoes the preparation for those already told.
    failing.answer = SE_InsufficientMemory;
    group->AddUser(&failing); // at the head: told first
    group->RemoveUser(&first);
    group->AddUser(&first);
    first.calls.clear();
    EXPECT_EQ(m_states->PrepareGameSync(SeGroupType_State, Level, Tense, true), SE_InsufficientMemory);
    EXPECT_FALSE(group->IsPrepared(Tense));
    EXPECT_EQ(first.calls, (std::vector<std::pair<SeUInt32, bool>>{{Tense, true}, {Tense, false}}));

    EXPECT_EQ(m_states->PrepareGameSync(SeGroupType_State, Level, Calm, false), SE_Success);
    EXPECT_FALSE(group->IsPrepared(Calm));
}
