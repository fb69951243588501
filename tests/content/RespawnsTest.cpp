// Where each shipped level puts the avatar back after a death in 2D: run right until it dies (or is
// killed where the run ends), it comes back where the player finds it and projects it, standing on
// ground: left alone it falls into nothing, and it is not wedged, for a jump lifts it.
#include "ShippedLevels.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Orlavane;

namespace {

class Respawns : public ShippedLevels {
protected:
    static GameObject* Avatar2D() { return Name::FindObject(StringRange("Player2D")); }
    static float Height() { return Avatar2D()->Get<Transform>()->GetPosition().y; }
    // Frames of a thirtieth of a second: four steps of the controller each.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            FrameOf(30);
    }
};

}

TEST_F(Respawns, EveryLevelPutsTheAvatarBackStandingWithRoomToMove)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    struct Run {
        const char* level;
        // Where the avatar is projected from the player's start; the finale begins in 2D by itself.
        bool projected;
        Vector start;
        // The run key stays held through the death, as a player running on holds it.
        bool held;
    };
    const Run runs[] = {
        {"Hub0", true, Vector(-4.0f, 12.0f, 2.0f, 1.0f), false},
        {"Level1", true, Vector(-12.0f, 12.0f, 2.6f, 1.0f), false},
        {"Level2", true, Vector(5.75f, 12.0f, 3.5f, 1.0f), false},
        {"Level3", true, Vector(-12.5f, 12.0f, 2.6f, 1.0f), false},
        {"Level4", true, Vector(0.0f, 12.0f, 2.6f, 1.0f), false},
        {"Finale", false, Vector(), true},
    };
    const u32 right = static_cast<u32>(KeyNameToCode(StringRange("D")));
    const u32 jump = static_cast<u32>(KeyNameToCode(StringRange(" ")));
    for (const Run& run : runs) {
        SCOPED_TRACE(run.level);
        Begin(run.level);
        if (run.projected) {
            // The hub's avatar runs from before its second screen, where the frame crosses the walkway.
            if (run.level == std::string("Hub0"))
                Name::FindObject(StringRange("Player"))->Get<Transform>()->SetPosition(Vector(-8.0f, 4.0f, 1.5f, 1.0f));
            Frames(10);
            ASSERT_TRUE(ProjectAt(run.start)) << Report();
        }
        // Standing in 2D for a second: the finale rides its first rail between two of them.
        int standing = 0;
        ASSERT_TRUE(RunUntil(
            [&standing] {
                const bool stands = Avatar2D() && Avatar2D()->Get<PixelController>()->IsGrounded();
                standing = stands ? standing + 1 : 0;
                return standing > 60;
            },
            900));
        HearSounds();
        Hold(right, true);
        // On through the finale's turn, which rides a rail out of 2D and back.
        for (int frame = 0; frame < 400 && !Heard("Death"); ++frame)
            FrameOf(30);
        ASSERT_TRUE(Heard("Death") || (Flow()->m_space2D && Avatar2D())) << "the run left 2D";
        if (!Heard("Death"))
            Avatar2D()->Get<PixelController>()->Kill();
        Hold(right, run.held);
        if (run.projected) {
            // Back in 3D with the avatar at its checkpoint.
            ASSERT_TRUE(RunUntil([] { return !Flow()->m_space2D; }, 120));
            Frames(2);
            bool outOfView = false;
            EXPECT_TRUE(Flow()->CanProject(nullptr, &outOfView)) << "out of view: " << outOfView;
            Flow()->ToggleMode();
            ASSERT_TRUE(Flow()->m_space2D) << "the player cannot project the avatar where it came back";
        } else {
            ASSERT_TRUE(RunUntil([] { return !Avatar2D()->Get<PixelController>()->IsDead(); }, 120));
        }
        HearSounds();
        Frames(2);
        ASSERT_TRUE(Avatar2D());
        const float back = Height();
        // Left alone, or still running, for a second.
        Frames(30);
        Hold(right, false);
        EXPECT_FALSE(Heard("Death")) << "the avatar died again at once";
        EXPECT_TRUE(Avatar2D()->Get<PixelController>()->IsGrounded());
        EXPECT_NEAR(Height(), back, 0.02f) << "the avatar came back above or inside the ground";
        // A jump lifts it and it lands again.
        const float ground = Height();
        float top = ground;
        GetMessager(Flow()->m_space2D)->Send(StringRange("Jump"));
        Hold(jump, true);
        for (int frame = 0; frame < 15; ++frame) {
            FrameOf(30);
            top = std::max(top, Height());
        }
        Hold(jump, false);
        Frames(30);
        EXPECT_GT(top - ground, 0.15f) << "the avatar is wedged";
        EXPECT_FALSE(Heard("Death"));
        Flow()->SwitchTo3D();
    }
}
