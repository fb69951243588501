#include "../GameplayTestSupport.h"
#include "../../Math/MathTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/Rail.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Projected/PixelController.h"
#include "Math/Matrix.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Orlavane;
using MathTest::MatrixNear;
using MathTest::VectorNear;

namespace {

constexpr float QuarterTurn = std::numbers::pi_v<float> / 2;
const Vector ZAxis(0, 0, 1, 0);

// Three points along x: the last one turned a quarter about Z, each with its own scale.
const char* const ThreePoints =
    "transforms = [ { position = ( 0, 0, 0, 1 ), scale = ( 1, 1, 1, 0 ), }, "
    "{ position = ( 2, 0, 0, 1 ), scale = ( 2, 2, 2, 0 ), }, "
    "{ position = ( 4, 0, 0, 1 ), rotation = ( ( 0, 1, 0, 0 ), ( -1, 0, 0, 0 ), ( 0, 0, 1, 0 ), ( 0, 0, 0, 1 ) ), "
    "scale = ( 3, 3, 3, 0 ), }, ],";

class RailPlayerTest : public GameplayTest {
protected:
    RailPlayerTest()
    {
        WriteLift("Lift", ThreePoints);
        WriteLift("Bare", "");
        WritePrototype("Player2D", "    Transform = { },\n    PixelController = { },\n    ActionList = { },");
        WritePrototype(
            "Player", "    Transform = { },\n    Camera = { },\n    RigidBody = { },\n    PlayerController = { },");
        // The first-person player placed without a rotation looks along +Y.
        WritePrototype(
            "ProjectedPlayer", "    Transform = { position = ( 0, 5, 0, 1 ), },\n    ProjectedPlayer = { },");
        WritePrototype("Space2D", "    ObjectSpace = { },\n    TimeSpace = { },");
        WritePrototype("DeathBorder", "    Transform = { },");
        WritePrototype("HUDBrowser", "    Transform = { },");
        WriteMainSpace("    GraphicsSpace = { },");
    }
    // The first-person player with the avatar straight ahead and the HUD, so that the 2D mode can be entered;
    // the switches are heard on the main space.
    void PlacePlayers()
    {
        Spawn("Player", "Player");
        Spawn("ProjectedPlayer", "ProjectedPlayer");
        Spawn("HUDBrowser", "HUDBrowser");
        m_heard.Record(MainSpace(), "To2D");
        m_heard.Record(MainSpace(), "To3D");
    }
    void WriteLift(const std::string& name, const std::string& points)
    {
        WritePrototype(
            name, "    Transform = { },\n    Rail = { " + points + " },\n    RailPlayer = { },\n    ActionList = { },");
    }

    void Send(const char* message) { GetMessager(MainSpace())->Send(StringRange(message)); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(0.1);
    }
};

}

TEST_F(RailPlayerTest, ARailObjectStartsOnItsFirstPoint)
{
    WritePrototype("Offset",
        "    Transform = { position = ( 9, 9, 9, 1 ), scale = ( 5, 5, 5, 0 ), },\n"
        "    Rail = { transforms = [ { position = ( 1, 2, 3, 1 ), scale = ( 2, 2, 2, 0 ), }, ], },\n"
        "    RailPlayer = { },\n    ActionList = { },");
    StartGameplay();
    Transform& transform = *Spawn("Offset")->Get<Transform>();
    EXPECT_EQ(transform.GetPosition(), Vector(1, 2, 3, 1));
    EXPECT_EQ(transform.GetScale(), Vector(2, 2, 2, 0));
}

TEST_F(RailPlayerTest, ForwardsFromTheLastPointMovesToTheFirstInTwoSecondsKeepingTheScale)
{
    StartGameplay();
    PlacePlayers();
    GameObject* lift = Spawn("Lift", "Lift");
    RailPlayer& player = *lift->Get<RailPlayer>();
    Transform& transform = *lift->Get<Transform>();
    player.m_currentPoint = 2;
    transform = lift->Get<Rail>()->m_transforms[2];

    Send("RailForwards");
    EXPECT_EQ(player.m_currentPoint, 0);
    EXPECT_TRUE(player.m_moving);
    EXPECT_EQ(Flow().m_space2D, nullptr);

    Frames(10);
    EXPECT_TRUE(VectorNear(transform.GetPosition(), Vector(2, 0, 0, 1), 1e-4f));
    EXPECT_TRUE(MatrixNear(transform.GetRotation(), Matrix::RotationAxis(ZAxis, QuarterTurn / 2), 1e-4f));
    EXPECT_EQ(transform.GetScale(), Vector(3, 3, 3, 0));
    EXPECT_EQ(Flow().m_space2D, nullptr);

    Frames(10);
    EXPECT_TRUE(VectorNear(transform.GetPosition(), Vector(0, 0, 0, 1), 1e-5f));
    EXPECT_TRUE(player.m_moving);
    Frames(1);
    EXPECT_FALSE(player.m_moving);
    EXPECT_NE(Flow().m_space2D, nullptr);
    EXPECT_EQ(m_heard.Take(), std::vector<std::string>{"To2D"});
    EXPECT_TRUE(MatrixNear(transform.GetRotation(), Matrix::s_identity, 1e-5f));
    // The space's renderer finds no renderer system in a test without one.
    EXPECT_EQ(m_errors.Count(), m_errors.Count("Graphics is not a system!")) << Reports();
}

TEST_F(RailPlayerTest, BackwardsFromTheFirstPointMovesToTheLastInOneSecond)
{
    StartGameplay();
    GameObject* lift = Spawn("Lift", "Lift");
    Send("RailBackwards");
    EXPECT_EQ(lift->Get<RailPlayer>()->m_currentPoint, 2);
    Frames(10);
    EXPECT_TRUE(VectorNear(lift->Get<Transform>()->GetPosition(), Vector(4, 0, 0, 1), 1e-5f));
    Frames(1);
    EXPECT_FALSE(lift->Get<RailPlayer>()->m_moving);

    // "RailForwardsTime" takes its own time.
    float seconds = 0.5f;
    GetMessager(MainSpace())->Send(StringRange("RailForwardsTime"), seconds);
    EXPECT_EQ(lift->Get<RailPlayer>()->m_currentPoint, 0);
    Frames(5);
    EXPECT_TRUE(VectorNear(lift->Get<Transform>()->GetPosition(), Vector(0, 0, 0, 1), 1e-5f));
}

TEST_F(RailPlayerTest, RequestsDuringAMoveOrWhileInactiveAreDropped)
{
    StartGameplay();
    GameObject* lift = Spawn("Lift", "Lift");
    RailPlayer& player = *lift->Get<RailPlayer>();
    Send("RailForwards");
    Send("RailForwards");
    Send("RailBackwards");
    EXPECT_EQ(player.m_currentPoint, 1);
    EXPECT_EQ(lift->Get<ActionList>()->GetActions().Size(), 1u);

    bool inactive = false;
    GetMessager(lift)->Send(StringRange("SetActive"), inactive);
    // The move under way finishes.
    Frames(21);
    EXPECT_FALSE(player.m_moving);
    EXPECT_TRUE(VectorNear(lift->Get<Transform>()->GetPosition(), Vector(2, 0, 0, 1), 1e-5f));
    Send("RailForwards");
    EXPECT_EQ(player.m_currentPoint, 1);
    bool active = true;
    GetMessager(lift)->Send(StringRange("SetActive"), active);
    Send("RailForwards");
    EXPECT_EQ(player.m_currentPoint, 2);
}

TEST_F(RailPlayerTest, EveryRailOfTheSpaceHearsOneRequestAndALevelWithRailsStartsIn2D)
{
    StartGameplay();
    PlacePlayers();
    GameObject* first = Spawn("Lift");
    GameObject* second = Spawn("Lift");
    Send("RailForwards");
    EXPECT_EQ(first->Get<RailPlayer>()->m_currentPoint, 1);
    EXPECT_EQ(second->Get<RailPlayer>()->m_currentPoint, 1);
    Send("LevelLoaded");
    EXPECT_NE(Flow().m_space2D, nullptr);
    EXPECT_EQ(m_heard.Take(), std::vector<std::string>{"To2D"}) << "the second rail finds the 2D mode on";
}

TEST_F(RailPlayerTest, BackwardsWaitsWhileTheAvatarIsDying)
{
    StartGameplay();
    GameObject* lift = Spawn("Lift");
    Spawn("Player2D", "Player2D")->Get<PixelController>()->m_dead = true;
    Send("RailBackwards");
    EXPECT_EQ(lift->Get<RailPlayer>()->m_currentPoint, 0);
    EXPECT_FALSE(lift->Get<RailPlayer>()->m_moving);
    Find("Player2D")->Get<PixelController>()->m_dead = false;
    Send("RailBackwards");
    EXPECT_EQ(lift->Get<RailPlayer>()->m_currentPoint, 2);
}

TEST_F(RailPlayerTest, ARailWithoutPointsRefusesTheMoveAndChangesNothing)
{
    StartGameplay();
    GameObject* bare = Spawn("Bare", "Bare");
    Send("RailForwards");
    Send("RailBackwards");
    RailPlayer& player = *bare->Get<RailPlayer>();
    EXPECT_EQ(player.m_currentPoint, 0);
    EXPECT_FALSE(player.m_moving);
    EXPECT_EQ(Flow().m_space2D, nullptr);
    EXPECT_TRUE(bare->Get<ActionList>()->GetActions().Empty());
    EXPECT_EQ(m_errors.Count("has no points"), 2u) << Reports();

    EXPECT_EQ(bare->Get<Rail>()->MakeMoveAction(0, 1.0f, bare), nullptr);
    EXPECT_TRUE(m_errors.Contains("Extraction index 0 out of bounds.")) << Reports();
}
