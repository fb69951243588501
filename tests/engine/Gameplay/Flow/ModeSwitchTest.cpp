// The off-screen indicator, the Project action and the switches between 3D and 2D: when the
// avatar can be projected, what the 2D mode makes, the death border and what is refused.
#include "GameFlowTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Animation/Animation.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Physics/RigidBody.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class ModeSwitchTest : public GameFlowTest {
protected:
    // Level1 begun with the players in it, the avatar at ndc.
    void Play(const Vector& ndc)
    {
        StartFlow();
        Flow().StartLevel(String::FromLiteral("Level1"), false);
        Step();
        PlacePlayers(ndc);
        m_heard.Take();
    }
    std::vector<std::string> Indicator()
    {
        std::vector<std::string> lines = TakeHeard("UpdateIndicator");
        for (const std::string& line : TakeHeard("SetIndicatorVisible"))
            lines.push_back(line);
        return lines;
    }
    Camera& Eye() { return *Find("Player")->Get<Camera>(); }
};

}

TEST_F(ModeSwitchTest, TheIndicatorPointsAtTheAvatarOffScreenAndHidesInTransitionAndIn2D)
{
    Play(Vector(0.5f, -2.0f, 0.3f, 0.0f));
    Step();
    EXPECT_EQ(Indicator(), (std::vector<std::string>{"UpdateIndicator 0.25 -1", "SetIndicatorVisible true"}));
    EXPECT_TRUE(Find("ProjectedPlayer")->Get<ProjectedPlayer>()->m_cannotProject);

    // Behind the eye the direction turns round.
    MoveAvatarTo(Vector(0.5f, -2.0f, 1.2f, 0.0f));
    Step();
    EXPECT_EQ(Indicator(), (std::vector<std::string>{"UpdateIndicator -0.25 1", "SetIndicatorVisible true"}));

    Flow().m_inTransition = true;
    Step();
    EXPECT_EQ(Indicator(), (std::vector<std::string>{"UpdateIndicator -0.25 1", "SetIndicatorVisible false"}));
    Flow().m_inTransition = false;

    // In view the indicator hides and the avatar may be projected.
    MoveAvatarTo(Vector(0.0f, 0.0f, 0.5f, 0.0f));
    Step();
    EXPECT_EQ(Indicator(), std::vector<std::string>{"SetIndicatorVisible false"});
    EXPECT_FALSE(Find("ProjectedPlayer")->Get<ProjectedPlayer>()->m_cannotProject);

    SendToMain("Project");
    Step();
    ASSERT_NE(Flow().m_space2D, nullptr);
    m_heard.Take();
    MoveAvatarTo(Vector(0.5f, -2.0f, 0.3f, 0.0f));
    Steps(3);
    EXPECT_TRUE(Indicator().empty());
}

TEST_F(ModeSwitchTest, AnAvatarThatCanBeProjectedStandsUnlessItCheersAGoal)
{
    WritePrototype("ProjectedPlayer",
        "    Transform = { },\n    ProjectedPlayer = { collisionOffset = 0.1, },\n"
        "    Animation = { stateName = \"Run\", },");
    Play(Vector(0.5f, -2.0f, 0.3f, 0.0f));
    Animation& animation = *Find("ProjectedPlayer")->Get<Animation>();
    Step();
    EXPECT_EQ(animation.m_stateName, StringRange("Run")) << "out of view it runs on";
    MoveAvatarTo(Vector(0.0f, 0.0f, 0.5f, 0.0f));
    Step();
    EXPECT_EQ(animation.m_stateName, StringRange("Stand"));
    animation.SetState(String::FromLiteral("LevelComplete"));
    Step();
    EXPECT_EQ(animation.m_stateName, StringRange("LevelComplete"));
}

TEST_F(ModeSwitchTest, WithoutAHudTheIndicatorIsReportedOncePerLevel)
{
    Play(Vector(0.5f, -2.0f, 0.3f, 0.0f));
    Destroy(m_hud);
    m_errors.Clear();
    Steps(3);
    EXPECT_EQ(m_errors.Count("no HUDBrowser"), 1u) << Reports();
    Flow().StartLevel(String::FromLiteral("Level1"), false);
    Step();
    PlacePlayers(Vector(0.5f, -2.0f, 0.3f, 0.0f));
    Steps(3);
    EXPECT_EQ(m_errors.Count("no HUDBrowser"), 2u) << Reports();
}

TEST_F(ModeSwitchTest, ThePointStraightBehindHasNoDirectionToShow)
{
    Play(Vector(0.0f, 0.0f, 1.5f, 0.0f));
    Step();
    EXPECT_EQ(Indicator(), std::vector<std::string>{"SetIndicatorVisible true"});
}

TEST_F(ModeSwitchTest, TheViewsEdgeProjectsAndJustBeyondItTheLookAtHintIsGiven)
{
    Play(Vector(1.0f, 0.0f, 0.5f, 0.0f));
    bool outOfView = true;
    Vector point;
    // Rounding may put the unprojected point a hair outside; the edge itself is inside.
    MoveAvatarTo(Vector(0.99999f, 0.0f, 0.5f, 0.0f));
    EXPECT_TRUE(Flow().CanProject(&point, &outOfView));
    EXPECT_FALSE(outOfView);
    EXPECT_EQ(point.z, 0.0f);

    MoveAvatarTo(Vector(1.001f, 0.0f, 0.5f, 0.0f));
    Step();
    m_heard.Take();
    SendToMain("Project");
    EXPECT_EQ(Flow().m_space2D, nullptr);
    std::vector<std::string> heard;
    for (const std::string& line : m_heard.Take())
        heard.push_back(line);
    EXPECT_EQ(heard,
        (std::vector<std::string>{"DisplayMessage Look at<div class='player'/> to switch modes. 3",
            "AudioEvent ProjectionFail", "ProjectionFail"}));
    EXPECT_FALSE(Flow().m_tutorialState.m_projected);

    // A blocked avatar in view gets the other hint, and nothing switches.
    MoveAvatarTo(Vector(0.0f, 0.0f, 0.5f, 0.0f));
    Find("ProjectedPlayer")->Get<ProjectedPlayer>()->m_blocked = true;
    Step();
    m_heard.Take();
    SendToMain("Project");
    EXPECT_EQ(Flow().m_space2D, nullptr);
    EXPECT_EQ(TakeHeard("ProjectionFail").size(), 1u);
}

TEST_F(ModeSwitchTest, ProjectMakesThe2DModeAtTheAvatarsPointAndProjectAgainLeavesIt)
{
    Play(Vector(0.25f, -0.5f, 0.5f, 0.0f));
    Eye().SetViewportSize(1280, 720);
    GameObject* player = Find("Player");
    SendToMain("Project");
    SendToMain("Project");
    ASSERT_NE(Flow().m_space2D, nullptr);
    EXPECT_TRUE(Flow().m_tutorialState.m_projected);
    EXPECT_EQ(TakeHeard("To2D"), std::vector<std::string>{"To2D"});
    EXPECT_EQ(TakeHeard("AudioEvent To2D"), std::vector<std::string>{"AudioEvent To2D"});

    GameObject* avatar2D = Find("Player2D");
    ASSERT_NE(avatar2D, nullptr);
    EXPECT_EQ(avatar2D->GetSpace(), Flow().m_space2D);
    Vector at = avatar2D->Get<Transform>()->GetPosition();
    EXPECT_NEAR(at.x, 0.25f, 1e-4f);
    EXPECT_NEAR(at.y, -0.5f, 1e-4f);
    EXPECT_EQ(at.z, 0.0f);
    Vector safe = avatar2D->Get<PixelController>()->m_lastSafePosition;
    EXPECT_NEAR(safe.y, -0.6f, 1e-4f) << "the point less the avatar's collision offset";
    EXPECT_TRUE(avatar2D->Get<PixelController>()->IsActive());
    EXPECT_FALSE(player->Get<RigidBody>()->IsEnabled());
    EXPECT_FALSE(Flow().m_space2D->Get<TimeSpace>()->m_paused);

    // The border stands one unit ahead of the eye at the view's shape, and follows it.
    GameObject* border = Find("DeathBorder");
    ASSERT_NE(border, nullptr);
    Vector scale = border->Get<Transform>()->GetScale();
    EXPECT_NEAR(scale.x, 1.0311111f, 1e-5f);
    EXPECT_EQ(scale.y, 0.58f);
    EXPECT_EQ(scale.z, 0.58f);
    EXPECT_EQ(scale.w, 0.0f);
    EXPECT_NEAR(border->Get<Transform>()->GetPosition().y, 1.0f, 1e-5f);
    player->Get<Transform>()->SetPosition(Vector(3, 0, 0, 1));
    Step();
    EXPECT_NEAR(border->Get<Transform>()->GetPosition().x, 3.0f, 1e-5f);
    EXPECT_NEAR(border->Get<Transform>()->GetPosition().y, 1.0f, 1e-5f);

    // A resize rebuilds the border once; a view without height keeps the last shape.
    Eye().SetViewportSize(1280, 0);
    SendToMain("ViewportResized");
    EXPECT_EQ(TakeHeard("To2D"), std::vector<std::string>{"To2D"});
    Step();
    ASSERT_NE(Find("DeathBorder"), nullptr);
    EXPECT_NEAR(Find("DeathBorder")->Get<Transform>()->GetScale().x, 1.0311111f, 1e-5f);

    EXPECT_FALSE(Flow().SwitchTo2D()) << "already on";
    EXPECT_TRUE(TakeHeard("To2D").empty());

    SendToMain("Project");
    EXPECT_EQ(Flow().m_space2D, nullptr);
    EXPECT_TRUE(Flow().m_tutorialState.m_returned);
    EXPECT_EQ(TakeHeard("To3D"), std::vector<std::string>{"To3D"});
    EXPECT_EQ(TakeHeard("AudioEvent To3D"), std::vector<std::string>{"AudioEvent To3D"});
    EXPECT_TRUE(player->Get<RigidBody>()->IsEnabled());
    Step();
    EXPECT_EQ(Find("DeathBorder"), nullptr);
    EXPECT_EQ(Find("Player2D"), nullptr);
    EXPECT_FALSE(Flow().SwitchTo3D()) << "already off";
    EXPECT_TRUE(TakeHeard("To3D").empty());
}

// A newcomer who walks the avatar into the frame learns why it died, once: a death elsewhere says
// nothing, nor one under the credits, where the player does not walk, nor a later death in the
// frame.
TEST_F(ModeSwitchTest, TheFirstDeathInTheFrameSaysOnTheHudThatTheBorderIsDeadly)
{
    Play(Vector(0.0f, 0.0f, 0.5f, 0.0f));
    Eye().SetViewportSize(1280, 720);
    const Vector inner = DeathBorderInnerEdge(Eye());
    const std::string said = "DisplayMessage The <b>red border</b> is deadly: keep <span class='player'/> inside it. 4";
    const Vector left(-(inner.x - 0.005f), 0.0f, 0.0f, 1.0f);
    const struct {
        const char* where;
        const char* level;
        Vector at;
        std::vector<std::string> heard;
    } deaths[] = {
        {"in the middle", "Level1", Vector(0.0f, 0.0f, 0.0f, 1.0f), {}},
        {"at the left edge under the credits", "Credits", left, {}},
        {"at the left edge", "Level1", left, {said}},
        {"at the bottom edge, once more", "Level1", Vector(0.0f, -(inner.y - 0.005f), 0.0f, 1.0f), {}},
    };
    for (const auto& death : deaths) {
        SCOPED_TRACE(death.where);
        Flow().m_currentLevel = String::FromCString(death.level);
        SendToMain("Project");
        ASSERT_NE(Flow().m_space2D, nullptr);
        GameObject* avatar2D = Find("Player2D");
        // The body centre is where the controller kills it, below the place by the collision offset.
        avatar2D->Get<Transform>()->SetPosition(death.at + GetProjectedPlayerCollisionOffset());
        m_heard.Take();
        avatar2D->Get<PixelController>()->Kill();
        EXPECT_EQ(TakeHeard("DisplayMessage"), death.heard);
        // The respawn puts the game back in 3D.
        Steps(6);
        ASSERT_EQ(Flow().m_space2D, nullptr);
    }
}

TEST_F(ModeSwitchTest, ProjectIsIgnoredWhileTheAvatarIsDeadOrALevelChanges)
{
    Play(Vector(0.0f, 0.0f, 0.5f, 0.0f));
    Flow().m_inTransition = true;
    SendToMain("Project");
    EXPECT_EQ(Flow().m_space2D, nullptr);
    Flow().m_inTransition = false;
    Step();
    SendToMain("Project");
    ASSERT_NE(Flow().m_space2D, nullptr);
    Step();
    Find("Player2D")->Get<PixelController>()->m_dead = true;
    SendToMain("Project");
    EXPECT_NE(Flow().m_space2D, nullptr);
    EXPECT_TRUE(TakeHeard("To3D").empty());

    // A new level leaves the 2D mode first.
    Flow().StartLevel(String::FromLiteral("Level2"), false);
    Step();
    EXPECT_EQ(Flow().m_space2D, nullptr);
    EXPECT_EQ(TakeHeard("To3D"), std::vector<std::string>{"To3D"});
}

TEST_F(ModeSwitchTest, WithoutThePlayerTheSwitchIsReportedAndMakesNothing)
{
    StartFlow();
    Create("ProjectedPlayer", MainSpace(), "ProjectedPlayer");
    EXPECT_FALSE(Flow().SwitchTo2D());
    EXPECT_TRUE(m_errors.Contains("Player3D does not exist!")) << Reports();
    EXPECT_EQ(Find("DeathBorder"), nullptr);
    EXPECT_EQ(Find("Player2D"), nullptr);
    EXPECT_TRUE(TakeHeard("To2D").empty());
}
