// Levels entered through the hub's portals as a player enters them: the avatar walks onto a screen
// anywhere across it, Interact glides into the level, and the avatar comes out where it stood on
// the screen.
#include "ShippedLevels.h"

#include <cmath>

using namespace Orlavane;

// The finale begins in 2D as it loads. Entered from its screen's edges, whose places lie in the
// deadly frame of the 2D mode once the screen fills the view, the 2D avatar begins clear of the
// frame, lands and stands: whether it died once depended on which came first, its landing or its
// first step on an image with the frame.
TEST_F(ShippedLevels, TheFinaleEnteredFromEitherEdgeOfItsScreenBeginsClearOfTheFrame)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    const u32 interact = static_cast<u32>(KeyNameToCode(StringRange("E")));
    auto avatar2D = [] {
        GameObject* avatar = Name::FindObject(StringRange("Player2D"));
        return avatar ? avatar->Get<PixelController>() : nullptr;
    };
    // Screen5 spans x 13 to 19 over the walkway, whose top is at z 1.5; its face is at y 11.8.
    const struct {
        const char* spot;
        float x;
    } spots[] = {{"left edge", 13.2f}, {"right edge", 18.75f}};
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.spot);
        // A hub begun afresh, not one come back to out of the finale.
        Flow()->m_saveData.Reset();
        for (const char* level : {"Level1", "Level2", "Level3", "Level4"})
            Flow()->m_completedLevelSet.Insert(String::FromCString(level), true);
        Begin("Hub0");
        ASSERT_TRUE(ProjectAt(Vector(spot.x, 11.8f, 1.7f, 1.0f))) << Report();
        ASSERT_TRUE(RunUntil([&] { return avatar2D() && avatar2D()->IsGrounded(); }, 120)) << AvatarPlace();
        Hold(interact, true);
        const bool entered = RunUntil([] { return Flow()->m_currentLevel == String::FromLiteral("Finale"); }, 600);
        Hold(interact, false);
        ASSERT_TRUE(entered) << "the glide into the finale did not end";
        HearSounds();
        const float inner = DeathBorderInnerEdge(*FindPlayerCamera()).x;
        for (int i = 0; i < 60; ++i) {
            const PixelController* controller = avatar2D();
            ASSERT_NE(controller, nullptr) << "the finale did not begin in 2D";
            const Vector at = Name::FindObject(StringRange("Player2D"))->Get<Transform>()->GetPosition();
            ASSERT_LT(std::fabs(at.x) + controller->m_headRadius, inner) << "frame " << i << ": " << AvatarPlace();
            Frame();
        }
        EXPECT_TRUE(avatar2D() && avatar2D()->IsGrounded()) << AvatarPlace();
        EXPECT_FALSE(Heard("Death")) << AvatarPlace();
    }
}
