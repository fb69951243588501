#include "SyncTestSupport.h"

#include "Base/SeCurveInterpolation.h"
#include "Base/SeDbConversion.h"

#include <cmath>

using namespace SE;

namespace
{
SeTransitionParameters Fade(CSeTransitionUser* user, float start, float target, SeTimeMs ms, SeUInt32 curve = 4,
    SeUInt32 kind = 7, bool dB = false, bool mirror = false)
{
    return SeTransitionParameters{user, kind, start, target, ms, curve, dB, mirror};
}

std::vector<float> Values(const RecordingUser& user)
{
    std::vector<float> values;
    for (const auto& call : user.calls)
        values.push_back(call.value);
    return values;
}

class TransitionTest : public SyncManagersTest
{
};

class SmallTransitionTest : public SyncManagersTest
{
protected:
    SmallTransitionTest() { m_maxTransitions = 2; }
};
} // namespace

TEST_F(TransitionTest, FadesRunWholeFramesAndEndAtTheirTarget)
{
    struct Case
    {
        SeTimeMs ms;
        float start;
        float target;
        std::vector<float> expected;
    };
    // 21 ms per frame at 48000 Hz: 100 ms is 5 frames, 21 ms one, 22 ms two, 0 ms ends at once.
    const Case cases[] = {
        {100, 0.0f, 1.0f, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
        {21, 3.0f, 5.0f, {5.0f}},
        {22, 0.0f, 10.0f, {5.0f, 10.0f}},
        {0, 2.0f, -1.0f, {-1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ms);
        RecordingUser user;
        CSeValueTransition* transition = m_transitions->AddTransition(Fade(&user, c.start, c.target, c.ms), true);
        ASSERT_NE(transition, nullptr);
        Frames(static_cast<int>(c.expected.size()) + 2);
        ASSERT_EQ(user.calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR(user.calls[i].value, c.expected[i], 1e-6f);
            EXPECT_EQ(user.calls[i].done, i + 1 == c.expected.size());
            EXPECT_EQ(user.calls[i].kind, 7u);
        }
        EXPECT_EQ(m_transitions->Count(SeTransitionArray_Fade), 0u);
    }
}

TEST_F(TransitionTest, CurvesAreMirroredOnTheWayDownWhenAsked)
{
    // Cubic fast start (0) going down with the mirror flag runs as cubic slow start (8).
    RecordingUser mirrored, plain, sCurve;
    m_transitions->AddTransition(Fade(&mirrored, 1.0f, 0.0f, 84, SeCurveInterpolation_Log3, 1, false, true), true);
    m_transitions->AddTransition(Fade(&plain, 1.0f, 0.0f, 84, SeCurveInterpolation_Log3, 1, false, false), true);
    m_transitions->AddTransition(Fade(&sCurve, 1.0f, 0.0f, 84, SeCurveInterpolation_SCurve, 1, false, true), true);
    Frames(4);
    ASSERT_EQ(mirrored.calls.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        const float t = (i + 1) / 4.0f;
        EXPECT_NEAR(mirrored.calls[i].value, Interpolate(t, 1.0f, 0.0f, SeCurveInterpolation_Exp3), 1e-6f);
        EXPECT_NEAR(plain.calls[i].value, Interpolate(t, 1.0f, 0.0f, SeCurveInterpolation_Log3), 1e-6f);
        EXPECT_NEAR(sCurve.calls[i].value, Interpolate(t, 1.0f, 0.0f, SeCurveInterpolation_SCurve), 1e-6f);
    }
}

TEST_F(TransitionTest, DbTransitionsRunOnLinearGainAndEndExactlyOnTheTarget)
{
    RecordingUser user;
    // 210 ms: 10 frames.
    ASSERT_NE(m_transitions->AddTransition(Fade(&user, -96.0f, 0.0f, 210, 4, 0, true), true), nullptr);
    Frames(10);
    ASSERT_EQ(user.calls.size(), 10u);
    EXPECT_NEAR(user.calls[4].value, -6.02f, 0.05f); // half the gain
    EXPECT_EQ(user.calls[9].value, 0.0f);
    EXPECT_TRUE(user.calls[9].done);
}

TEST_F(TransitionTest, PausingForThreeFramesShiftsTheEndByThree)
{
    RecordingUser user;
    CSeValueTransition* transition = m_transitions->AddTransition(Fade(&user, 0.0f, 1.0f, 100), true);
    Frames(2);
    EXPECT_EQ(m_transitions->PauseTransition(transition), SeTransitionState_Running);
    Frames(3);
    EXPECT_EQ(m_transitions->ResumeTransition(transition), SeTransitionState_Paused);
    Frames(3);
    // Two steps, three frames paused, the last three steps.
    EXPECT_EQ(Values(user), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1.0f}));
    EXPECT_TRUE(user.calls.back().done);

    // A pause asked and taken back before the next frame changes nothing.
    RecordingUser other;
    CSeValueTransition* again = m_transitions->AddTransition(Fade(&other, 0.0f, 1.0f, 42), true);
    EXPECT_EQ(m_transitions->PauseTransition(again), SeTransitionState_Running);
    EXPECT_EQ(m_transitions->ResumeTransition(again), SeTransitionState_PauseRequested);
    Frames(2);
    EXPECT_EQ(Values(other), (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(TransitionTest, CreatedTransitionsWaitAndUsersCanLeave)
{
    RecordingUser first, second;
    CSeValueTransition* transition = m_transitions->AddTransition(Fade(&first, 0.0f, 1.0f, 42), false);
    Frames(3);
    EXPECT_TRUE(first.calls.empty());

    EXPECT_EQ(m_transitions->AddTransitionUser(transition, &second), SE_Success);
    EXPECT_EQ(m_transitions->AddTransitionUser(transition, &second), SE_UserAlreadyInList);
    EXPECT_EQ(m_transitions->RemoveTransitionUser(transition, &first), SE_Success);
    EXPECT_EQ(m_transitions->RemoveTransitionUser(transition, &first), SE_UserNotInList);
    EXPECT_EQ(transition->UserCount(), 1u);
    EXPECT_EQ(m_transitions->RemoveTransitionUser(transition, &second), SE_Success);
    // Without users it is freed at the next frame, without a last call.
    EXPECT_EQ(transition->m_state, SeTransitionState_NoUsers);
    Frame();
    EXPECT_EQ(m_transitions->Count(SeTransitionArray_Fade), 0u);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(TransitionTest, RetargetingKeepsTheRemainingTimeOnlyForKindsThatAskForIt)
{
    struct Case
    {
        SeUInt32 kind;
        size_t steps; // steps after the retarget
    };
    // 1000 ms is 48 frames; two frames remain when retargeted.
    const Case cases[] = {{0x01000000u, 2}, {0x10000000u, 48}, {3u, 48}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        RecordingUser user;
        CSeValueTransition* transition = m_transitions->AddTransition(Fade(&user, 0.0f, 1.0f, 210, 4, c.kind), true);
        Frames(8);
        m_transitions->ChangeTransitionTarget(transition, c.kind, 2.0f, 1000, 4, SeValueMeaning_Independent);
        Frames(60);
        ASSERT_EQ(user.calls.size(), 8 + c.steps);
        // The new course starts where the value was.
        EXPECT_NEAR(user.calls[8].value, 0.8f + (2.0f - 0.8f) / c.steps, 1e-5f);
        EXPECT_EQ(user.calls.back().value, 2.0f);
    }
}

TEST_F(TransitionTest, OffsetRetargetsAddToTheOldTarget)
{
    RecordingUser linear, decibels;
    CSeValueTransition* a = m_transitions->AddTransition(Fade(&linear, 0.0f, 10.0f, 210), true);
    CSeValueTransition* b = m_transitions->AddTransition(Fade(&decibels, -20.0f, -6.0f, 210, 4, 0, true), true);
    Frame();
    m_transitions->ChangeTransitionTarget(a, 7, 5.0f, 42, 4, SeValueMeaning_Offset);
    m_transitions->ChangeTransitionTarget(b, 0, -6.0f, 42, 4, SeValueMeaning_Offset);
    Frames(2);
    EXPECT_EQ(linear.calls.back().value, 15.0f);
    EXPECT_EQ(decibels.calls.back().value, -12.0f);
}

TEST_F(SmallTransitionTest, AFullArrayFinishesTheMostAdvancedTransitionToMakeRoom)
{
    RecordingUser slow, fast, third, fourth;
    ASSERT_NE(m_transitions->AddTransition(Fade(&slow, 0.0f, 1.0f, 210), true), nullptr);
    ASSERT_NE(m_transitions->AddTransition(Fade(&fast, 0.0f, 1.0f, 84), true), nullptr);
    // Nothing has moved yet: no room.
    EXPECT_EQ(m_transitions->AddTransition(Fade(&third, 0.0f, 1.0f, 42), true), nullptr);

    Frame();
    ASSERT_NE(m_transitions->AddTransition(Fade(&third, 0.0f, 1.0f, 42), true), nullptr);
    // The fast fade (a quarter of the way) jumped to its target; the slow one runs on.
    EXPECT_EQ(Values(fast), (std::vector<float>{0.25f, 1.0f}));
    EXPECT_TRUE(fast.calls.back().done);
    EXPECT_EQ(slow.calls.size(), 1u);
    EXPECT_EQ(m_transitions->Count(SeTransitionArray_Fade), 2u);

    // The state-transition array has its own room.
    EXPECT_NE(m_transitions->AddTransition(Fade(&fourth, 0.0f, 1.0f, 42), true, SeTransitionArray_State), nullptr);
    Frames(2);
    EXPECT_EQ(Values(third), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(Values(fourth), (std::vector<float>{0.5f, 1.0f}));
    Frames(10);
    EXPECT_EQ(slow.calls.back().value, 1.0f);
}

TEST_F(TransitionTest, TermEndsEveryTransitionOnItsTarget)
{
    RecordingUser running, waiting;
    m_transitions->AddTransition(Fade(&running, 0.0f, 4.0f, 1000), true);
    m_transitions->AddTransition(Fade(&waiting, 1.0f, -4.0f, 1000), false);
    Frame();
    m_transitions->Term();
    ASSERT_FALSE(running.calls.empty());
    EXPECT_EQ(running.calls.back().value, 4.0f);
    EXPECT_TRUE(running.calls.back().done);
    ASSERT_EQ(waiting.calls.size(), 1u);
    EXPECT_EQ(waiting.calls.back().value, -4.0f);
    EXPECT_EQ(m_transitions->AddTransition(Fade(&waiting, 0.0f, 1.0f, 42), true), nullptr);
}
