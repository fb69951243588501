// Where the avatar comes out of a hub screen into its level: wherever it stood across the screen, it
// lands before the level's challenge, so that no level is finished without it; and a level begun
// from the main menu's list, with the hub's way back on top of the save, begins at its own start.
#include "ShippedLevels.h"

#include <string>

using namespace Orlavane;

namespace {

// Each level entered from its hub screen, and the first thing of it the avatar must get past.
const struct {
    const char* level;
    const char* portal;
    const char* challenge;
} LevelsOfTheHub[] = {
    {"Level1", "Portal1", "HighLedge"},
    {"Level2", "Portal2", "TallStep"},
    {"Level3", "Portal3", "FloorSpikes"},
    {"Level4", "Portal4", "Switch"},
    {"Finale", "Portal5", "Turn"},
};

class LandingSpots : public ShippedLevels {
protected:
    // Frames enough for the level's player to settle and the avatar to land on its first image.
    void Settle()
    {
        for (int i = 0; i < 45; ++i)
            Frame();
    }
    static Vector Place(const char* name)
    {
        return Name::FindObject(StringRange(name))->Get<Transform>()->GetPosition();
    }
    // The left edge of a level's object, in the world.
    static float LeftEdge(const char* name)
    {
        const Transform* transform = Name::FindObject(StringRange(name))->Get<Transform>();
        return transform->GetPosition().x - 0.5f * transform->GetScale().x;
    }
};

}

// The glide into a level ends with the screen filling the view; the avatar standing on the hub's
// walkway then shows at y -0.53 of it, anywhere from one side of the picture to the other.
TEST_F(LandingSpots, EverySpotAcrossAHubScreenLandsBeforeTheLevelsChallenge)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    for (const auto& entry : LevelsOfTheHub) {
        for (float x : {-1.0f, 0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(entry.level) + " from x " + std::to_string(x));
            // As the portal's glide leaves the save: the level pushed on the hub, the avatar's point.
            Flow()->m_saveData.Reset();
            Flow()->m_saveData.PushLevelData(String::FromCString(entry.level), String::FromCString(entry.portal));
            Flow()->m_saveData.GetCurrentLevelData().m_projPos = Vector(x, -0.53f, 0.0f, 1.0f);
            Begin(entry.level);
            Settle();
            // The avatar's body reaches half a unit to its right on the level's wall.
            EXPECT_LT(Place("ProjectedPlayer").x + 0.5f, LeftEdge(entry.challenge)) << Report();
        }
    }
}

// The Finale rides a rail and begins in 2D as it loads, its avatar not yet landed. The avatar on the
// hub's walkway shows at the glide's end higher up the picture the farther from the wall the player
// projected it, its size on the wall being that of its picture from there: at y -0.56 from 8 units
// before the wall, -0.38 from 20 and -0.29 from the hub's start, 26 away. From 20 it came out on
// the wall behind the Finale's first ledge, out of the view's sight, and the Finale began in 3D.
TEST_F(LandingSpots, TheFinaleBeginsIn2DFromEverySpotOfItsScreen)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    for (float y : {-0.56f, -0.38f, -0.29f}) {
        for (float x : {-1.0f, 0.0f, 1.0f}) {
            SCOPED_TRACE("from x " + std::to_string(x) + ", y " + std::to_string(y));
            Flow()->m_saveData.Reset();
            Flow()->m_saveData.PushLevelData(String::FromLiteral("Finale"), String::FromLiteral("Portal5"));
            Flow()->m_saveData.GetCurrentLevelData().m_projPos = Vector(x, y, 0.0f, 1.0f);
            Flow()->StartLevel(String::FromLiteral("Finale"), false);
            HearSounds();
            Frame();
            ASSERT_EQ(Flow()->m_currentLevel, String::FromLiteral("Finale"));
            EXPECT_NE(Flow()->m_space2D, nullptr) << "the Finale began in 3D";
            Settle();
            EXPECT_NE(Flow()->m_space2D, nullptr) << "the Finale is not in 2D once the avatar has landed";
            const GameObject* avatar = Name::FindObject(StringRange("Player2D"));
            EXPECT_TRUE(avatar && avatar->Get<PixelController>()->IsGrounded()) << AvatarPlace();
            EXPECT_FALSE(Heard("Death")) << AvatarPlace();
        }
    }
}

// The ending saves the hub's way back on top; the level list starts a level without a portal.
TEST_F(LandingSpots, ALevelBegunFromTheListStartsAtItsOwnStart)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    for (const auto& entry : LevelsOfTheHub) {
        if (entry.level == std::string("Finale"))
            continue;
        SCOPED_TRACE(entry.level);
        Flow()->m_saveData.Reset();
        Flow()->m_saveData.PushLevelData(String::FromLiteral("Hub0"), String::FromLiteral("Portal1"));
        GameplaySpace::PrevLevelData& hub = Flow()->m_saveData.GetCurrentLevelData();
        hub.m_projPos = Vector(0.9f, -0.53f, 0.0f, 1.0f);
        hub.m_scale = Vector(0.13f, 0.09f, 1.0f, 0.0f);
        hub.m_transform.SetPosition(Vector(8.0f, -8.0f, 1.5f, 1.0f));
        Begin(entry.level);
        Settle();
        EXPECT_NEAR(Place("Player").x, 0.0f, 0.01f) << "the player where the level's data puts it";
        EXPECT_NEAR(Place("Player").y, -6.0f, 0.01f);
        GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
        EXPECT_NEAR(Place("ProjectedPlayer").x, avatar->Get<ProjectedPlayer>()->m_levelStart.x, 1.0f)
            << "the avatar where the level's data puts it";
        EXPECT_FLOAT_EQ(avatar->Get<Transform>()->GetScale().x, 0.06f) << "the avatar at the size it is made with";
    }
}
