// What a portal transition records of the avatar and gives back: its point on the player's view
// and its size, kept for the level it goes on to, and placed again with that size.
#include "GameFlowTestSupport.h"

#include "GameObject/Transform.h"
#include "Graphics/Camera.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

const Vector AvatarScale(0.06f, 0.09f, 1.0f, 0.0f);

class PortalPlacementTest : public GameFlowTest {
protected:
    PortalPlacementTest()
    {
        StartFlow();
        Flow().StartLevel(String::FromLiteral("Level1"), false);
        Step();
        PlacePlayers(Vector(0.0f, 0.0f, 0.5f, 0.0f));
        Avatar().SetScale(AvatarScale);
    }
    Transform& Avatar() { return *Find("ProjectedPlayer")->Get<Transform>(); }
    GameplaySpace::PrevLevelData& Top() { return Flow().m_saveData.GetCurrentLevelData(); }
};

}

TEST_F(PortalPlacementTest, TheAvatarsPointOnTheViewAndItsSizeAreRecordedWhereverItStands)
{
    // On the view, off its side and behind the eye: the point is kept as the camera sees it.
    const struct {
        Vector ndc;
        const char* where;
    } cases[] = {{Vector(0.25f, -0.5f, 0.5f, 0.0f), "in view"}, {Vector(1.5f, 0.2f, 0.5f, 0.0f), "off the side"},
        {Vector(0.5f, -0.25f, 1.2f, 0.0f), "behind"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        MoveAvatarTo(c.ndc);
        const Vector seen = Find("Player")->Get<Camera>()->Project(Avatar().GetPosition());
        Flow().SaveProjPosition();
        EXPECT_NEAR(Top().m_projPos.x, seen.x, 1e-4f);
        EXPECT_NEAR(Top().m_projPos.y, seen.y, 1e-4f);
        EXPECT_EQ(Top().m_projPos.z, 0.0f);
        EXPECT_EQ(Top().m_scale, AvatarScale);
    }
    EXPECT_EQ(m_errors.Count("ProjectedPlayer"), 0u) << Reports();
}

TEST_F(PortalPlacementTest, WithoutTheAvatarTheEntryKeepsWhatItHeldAndTheLackIsReported)
{
    MoveAvatarTo(Vector(0.25f, -0.5f, 0.5f, 0.0f));
    Flow().SaveProjPosition();
    const Vector point = Top().m_projPos;
    Destroy(Find("ProjectedPlayer"));
    Step();
    ASSERT_EQ(Find("ProjectedPlayer"), nullptr);
    Flow().SaveProjPosition();
    EXPECT_TRUE(m_errors.Contains("Couldn't get ProjectedPlayer")) << Reports();
    EXPECT_EQ(Top().m_projPos, point);
    EXPECT_EQ(Top().m_scale, AvatarScale);
}

TEST_F(PortalPlacementTest, PlacingAtAPortalGivesTheRecordedSizeAndKeepsTheAvatarsOwnWhenNoneWasRecorded)
{
    Top().m_portalName = String::FromLiteral("Portal9");
    Top().m_restoreEntry = false;
    // An entry the avatar never passed through holds no size: the avatar does not shrink to nothing.
    Flow().PlaceAtPortal();
    EXPECT_EQ(Avatar().GetScale(), AvatarScale);
    Top().m_scale = Vector(0.12f, 0.18f, 1.0f, 0.0f);
    Flow().PlaceAtPortal();
    EXPECT_EQ(Avatar().GetScale(), Vector(0.12f, 0.18f, 1.0f, 0.0f));
}
