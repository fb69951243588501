#include "../Engine/EngineTestSupport.h"

#include "GameObject/TimeSpace.h"

#include <gtest/gtest.h>

using namespace Orlavane;

TEST(TimeSpace, StepsAreClampedPausesStopGameTimeAndTheFirstStepIsZero)
{
    // A counter of 1000 ticks per second.
    constexpr u64 Frequency = 1000;
    struct Frame {
        u64 counter;
        bool paused;
        float step;
        float realStep;
        double time;
    };
    const Frame frames[] = {
        // The first update gives 0 whatever the counter reads.
        {5000, false, 0.0f, 0.0f, 0.0},
        {5016, false, 0.016f, 0.016f, 0.016},
        // Half a second: the step stops at 0.1, the game time takes it all.
        {5516, false, 0.1f, 0.1f, 0.516},
        {5616, false, 0.1f, 0.1f, 0.616},
        // Paused: no step, no game time, the real step goes on (clamped too).
        {5636, true, 0.0f, 0.02f, 0.616},
        {6636, true, 0.0f, 0.1f, 0.616},
        // The counter kept moving while paused: the next step is a normal one.
        {6666, false, 0.03f, 0.03f, 0.646},
    };
    TimeSpace clock;
    EXPECT_EQ(clock.GetTime(), 0.0);
    u32 count = 0;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.counter);
        clock.m_paused = frame.paused;
        clock.Update(frame.counter, Frequency);
        EXPECT_FLOAT_EQ(clock.m_step, frame.step);
        EXPECT_FLOAT_EQ(clock.m_realStep, frame.realStep);
        EXPECT_NEAR(clock.GetTime(), frame.time, 1e-12);
        EXPECT_EQ(clock.m_frameCount, ++count);
    }
    EXPECT_EQ(clock.m_step, 0.03f);
    // The clamp is the float nearest 0.1.
    clock.Update(9999, Frequency);
    EXPECT_EQ(clock.m_step, 0.1f);
}

TEST_F(EngineRuntimeTest, ClocksJoinTheEngineListWithTheirSpacesAndTheLastTakesAFreedPlace)
{
    WritePrototype("Space", "    ObjectSpace = { },\n    TimeSpace = { },");
    Start();
    Array<TimeSpace*>& clocks = m_engine->GetTimeSpaces();
    // "MainSpace" carries the first.
    ASSERT_EQ(clocks.Size(), 1u);
    GameObject* spaces[3];
    for (GameObject*& space : spaces)
        space = Create("Space", nullptr, "");
    ASSERT_EQ(clocks.Size(), 4u);
    for (std::size_t i = 0; i < clocks.Size(); ++i)
        EXPECT_EQ(clocks[i]->m_listIndex, static_cast<i32>(i));
    EXPECT_EQ(clocks[2], spaces[1]->Get<TimeSpace>());

    // A copy (as prototypes make) takes the readings but no place in the list.
    TimeSpace* last = spaces[2]->Get<TimeSpace>();
    last->Update(100, 1000);
    last->Update(150, 1000);
    TimeSpace copy(*last);
    EXPECT_EQ(copy.m_listIndex, -1);
    EXPECT_EQ(copy.m_frameCount, 2u);
    EXPECT_EQ(copy.GetTime(), 0.05);
    *last = TimeSpace();
    EXPECT_EQ(last->m_listIndex, 3);

    m_engine->GetObjectManager()->Destroy(spaces[1]->GetHandle());
    m_engine->GetObjectManager()->Update();
    ASSERT_EQ(clocks.Size(), 3u);
    EXPECT_EQ(clocks[2], last);
    EXPECT_EQ(last->m_listIndex, 2);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
