#include "../GameplayTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Gameplay/Animation/Timeline.h"
#include "Gameplay/Level/TriggerFunction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orlavane;

namespace {

using Log = std::vector<std::string>;

Log& Marks()
{
    static Log marks;
    return marks;
}

void Mark(StringRange label)
{
    Marks().emplace_back(label.View());
}

class TimelineTest : public GameplayTest {
protected:
    TimelineTest()
    {
        Marks().clear();
        WritePrototype("Door", "    Transform = { },");
    }

    // An object "Animator" whose Timeline has the members given (as written inside its braces).
    Timeline& Animator(const std::string& members)
    {
        WritePrototype("Animator", "    Timeline = { " + members + " },");
        StartGameplay();
        GameplaySystem().AddTriggerFunction(String::FromLiteral("Mark"), TriggerRow<&Mark>());
        m_heard.Record(m_engine.get(), "AudioEvent");
        return *Spawn("Animator", "Animator")->Get<Timeline>();
    }

    // Updates with step, logging the clock after each, and the marks of each update as "<n> <mark>".
    Log Run(Timeline& timeline, int updates, float step, Log* times = nullptr)
    {
        Log fired;
        for (int n = 1; n <= updates; ++n) {
            Marks().clear();
            timeline.Update(step);
            if (times)
                times->push_back(std::to_string(timeline.GetCurrentTime()).substr(0, 4));
            for (const std::string& mark : Marks())
                fired.push_back(std::to_string(n) + " " + mark);
        }
        return fired;
    }
};

const char* const EntriesAt0And2 = "triggers = [ { time = 2, triggers = [ \"Mark(two)\" ], }, "
                                   "{ time = 0, triggers = [ \"Mark(zero)\" ], }, ],";

}

TEST_F(TimelineTest, ALoopingTimelineWrapsAndFiresTheEntriesItPasses)
{
    Timeline& timeline = Animator(std::string("looping = true, playByDefault = true, duration = 2, ") + EntriesAt0And2);
    Log times;
    Log fired = Run(timeline, 6, 0.5f, &times);
    EXPECT_EQ(times, (Log{"0.50", "1.00", "1.50", "2.00", "0.00", "0.50"}));
    EXPECT_EQ(fired, (Log{"1 zero", "4 two", "5 zero", "6 zero"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(TimelineTest, ForwardsAnExactLandingFiresTwiceAndBackwardsNever)
{
    Timeline& forwards = Animator("playByDefault = true, triggers = [ { time = 1, triggers = [ \"Mark(one)\" ], }, ],");
    EXPECT_EQ(Run(forwards, 4, 0.5f), (Log{"2 one", "3 one"}));

    Timeline& backwards = *Spawn("Animator")->Get<Timeline>();
    backwards.m_playSpeed = -1.0f;
    backwards.SetCurrentTime(1.0f);
    backwards.ClearTriggers();
    backwards.AddTriggerTime(0.5f).AddTrigger(String::FromLiteral("Mark(half)"));
    backwards.AddTriggerTime(0.25f).AddTrigger(String::FromLiteral("Mark(quarter)"));
    EXPECT_EQ(Run(backwards, 3, 0.5f), (Log{"2 quarter"}));
}

TEST_F(TimelineTest, AtSpeedZeroTheTracksAreWrittenAndAnEntryAtTheClockFiresEveryUpdate)
{
    Timeline& timeline =
        Animator("playByDefault = true, playSpeed = 0, triggers = [ { time = 0, triggers = [ \"Mark(now)\" ], }, ], "
                 "slots = [ { name = Door, properties = [ { compName = Transform, propName = position, "
                 "frames = [ { time = 0, value = { Vector = ( 4, 0, 0, 1 ), }, }, ], }, ], }, ],");
    GameObject* door = Spawn("Door", "Door");
    EXPECT_EQ(Run(timeline, 3, 0.1f), (Log{"1 now", "2 now", "3 now"}));
    EXPECT_EQ(door->Get<Transform>()->GetPosition(), Vector(4, 0, 0, 1));
    door->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
    Run(timeline, 1, 0.1f);
    EXPECT_EQ(door->Get<Transform>()->GetPosition(), Vector(4, 0, 0, 1));
    // A step of 0 does nothing at all.
    door->Get<Transform>()->SetPosition(Vector(0, 0, 0, 1));
    EXPECT_TRUE(Run(timeline, 1, 0.0f).empty());
    EXPECT_EQ(door->Get<Transform>()->GetPosition(), Vector(0, 0, 0, 1));
}

TEST_F(TimelineTest, DirectionTextsTurnTheTimelineFromTheNextUpdate)
{
    struct Case {
        float speed;
        const char* text;
        float after;
    };
    const Case cases[] = {
        {1.0f, "PlayBackwards()", -1.0f},
        {-2.0f, "PlayBackwards()", -2.0f},
        {-2.0f, "PlayForwards()", 2.0f},
        {0.0f, "PlayForwards()", 0.0f},
        {3.0f, "PlayForwards()", 3.0f},
    };
    Timeline& timeline = Animator("playByDefault = true,");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.speed);
        // The update's step crosses the entry at 0.5 (stands on it at speed 0).
        timeline.m_playSpeed = c.speed;
        timeline.SetCurrentTime(0.5f - c.speed * 0.05f);
        timeline.ClearTriggers();
        timeline.AddTriggerTime(0.5f).AddTrigger(String::FromLiteral(c.text));
        timeline.Update(0.1f);
        EXPECT_EQ(timeline.m_playSpeed, c.after);
    }
    // The update that turns keeps its own step.
    timeline.m_playSpeed = 1.0f;
    timeline.SetCurrentTime(0.0f);
    timeline.ClearTriggers();
    timeline.AddTriggerTime(0.5f).AddTrigger(String::FromLiteral("PlayBackwards()"));
    timeline.Update(0.5f);
    EXPECT_EQ(timeline.GetCurrentTime(), 0.5f);
    timeline.Update(0.25f);
    EXPECT_EQ(timeline.GetCurrentTime(), 0.25f);
}

TEST_F(TimelineTest, AudioEventTextsSendTheirNameAsItStandsAndOthersGoToTheTriggerFunctions)
{
    Timeline& timeline = Animator("playByDefault = true, triggers = [ { time = 0, triggers = [ \"AudioEvent( x )\", "
                                  "\"AudioEvent()\", \"audioevent(y)\", \"Mark(after)\" ], }, ],");
    EXPECT_EQ(Run(timeline, 1, 0.1f), (Log{"1 after"}));
    EXPECT_EQ(m_heard.Take(), (Log{"AudioEvent  x ", "AudioEvent "}));
    EXPECT_EQ(m_errors.Count(), 1u) << Reports();
    EXPECT_TRUE(m_errors.Contains("No trigger function exists for \"audioevent(y)\"")) << Reports();
}

TEST_F(TimelineTest, MessagesPlayPauseAndStopIt)
{
    Timeline& timeline = Animator("duration = 5,");
    EXPECT_FALSE(timeline.IsPlaying());
    Run(timeline, 1, 0.5f);
    EXPECT_EQ(timeline.GetCurrentTime(), 0.0f);
    Messager* messager = GetMessager(Find("Animator"));
    messager->Send(StringRange("PlayTimeline"));
    Run(timeline, 2, 0.5f);
    messager->Send(StringRange("PauseTimeline"));
    Run(timeline, 2, 0.5f);
    EXPECT_EQ(timeline.GetCurrentTime(), 1.0f);
    messager->Send(StringRange("PlayTimeline"));
    Run(timeline, 1, 0.5f);
    EXPECT_EQ(timeline.GetCurrentTime(), 1.5f);
    messager->Send(StringRange("StopTimeline"));
    EXPECT_FALSE(timeline.IsPlaying());
    EXPECT_EQ(timeline.GetCurrentTime(), 0.0f);

    // Without looping the clock runs on past the end.
    timeline.Play();
    Run(timeline, 30, 0.5f);
    EXPECT_EQ(timeline.GetCurrentTime(), 15.0f);

    VariantFunction play = timeline.BindPlay();
    timeline.Pause();
    Variant result;
    play.Call0(result);
    EXPECT_TRUE(timeline.IsPlaying());
}

TEST_F(TimelineTest, TracksAnimateTheirObjectsFromTheBaseValuesCaptured)
{
    Timeline& timeline = Animator(
        "playByDefault = true, slots = [ "
        "{ name = Door, properties = [ { compName = Transform, propName = position, relative = true, "
        "relativeOffset = { Vector = ( 0, 0, 0, 0 ), }, frames = [ { time = 0, value = { Vector = ( 0, 0, 0, 0 ), }, }, "
        "{ time = 2, value = { Vector = ( 0, 0, 10, 0 ), }, }, ], }, ], }, "
        "{ name = Door, properties = [ { compName = Transform, propName = scale, frames = [ ], }, ], }, ],");
    GameObject* door = Spawn("Door", "Door");
    door->Get<Transform>()->SetPosition(Vector(3, 0, 0, 1));
    // The name's registration captured the first slot of that name only.
    EXPECT_EQ(timeline.GetSlots()[0].m_properties[0].m_baseValue.GetType(), GetMetaData<Vector>());
    EXPECT_TRUE(timeline.GetSlots()[1].m_properties[0].m_baseValue.Empty());
    GetMessager(MainSpace())->Send(StringRange("LevelLoaded"));
    EXPECT_FALSE(timeline.GetSlots()[1].m_properties[0].m_baseValue.Empty());

    Run(timeline, 1, 1.0f);
    EXPECT_EQ(door->Get<Transform>()->GetPosition(), Vector(3, 0, 5, 1));
    Run(timeline, 5, 1.0f);
    EXPECT_EQ(door->Get<Transform>()->GetPosition(), Vector(3, 0, 10, 1));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(TimelineTest, ASelfSlotWithoutAParentFindsOnlyAnObjectOfThatName)
{
    Timeline& timeline = Animator("playByDefault = true, slots = [ { name = \"<self>\", properties = [ "
                                  "{ compName = Transform, propName = position, frames = [ "
                                  "{ time = 0, value = { Vector = ( 1, 1, 1, 1 ), }, }, ], }, ], }, ],");
    GameObject* door = Spawn("Door", "Door");
    Run(timeline, 1, 0.1f);
    EXPECT_EQ(door->Get<Transform>()->GetPosition(), Vector(0, 0, 0, 1));
    GameObject* self = Spawn("Door", "<self>");
    Run(timeline, 1, 0.1f);
    EXPECT_EQ(self->Get<Transform>()->GetPosition(), Vector(1, 1, 1, 1));
}

TEST_F(TimelineTest, AddingATriggerTimeSortsTheEntriesAndReturnsTheNearest)
{
    Timeline& timeline = Animator("");
    timeline.AddTriggerTime(3.0f).AddTrigger(String::FromLiteral("Mark(a)"));
    timeline.AddTriggerTime(1.0f).AddTrigger(String::FromLiteral("Mark(b)"));
    TimelineTriggers& again = timeline.AddTriggerTime(3.0f);
    // The entry already at 3 comes first after sorting and is the one returned.
    EXPECT_EQ(again.m_triggers.Size(), 1u);
    ASSERT_EQ(timeline.m_triggers.Size(), 3u);
    EXPECT_EQ(timeline.m_triggers[0].m_time, 1.0f);
    EXPECT_EQ(timeline.m_triggers[1].m_triggers[0], String::FromLiteral("Mark(a)"));
    EXPECT_TRUE(timeline.m_triggers[2].m_triggers.Empty());

    // Entries of equal times keep their order through the sort, however many there are.
    timeline.ClearTriggers();
    for (int i = 0; i < 40; ++i) {
        TimelineTriggers entry;
        entry.m_time = static_cast<float>(2 - i % 3);
        entry.AddTrigger(String::Format("%d", 16, i));
        timeline.m_triggers.PushBack(entry);
    }
    timeline.AddTriggerTime(9.0f);
    ASSERT_EQ(timeline.m_triggers.Size(), 41u);
    for (std::size_t i = 1; i + 1 < timeline.m_triggers.Size(); ++i) {
        const TimelineTriggers& previous = timeline.m_triggers[i - 1];
        const TimelineTriggers& entry = timeline.m_triggers[i];
        ASSERT_LE(previous.m_time, entry.m_time);
        if (previous.m_time == entry.m_time) {
            EXPECT_LT(std::stoi(previous.m_triggers[0].CStr()), std::stoi(entry.m_triggers[0].CStr()));
        }
    }
}
