// The 2D backdrop: its own space with its first level, a camera drifting around a fixed point by
// that space's clock, and the space gone with the backdrop's object without leaving the game flow
// anything to act on.
#include "../Flow/GameFlowTestSupport.h"
#include "../../Math/MathTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/FlowSupport.h"
#include "Gameplay/Projected/Background2DComponent.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;
using MathTest::VectorNear;

namespace {

class Background2DTest : public GameFlowTest {
protected:
    Background2DTest()
    {
        WriteBackSpace("levelList = [ BackLevel, Level1, ],");
        WritePrototype("BackgroundCamera", "    Transform = { },\n    Camera = { },\n    ActionList = { },");
        WritePrototype("BareCamera", "    Transform = { },\n    Camera = { },");
        WritePrototype("Backdrop", "    Transform = { },\n    Background2DComponent = { },");
        WriteLevel("BackLevel", "{ protoBase = BackgroundCamera, name = BackgroundCamera, },");
    }
    void WriteBackSpace(const std::string& flow)
    {
        WritePrototype("BackSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { " + flow
                + " },\n    ActionList = { },");
    }
    GameObject* Backdrop() { return Live(m_backdrop->Get<Background2DComponent>()->GetBackdrop()); }
    Transform& CameraBody() { return *Find("BackgroundCamera")->Get<Transform>(); }
    // The unit vector the camera looks along.
    Vector Looking() { return -CameraBody().GetRotation()[2]; }

    GameObject* m_backdrop = nullptr;
};

Vector Unit(Vector v)
{
    v.w = 0.0f;
    return v / Length3(v);
}

}

TEST_F(Background2DTest, TheCameraDriftsAroundItsPointByTheBackdropsOwnClock)
{
    StartFlow();
    m_backdrop = Spawn("Backdrop", "Backdrop");
    ASSERT_NE(Backdrop(), nullptr);
    EXPECT_EQ(Backdrop()->Get<GameplaySpace>()->m_currentLevel, StringRange("BackLevel"));
    ASSERT_NE(Find("BackgroundCamera"), nullptr);
    EXPECT_EQ(Find("BackgroundCamera")->GetSpace(), Backdrop());
    // Outside a drawn space the camera says so; its axes work all the same.
    m_errors.Clear();

    // At the clock's start the camera stands five units before the point, looking along +Y.
    Find("BackgroundCamera")->Get<ActionList>()->Update(0.0f);
    EXPECT_TRUE(VectorNear(CameraBody().GetPosition(), Vector(-3.94258f, -13.91621f, 5.1045f, 1), 1e-5f));
    EXPECT_TRUE(VectorNear(Looking(), Vector(0, 1, 0, 0)));

    Steps(20);
    ASSERT_DOUBLE_EQ(Backdrop()->Get<TimeSpace>()->GetTime(), 2.0);
    Vector at = CameraBody().GetPosition();
    EXPECT_TRUE(VectorNear(at, Vector(0.26477f, -11.82463f, 3.81552f, 1), 1e-4f));
    EXPECT_TRUE(VectorNear(Looking(), Unit(Background2DComponent::PathCentre - at), 1e-5f));

    // A paused backdrop holds its camera still, though the game's clock runs on.
    Backdrop()->Get<TimeSpace>()->m_paused = true;
    Steps(3);
    EXPECT_EQ(CameraBody().GetPosition(), at);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(Background2DTest, ALevelBegunInTheMainSpaceTakesTheBackdropWithItsSpaceAndBeginsOnce)
{
    StartFlow();
    m_backdrop = Spawn("Backdrop", "Backdrop");
    GameObjectHandle space = m_backdrop->Get<Background2DComponent>()->GetBackdrop();
    Steps(2);
    m_heard.Take();

    // The engine's start reaches the main space only; its level replaces the backdrop's object.
    MainSpace()->Get<TimeSpace>()->m_paused = true;
    SendToEngineObject("StartLevel", String::FromLiteral("Level2"), false);
    EXPECT_TRUE(Live(space)->Get<GameplaySpace>()->m_pendingLevel.Empty());
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level2"));
    EXPECT_EQ(Find("Backdrop"), nullptr);
    EXPECT_FALSE(space.IsValid());
    EXPECT_EQ(Find("BackgroundCamera"), nullptr);
    EXPECT_EQ(TakeHeard("LevelLoaded").size(), 1u);

    MainSpace()->Get<TimeSpace>()->m_paused = true;
    SendToEngineObject("StartLevel", String::FromLiteral("Level3"), false);
    Steps(3);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level3"));
    EXPECT_EQ(TakeHeard("LevelLoaded").size(), 1u);
}

TEST_F(Background2DTest, DestroyingTheBackdropsObjectDestroysItsSpace)
{
    StartFlow();
    m_backdrop = Spawn("Backdrop", "Backdrop");
    GameObjectHandle space = m_backdrop->Get<Background2DComponent>()->GetBackdrop();
    Step();
    Destroy(m_backdrop);
    EXPECT_FALSE(space.IsValid());
    EXPECT_EQ(Find("BackgroundCamera"), nullptr);
    Steps(2);
}

TEST_F(Background2DTest, ABackdropWithoutLevelOrCameraPartsStopsAfterItsReport)
{
    struct Case {
        const char* flow;
        const char* level;
        const char* report;
    };
    const Case cases[] = {
        {"", "{ protoBase = BackgroundCamera, name = BackgroundCamera, },", "The BackSpace needs at least one level!"},
        {"levelList = [ BackLevel, ],", "{ protoBase = Crate, name = crate, },", "has no BackgroundCamera"},
        {"levelList = [ BackLevel, ],", "{ protoBase = BareCamera, name = BackgroundCamera, },",
            "Contained no component named 'ActionList'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        WriteBackSpace(c.flow);
        WriteLevel("BackLevel", c.level);
        StartFlow();
        m_errors.Clear();
        m_backdrop = Spawn("Backdrop", "Backdrop");
        EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
        ASSERT_NE(Backdrop(), nullptr);
        Steps(2);
        if (GameObject* camera = Find("BackgroundCamera")) {
            EXPECT_EQ(camera->Get<Transform>()->GetPosition(), Vector(0, 0, 0, 1));
        }
        Destroy(m_backdrop);
        EXPECT_EQ(Find("BackgroundCamera"), nullptr);
        m_engine.reset();
    }
}

// The backdrop's level is begun in a space of its own, not the player's: the HUD and the avatar's
// indicator belong to the player's level, so neither the backdrop's begin nor its space's frames
// send the HUD anything.
TEST_F(Background2DTest, TheBackdropsLevelLeavesTheHUDToThePlayersSpace)
{
    WriteLevel("BackLevel", "{ protoBase = BackgroundCamera, name = BackgroundCamera, },", "showCredits = true,");
    StartFlow();
    PlacePlayers(Vector(2.0f, 0.5f, 0.5f, 0.0f));
    Steps(2);
    TakeHeard("");
    m_backdrop = Spawn("Backdrop", "Backdrop");
    Steps(3);
    EXPECT_TRUE(TakeHeard("DisplayHub0Credits").empty());
    // One a frame, from the player's space alone.
    EXPECT_EQ(TakeHeard("SetIndicatorVisible"), std::vector<std::string>(3, "SetIndicatorVisible true"));
    EXPECT_EQ(TakeHeard("UpdateIndicator").size(), 3u);
}
