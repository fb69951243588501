// The goal sequence and the triggers that end a level or a stage of one.
#include "GameFlowTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/GameplayGlobals.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Gameplay/Projected/PixelController.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsSpace.h"
#include "Physics/CollisionPair.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

using namespace Orlavane;

namespace {

class GoalTriggerTest : public GameFlowTest {
protected:
    GoalTriggerTest()
    {
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n"
            "    GameplaySpace = { levelList = [ Level1, Level2, Level3, ], },\n"
            "    AnalyticsSpace = { },\n    ActionList = { },\n    InputSpace = { },\n    GraphicsSpace = { },");
        WritePrototype("Goal", "    Transform = { position = ( 0, 10, 0, 1 ), },\n    ActionList = { },");
        WritePrototype("Door", "    Transform = { },");
        WritePrototype("ExitPortal",
            "    Transform = { position = ( 0, 10, 0, 1 ), },\n    ActionList = { },\n"
            "    Trigger3D = { trigger = \"PortalExit(Level3, Portal2)\", },");
        WritePrototype("Avatar", "    Transform = { position = ( 2, 0, 0, 1 ), },");
        WritePrototype("Walker", "    Transform = { },\n    Camera = { },\n    ActionList = { },");
        WritePrototype("Rider",
            "    Transform = { },\n    ActionList = { },\n    Rail = { transforms = [ { }, { }, ], },\n"
            "    RailPlayer = { },");
    }
    void Start()
    {
        StartFlow();
        Flow().StartLevel(String::FromLiteral("Level1"), false);
        Step();
        Spawn("Avatar", "ProjectedPlayer");
        m_heard.Take();
        m_heard.Record(MainSpace(), "NextLevel");
    }
    void Trigger(const char* text, GameObject* object) { GameplaySystem().CallTrigger(StringRange(text), object); }
    float Alpha() { return MainSpace()->Get<GraphicsSpace>()->m_objectColor.w; }
};

}

TEST_F(GoalTriggerTest, AGoalSpinsIntoTheCheeringAvatarThenTheNextLevelStartsOnce)
{
    Start();
    GameObject* goal = Spawn("Goal", "Goal");
    Transform& avatar = *Find("ProjectedPlayer")->Get<Transform>();
    Trigger("TriggerGoal()", goal);
    Trigger("TriggerGoal()", goal);
    EXPECT_EQ(TakeHeard("AudioEvent Play_goal").size(), 1u) << "the goal sounds once";
    EXPECT_EQ(avatar.GetScale(), Vector(4, 4, 4, 0));
    EXPECT_EQ(goal->Get<ActionList>()->GetActions().Size(), 1u) << "the second touch starts nothing";

    // Colour alpha: 0 until t = 0.16, full from t = 0.52 (steps of 0.06 s are t += 0.04).
    Steps(3, 0.06);
    EXPECT_EQ(Alpha(), 0.0f);
    Steps(5, 0.06);
    EXPECT_GT(Alpha(), 0.0f);
    EXPECT_LT(Alpha(), 1.0f);
    Steps(6, 0.06);
    EXPECT_EQ(Alpha(), 1.0f);
    // The goal ends on the avatar at scale 0; the next pass starts the next level.
    Transform& goalTransform = *goal->Get<Transform>();
    Vector lastScale, lastPosition;
    int steps = 0;
    while (TakeHeard("NextLevel").empty() && steps++ < 20) {
        lastScale = goalTransform.GetScale();
        lastPosition = goalTransform.GetPosition();
        Step(0.06);
    }
    EXPECT_EQ(lastScale, Vector(0, 0, 0, 0));
    EXPECT_NEAR(lastPosition.x, 2.0f, 1e-5f);
    EXPECT_NEAR(lastPosition.y, 0.0f, 1e-5f);
    EXPECT_LE(steps, 13);
    EXPECT_EQ(avatar.GetScale(), Vector(1, 1, 1, 0));
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level2"));
    Steps(5);
    EXPECT_TRUE(TakeHeard("NextLevel").empty());
}

// A player standing in a goal touches it in every frame, as the physics sends its contacts after the
// game's update: the frame its sequence ends among them. The goal sounds once, and once only is the
// next level asked for.
TEST_F(GoalTriggerTest, AGoalThePlayerStandsInSoundsOnce)
{
    WritePrototype("GoalPost",
        "    Transform = { position = ( 0, 10, 0, 1 ), },\n    ActionList = { },\n"
        "    Trigger3D = { trigger = \"TriggerGoal()\", },");
    Start();
    GameObject* goal = Spawn("GoalPost", "Goal3D");
    GameObject* player = Spawn("Walker", "Player");
    CollisionPair touch;
    touch.m_first = goal->Get<Transform>();
    touch.m_second = player->Get<Transform>();
    std::size_t sounded = 0;
    std::size_t asked = 0;
    for (int frame = 0; frame < 20 && Flow().m_currentLevel == StringRange("Level1"); ++frame) {
        GetMessager(goal)->Send(StringRange("OnCollide"), touch);
        sounded += TakeHeard("AudioEvent Play_goal").size();
        asked += TakeHeard("NextLevel").size();
        Step();
    }
    EXPECT_EQ(sounded, 1u);
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level2"));
}

TEST_F(GoalTriggerTest, TheGoalFreezesThe2DWorld)
{
    Start();
    GameObject* space2D = Create("Space2D", MainSpace(), "");
    GameObject* avatar2D = Create("Player2D", space2D, "Player2D");
    Trigger("TriggerGoal()", Spawn("Goal", "Goal"));
    EXPECT_TRUE(avatar2D->Get<PixelController>()->m_dead);
    EXPECT_TRUE(space2D->Get<TimeSpace>()->m_paused);
    Steps(16);
    EXPECT_FALSE(avatar2D->Get<PixelController>()->m_dead) << "the cheering avatar lives on";
}

TEST_F(GoalTriggerTest, AnExitPortalReturnsToTheLevelBelowOnTheStackAtItsPortal)
{
    Start();
    GameplaySpace::SaveData& save = Flow().m_saveData;
    save.m_prevLevelData.Resize(1);
    save.m_prevLevelData[0].m_restoreEntry = true;
    GameObject* exit = Spawn("ExitPortal", "Exit");
    Trigger("PortalExit(Level3, Portal2)", exit);
    Trigger("PortalExit(Level3, Portal2)", exit);
    EXPECT_EQ(TakeHeard("AudioEvent Play_goal").size(), 1u) << "touched again while it runs, the exit sounds nothing";
    EXPECT_TRUE(Flow().m_inTransition);
    Steps(20);
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    EXPECT_FALSE(exit->Get<Trigger3D>()->m_trigger.Empty());
    Step();
    EXPECT_TRUE(exit->Get<Trigger3D>()->m_trigger.Empty()) << "the exit cannot fire again";
    ASSERT_EQ(save.m_prevLevelData.Size(), 1u) << "the one entry is kept";
    EXPECT_EQ(save.m_prevLevelData[0].m_levelName, StringRange("Level3"));
    EXPECT_EQ(save.m_prevLevelData[0].m_portalName, StringRange("Portal2"));
    EXPECT_FALSE(save.m_prevLevelData[0].m_restoreEntry);
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level3"));
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level3"));
    EXPECT_FALSE(Flow().m_inTransition);

    // A longer stack gives up its top.
    save.PushLevelData(String::FromLiteral("Level3"), String::FromLiteral("P"));
    save.PushLevelData(String::FromLiteral("Level1"), String::FromLiteral("Q"));
    Trigger("PortalExit(Level2, Portal9)", Spawn("Goal", "Exit2"));
    Steps(22);
    EXPECT_EQ(save.m_prevLevelData.Size(), 2u);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level2"));
}

TEST_F(GoalTriggerTest, AnExitPortalWithoutALevelIsReportedAndLeavesThePlayerInPlace)
{
    Start();
    GameObject* exit = Spawn("ExitPortal", "Exit");
    Trigger("PortalExit(, Portal2)", exit);
    Steps(22);
    EXPECT_TRUE(exit->Get<Trigger3D>()->m_trigger.Empty()) << "nor fire again to be reported again";
    EXPECT_TRUE(m_errors.Contains("Unnamed level.")) << Reports();
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    EXPECT_FALSE(Flow().m_inTransition);
    EXPECT_EQ(Flow().m_space2D, nullptr);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    EXPECT_EQ(Flow().m_saveData.m_prevLevelData.Size(), 4u);
}

TEST_F(GoalTriggerTest, AnExitWithItsDoorPlaysTheDoorAndCompletesNothing)
{
    Start();
    GameObject* door = Spawn("Door", "Door1");
    m_heard.Record(door, "PlayTimeline");
    Trigger("TriggerExit(Door1)", Spawn("Goal", "Exit"));
    EXPECT_EQ(TakeHeard("PlayTimeline"), std::vector<std::string>{"PlayTimeline"});
    EXPECT_TRUE(TakeHeard("AudioEvent Play_goal").empty());
    Step();
    EXPECT_EQ(Find("ProjectedPlayer"), nullptr);
    Steps(30);
    EXPECT_TRUE(TakeHeard("NextLevel").empty());

    // Without the door the exit is a goal.
    Trigger("TriggerExit(Nowhere)", Spawn("Goal", "Exit2"));
    EXPECT_EQ(TakeHeard("AudioEvent Play_goal").size(), 1u);
}

TEST_F(GoalTriggerTest, ARailExitTurnsThePlayerToItsTargetWalksPastItAndCompletesTheLevelThere)
{
    Start();
    GameObject* player = Spawn("Walker", "Player");
    GameObject* target = Spawn("Goal", "Door");
    m_heard.Record(player, "SetActive");
    Trigger("RailExitLevel(Door)", nullptr);
    EXPECT_EQ(TakeHeard("SetActive"), std::vector<std::string>{"SetActive false"});

    // Half a second of turning: then it faces the target, 10 units along +Y.
    Steps(5);
    Vector forward = -player->Get<Camera>()->GetBackward();
    EXPECT_NEAR(forward.y, 1.0f, 1e-4f);
    EXPECT_EQ(player->Get<Transform>()->GetPosition(), Vector(0, 0, 0, 1));

    // 15 units a second until it has passed the target, which completes the level.
    int steps = 0;
    while (TakeHeard("AudioEvent Play_goal").empty() && steps++ < 30)
        Step();
    float y = player->Get<Transform>()->GetPosition().y;
    EXPECT_GE(y, 10.0f);
    EXPECT_LT(y, 10.0f + 1.5f);
    EXPECT_EQ(steps, 8);
    EXPECT_FALSE(target->Get<ActionList>()->GetActions().Empty()) << "the target runs the goal";
    steps = 0;
    while (TakeHeard("NextLevel").empty() && steps++ < 30)
        Step();
    EXPECT_GE(steps, 14) << "after the goal's 1.5 s";
    EXPECT_LE(steps, 16);
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level2"));

    // Without its target the exit is reported and nothing moves.
    m_errors.Clear();
    Trigger("RailExitLevel(Nowhere)", nullptr);
    EXPECT_TRUE(m_errors.Contains("RailExitLevel needs the objects Nowhere")) << Reports();
    EXPECT_TRUE(TakeHeard("SetActive").empty());
}

TEST_F(GoalTriggerTest, FirstRotationRidesTheRailOnlyFromItsFirstPointForTheGlobalsTime)
{
    Write("GameplayGlobals.trr",
        "resource = {\n  GameplayGlobalsImpl = {\n    data = { firstRotationTime = { float = 2, }, },\n  },\n}\n");
    Start();
    GameObject* rider = Spawn("Rider", "Player");
    RailPlayer& rail = *rider->Get<RailPlayer>();
    rail.m_currentPoint = 1;
    Trigger("FirstRotation()", Spawn("Goal", "Turn"));
    EXPECT_TRUE(TakeHeard("AudioEvent FirstRotation").empty());

    rail.m_currentPoint = 0;
    Trigger("FirstRotation()", Spawn("Goal", "Turn2"));
    EXPECT_EQ(TakeHeard("AudioEvent FirstRotation").size(), 1u);
    EXPECT_TRUE(rail.m_moving);
    // The space's colour fades as 1 - t² over the globals' 2 s, black throughout: one colour a
    // step of 0.1 s, t = 0.25, 0.5 and 0.75 after 5, 10 and 15 of them, 1 after the 20th, none after.
    const float alphas[] = {0.9375f, 0.75f, 0.4375f, 0.0f};
    for (float alpha : alphas) {
        Steps(5);
        EXPECT_EQ(TakeHeard("SetObjectColor").size(), 5u) << alpha;
        const Vector colour = MainSpace()->Get<GraphicsSpace>()->m_objectColor;
        EXPECT_EQ(Vector(colour.x, colour.y, colour.z, 0.0f), Vector(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(colour.w, alpha, 1e-5f);
    }
    EXPECT_EQ(MainSpace()->Get<GraphicsSpace>()->m_objectColor.w, 0.0f);
    Steps(2);
    EXPECT_TRUE(TakeHeard("SetObjectColor").empty()) << "the fade ends with its 2 s";
    EXPECT_EQ(m_errors.Count(), m_errors.Count("is not a system!")) << Reports();
}

TEST_F(GoalTriggerTest, AFirstRotationTimeThatIsNoTimeAboveZeroIsReportedAndOneSecondIsUsed)
{
    Write("GameplayGlobals.trr", "resource = {\n  GameplayGlobalsImpl = {\n    data = { },\n  },\n}\n");
    Start();
    GameObject* rider = Spawn("Rider", "Player");
    GameplayGlobalsImpl* globals = GetGameplayGlobals();
    ASSERT_NE(globals, nullptr);
    const Variant values[] = {Variant(), Variant::Of(String::FromLiteral("soon")), Variant::Of(-1.0f),
        Variant::Of(0.0f), Variant::Of(std::numeric_limits<float>::quiet_NaN())};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        globals->m_data.Clear();
        if (i > 0)
            globals->m_data.Insert(String::FromLiteral("firstRotationTime"), values[i]);
        m_errors.Clear();
        rider->Get<RailPlayer>()->m_currentPoint = 0;
        Trigger("FirstRotation()", Spawn("Goal", ""));
        EXPECT_TRUE(m_errors.Contains("firstRotationTime is no time above 0")) << i << Reports();
        Steps(10);
        EXPECT_TRUE(rider->Get<RailPlayer>()->m_moving) << i;
        Steps(2);
        EXPECT_FALSE(rider->Get<RailPlayer>()->m_moving) << i;
    }
}

TEST_F(GoalTriggerTest, UnlockAndStart2DLevelWorkOnTheTriggersSpace)
{
    Start();
    GameObject* sign = Spawn("Goal", "Sign");
    Trigger("UnlockLevel(Secret)", sign);
    Trigger("UnlockLevel(Secret)", sign);
    ASSERT_EQ(Flow().m_unlockedLevels.Size(), 1u);
    EXPECT_EQ(Flow().m_unlockedLevels[0], StringRange("Secret"));
    Trigger("Start2DLevel()", sign);
    EXPECT_EQ(MainSpace()->Get<GraphicsSpace>()->m_objectColor, Vector(0, 0, 0, 1));
}
