// The hub's walkway in 2D: walked to either end, the avatar stops at the end's post, short of the
// deadly frame, or, until Level4 is completed, at the door before the Finale's screen; an avatar left on a screen's very edge is projected from before the screen's
// middle; and an avatar that dies at once after a projection comes back where the player stands.
#include "ShippedLevels.h"

#include <cmath>
#include <string>
#include <utility>

using namespace Orlavane;

namespace {

// The hub's screens along its walkway, their middles' x.
const float ScreenMiddles[] = {-16.0f, -8.0f, 0.0f, 8.0f, 16.0f};

class HubWalkway : public ShippedLevels {
protected:
    // The hub begun with the player standing at place, looking at the wall as the level's data does.
    GameObject* StandAt(const Vector& place)
    {
        Flow()->SwitchTo3D();
        GameObject* player = Name::FindObject(StringRange("Player"));
        player->Get<Transform>()->SetPosition(place);
        for (int i = 0; i < 6; ++i)
            Frame();
        return player;
    }
    // The hub as it is once Level4 is completed and its door has risen on an earlier visit: the
    // walkway clear from post to post.
    static void BeginOpened()
    {
        Flow()->m_completedLevelSet.Insert(String::FromLiteral("Level4"), true);
        Flow()->m_openedDoorSet.Insert(String::FromLiteral("FinaleDoor"), true);
    }
    static GameObject* Avatar() { return Name::FindObject(StringRange("ProjectedPlayer")); }
    static Vector AvatarPlace() { return Avatar()->Get<Transform>()->GetPosition(); }
    static std::string SurfaceName()
    {
        const GameObjectHandle& surface = Avatar()->Get<ProjectedPlayer>()->m_current.m_surface;
        return surface.IsValid() ? std::string(surface.Get()->GetNameText().CStr()) : std::string();
    }
    // Holds key in 2D until the avatar has not moved for a third of a second, in frames of a
    // twentieth of a second; false when it died or the mode ended on the way.
    bool WalkUntilStopped(const char* key)
    {
        const u32 code = static_cast<u32>(KeyNameToCode(StringRange(key)));
        Hold(code, true);
        float last = AvatarPlace().x;
        int still = 0;
        for (int frame = 0; frame < 200 && still < 7 && Flow()->m_space2D && !Heard("Death"); ++frame) {
            FrameOf(20);
            const float x = AvatarPlace().x;
            still = std::fabs(x - last) < 1e-3f ? still + 1 : 0;
            last = x;
        }
        Hold(code, false);
        return still >= 7 && Flow()->m_space2D && !Heard("Death");
    }
};

}

// From the hub's start the whole walkway is in view; from before the first and the last screen the
// nearer end is. Each end's post stops the avatar inside the frame.
TEST_F(HubWalkway, StopsTheAvatarAtEitherEndFromEveryScreen)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    struct Walk {
        Vector standpoint;
        float screen;
        const char* key;
    };
    std::vector<Walk> walks;
    for (float screen : ScreenMiddles)
        for (const char* key : {"A", "D"})
            walks.push_back({Vector(0.0f, -14.0f, 1.5f, 1.0f), screen, key});
    walks.push_back({Vector(-16.0f, 4.0f, 1.5f, 1.0f), -16.0f, "A"});
    walks.push_back({Vector(16.0f, 4.0f, 1.5f, 1.0f), 16.0f, "D"});
    BeginOpened();
    Begin("Hub0");
    for (const Walk& walk : walks) {
        SCOPED_TRACE("from (" + std::to_string(walk.standpoint.x) + ", " + std::to_string(walk.standpoint.y)
            + ") on the screen at " + std::to_string(walk.screen) + " walking " + walk.key);
        StandAt(walk.standpoint);
        HearSounds();
        ASSERT_TRUE(ProjectAt(Vector(walk.screen, 12.0f, 2.0f, 1.0f))) << Report();
        EXPECT_TRUE(WalkUntilStopped(walk.key)) << AvatarPlace().x;
        // Against the posts, which stand at x -19 and 20.5, half a unit wide; the avatar's body is
        // wider on the wall the farther the eye.
        const float x = AvatarPlace().x;
        if (walk.key == std::string("A"))
            EXPECT_LT(x, -17.0f);
        else
            EXPECT_GT(x, 18.0f);
    }
}

// Until Level4 is completed the door before the Finale's screen stands on the walkway: walked to
// from either side of it, the avatar stops there, alive.
TEST_F(HubWalkway, StopsTheAvatarAtTheDoorBeforeTheFinaleUntilLevel4IsCompleted)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("Hub0");
    ASSERT_NE(Name::FindObject(StringRange("FinaleDoor")), nullptr);
    for (const auto& [screen, key] : {std::pair(8.0f, "D"), std::pair(16.0f, "A")}) {
        SCOPED_TRACE(std::string("from the screen at ") + std::to_string(screen) + " walking " + key);
        StandAt(Vector(0.0f, -14.0f, 1.5f, 1.0f));
        HearSounds();
        ASSERT_TRUE(ProjectAt(Vector(screen, 12.0f, 2.0f, 1.0f))) << Report();
        EXPECT_TRUE(WalkUntilStopped(key)) << AvatarPlace().x;
        // The door stands at x 12, 0.6 wide.
        const float x = AvatarPlace().x;
        if (key == std::string("D"))
            EXPECT_TRUE(x > 10.0f && x < 11.7f) << x;
        else
            EXPECT_TRUE(x > 12.3f && x < 14.0f) << x;
    }
}

// Walked onto the next screen from before the screen it was on, the avatar stands on that screen's
// very edge, where the ray from the eye met the screen's side. From before the next screen's middle
// that side lies behind the screen's front, and the avatar, on the screen's picture there, moves
// onto the front as the click projects it.
TEST_F(HubWalkway, AnAvatarOnAScreensVeryEdgeIsProjectedFromBeforeTheScreensMiddle)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    BeginOpened();
    Begin("Hub0");
    for (std::size_t n = 1; n < std::size(ScreenMiddles); ++n) {
        const std::string next = "Screen" + std::to_string(n + 1);
        SCOPED_TRACE(next);
        StandAt(Vector(ScreenMiddles[n - 1], 4.0f, 1.5f, 1.0f));
        HearSounds();
        ASSERT_TRUE(ProjectAt(Vector(ScreenMiddles[n - 1], 12.0f, 2.0f, 1.0f))) << Report();
        const u32 right = static_cast<u32>(KeyNameToCode(StringRange("D")));
        Hold(right, true);
        for (int frame = 0; frame < 300 && SurfaceName() != next; ++frame)
            Frame();
        Hold(right, false);
        for (int frame = 0; frame < 20; ++frame)
            Frame();
        ASSERT_EQ(SurfaceName(), next);
        const float edge = AvatarPlace().x;
        StandAt(Vector(ScreenMiddles[n], 4.0f, 1.5f, 1.0f));
        Flow()->ToggleMode();
        EXPECT_TRUE(Flow()->m_space2D) << "the avatar at " << edge << " refused";
        EXPECT_NEAR(AvatarPlace().x, edge, 0.1f) << "the avatar stays where it stood";
        EXPECT_EQ(SurfaceName(), next);
        for (int frame = 0; frame < 30; ++frame)
            Frame();
        EXPECT_FALSE(Heard("Death"));
    }
}

// The checkpoint kept from before the last screen lies out of sight from before the first: an avatar
// projected there and killed before it has stood anywhere comes back where the player can see it.
TEST_F(HubWalkway, AnAvatarKilledAtOnceComesBackWhereThePlayerStands)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("Hub0");
    StandAt(Vector(16.0f, 4.0f, 1.5f, 1.0f));
    ASSERT_TRUE(ProjectAt(Vector(16.0f, 12.0f, 2.0f, 1.0f))) << Report();
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    StandAt(Vector(-16.0f, 4.0f, 1.5f, 1.0f));
    HearSounds();
    ASSERT_TRUE(ProjectAt(Vector(-16.0f, 12.0f, 2.5f, 1.0f))) << Report();
    Name::FindObject(StringRange("Player2D"))->Get<PixelController>()->Kill();
    ASSERT_TRUE(RunUntil([] { return !Flow()->m_space2D; }, 60));
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    bool outOfView = false;
    EXPECT_TRUE(Flow()->CanProject(nullptr, &outOfView)) << "the avatar at " << AvatarPlace().x;
    EXPECT_FALSE(outOfView);
}
