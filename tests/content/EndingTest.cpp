// The ending as a player meets it: the negative hub's goal sounds once; in the last scene the
// desktop fills the view, the scene shows the way on whatever the desktop shows, walking that way
// reaches the final goal, and the game it saves is continued standing on the hub's floor before its
// first portal, where the hub's data marks it.
#include "ShippedLevels.h"

#include "Gameplay/SaveFile.h"

#include <algorithm>

using namespace Orlavane;

namespace {

class Ending : public ShippedLevels {
protected:
    static Vector Place(const char* name)
    {
        return Name::FindObject(StringRange(name))->Get<Transform>()->GetPosition();
    }
    // Walks forwards, into the desktop, until the final goal has brought the main menu's scene.
    bool WalkIn()
    {
        const u32 forwards = static_cast<u32>(KeyNameToCode(StringRange("W")));
        Hold(forwards, true);
        const bool reached =
            RunUntil([] { return Flow()->m_currentLevel == String::FromLiteral("MainMenuLevel"); }, 10 * 60);
        Hold(forwards, false);
        return reached;
    }

    FileTestSupport::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", (m_dir / "data").string().c_str()};
};

}

TEST_F(Ending, TheFakeEndShowsALitDoorwayWhateverTheDesktopShows)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("FakeGameEndLevel");
    // The desktop the test's display gives is black: the scene itself shows the way, within seconds.
    GameObject* doorway = Name::FindObject(StringRange("LightDoor"));
    ASSERT_NE(doorway, nullptr) << "the scene shows no way on";
    std::vector<int> seen;
    const bool lit = RunUntil(
        [&] {
            seen = ColourAt(doorway->Get<Transform>()->GetPosition());
            return seen.size() == 3 && seen[1] > 120 && seen[1] > seen[0] + 60 && seen[1] > seen[2] + 60;
        },
        8 * 60);
    EXPECT_TRUE(lit) << "the doorway shows " << Text(seen);
    EXPECT_TRUE(WalkIn());
}

TEST_F(Ending, TheFinalGoalSavesAWayBackOntoTheHubsFloorBeforeItsFirstPortal)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // Come to by the Finale's screen, as the hub's portal leaves the save.
    Flow()->m_saveData.Reset();
    Flow()->m_saveData.PushLevelData(String::FromLiteral("Finale"), String::FromLiteral("Portal5"));
    Begin("FakeGameEndLevel");
    ASSERT_TRUE(WalkIn());

    GameplaySpace::SaveData saved;
    ASSERT_TRUE(SaveFile::Load(saved));
    const GameplaySpace::PrevLevelData& top = saved.GetCurrentLevelData();
    EXPECT_EQ(top.m_levelName, StringRange("Hub0"));
    // The way back is where the hub's data marks it.
    auto marked = [](const char* name) -> const Transform* {
        for (const GameObjectInstance& object : GetLevel(StringRange("Hub0"))->m_objects)
            if (object.m_name == StringRange(name))
                return object.GetPrototype().GetComponent<Transform>();
        return nullptr;
    };
    const Transform* spot = marked("EndingReturn");
    const Transform* avatarSpot = marked("EndingReturnAvatar");
    ASSERT_TRUE(spot && avatarSpot) << "Hub0 marks no way back after the ending";
    EXPECT_EQ(top.m_transform.GetPosition(), spot->GetPosition());
    EXPECT_EQ(top.m_transform.GetRotation(), spot->GetRotation());
    EXPECT_EQ(top.m_avatarPos, avatarSpot->GetPosition());
    for (const GameplaySpace::PrevLevelData& entry : saved.m_prevLevelData)
        EXPECT_NE(entry.m_levelName, StringRange("Finale")) << "the Finale's entry gave way to the hub's";
    // The ending completes the level whose screen led into it, not the scene it ends in.
    auto completed = [&](const char* level) {
        return std::any_of(saved.m_completedLevels.begin(), saved.m_completedLevels.end(),
            [&](const String& name) { return name == StringRange(level); });
    };
    EXPECT_TRUE(completed("Finale"));
    EXPECT_FALSE(completed("FakeGameEndLevel"));

    // Continue, as the main menu does it.
    Flow()->m_saveData = saved;
    const String level = Flow()->LevelToResume();
    ASSERT_EQ(level, StringRange("Hub0"));
    Begin(level.CStr());
    for (int i = 0; i < 30; ++i)
        Frame();
    // Standing: a second on, the player is where it was, on the floor before Portal1.
    const Vector standing = Place("Player");
    for (int i = 0; i < 60; ++i)
        Frame();
    const Vector later = Place("Player");
    EXPECT_NEAR(later.z, standing.z, 0.01f) << "the player falls";
    EXPECT_NEAR(later.z, 1.5f, 0.1f) << "the player stands on the hub's floor";
    EXPECT_NEAR(later.x, Place("Portal1").x, 0.5f) << "before the first portal";
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    ASSERT_NE(avatar, nullptr);
    const ProjectedPlayer* placed = avatar->Get<ProjectedPlayer>();
    ASSERT_TRUE(placed->m_current.m_surface.IsValid());
    EXPECT_EQ(std::string(placed->m_current.m_surface.Get()->GetNameText().CStr()), "Screen1");
    const Vector scale = avatar->Get<Transform>()->GetScale();
    const Vector made =
        GameObjectPrototype::Find(StringRange("ProjectedPlayer"))->GetComponent<Transform>()->GetScale();
    EXPECT_FLOAT_EQ(scale.x, made.x) << "the avatar at the size it is made with";
    EXPECT_FLOAT_EQ(scale.y, made.y);
}

// The negative hub's goal, its player standing in it from the first touch until the next level
// begins: one goal sound, in frames as slow as a loaded machine's.
TEST_F(Ending, TheNegativeHubsGoalSoundsOnceForAPlayerStandingInIt)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    Begin("HubNeg");
    Transform* player = Name::FindObject(StringRange("Player"))->Get<Transform>();
    Vector at = player->GetPosition();
    at.x = Place("Goal3D").x;
    player->SetPosition(at);
    HearSounds();
    for (int frame = 0; frame < 5 * 15 && Flow()->m_currentLevel == String::FromLiteral("HubNeg"); ++frame)
        FrameOf(15);
    EXPECT_EQ(Flow()->m_currentLevel, StringRange("HubInfinity"));
    EXPECT_EQ(std::count(m_sounds.begin(), m_sounds.end(), "Play_goal"), 1);
}
