// The progress the game flow keeps: loading a save fills the completed and opened sets and says
// whether there is a game to continue; completing a level counts once and awards a ticket only
// when the level gives one; a reset is saved at once.
#include "GameplayTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/SaveFile.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class GameplaySaveTest : public GameplayTest {
protected:
    GameplaySaveTest() : m_environment("XDG_DATA_HOME", (m_dir / "data").string().c_str())
    {
        Write("Ticket.trr", "resource = {\n  Level = {\n    properties = { },\n  },\n}\n");
        Write("NoTicket.trr", "resource = {\n  Level = {\n    properties = { awardsTicket = false, },\n  },\n}\n");
        WritePrototype("Body", "    Transform = { },");
        StartGameplay();
        m_recorder.Record(Find("MainSpace"), "LevelCompleted");
        m_recorder.Record(m_engine.get(), "AudioParam");
    }
    std::filesystem::path File() const { return m_dir / "data/Sennacor/Lanternfold/Save.trr"; }

    FileTestSupport::ScopedEnvironment m_environment;
    MessageRecorder m_recorder;
};

}

TEST_F(GameplaySaveTest, ASaveWithDoorsButNoCompletedLevelOffersNoContinue)
{
    GameplaySpace::SaveData save;
    save.m_openedDoors.PushBack(String::FromLiteral("DoorA"));
    save.m_openedDoors.PushBack(String());
    save.m_prevLevelData.PushBack(GameplaySpace::PrevLevelData());
    ASSERT_TRUE(SaveFile::Save(save));
    GameplaySpace& flow = Flow();
    EXPECT_FALSE(flow.LoadGame(flow.m_saveData));
    EXPECT_EQ(flow.m_saveData.m_prevLevelData.Size(), 5u);
    // The empty door stays in the list but opens nothing.
    EXPECT_EQ(flow.m_saveData.m_openedDoors.Size(), 2u);
    EXPECT_TRUE(flow.m_openedDoorSet.Find(StringRange("DoorA")));
    EXPECT_FALSE(flow.m_openedDoorSet.Find(StringRange("")));

    save.m_completedLevels.PushBack(String::FromLiteral("Ticket"));
    save.m_completedTutorial = true;
    ASSERT_TRUE(SaveFile::Save(save));
    EXPECT_TRUE(flow.LoadGame(flow.m_saveData));
    EXPECT_TRUE(flow.IsLevelCompleted(StringRange("Ticket")));
    EXPECT_TRUE(flow.m_tutorialState.m_done && flow.m_tutorialState.m_returned);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GameplaySaveTest, LoadingInTheArcadeHubSetsItsCabinetsVolumesForEachOpenedDoor)
{
    GameplaySpace::SaveData save;
    save.m_openedDoors.PushBack(String::FromLiteral("DoorA"));
    save.m_openedDoors.PushBack(String::FromLiteral("DoorB"));
    ASSERT_TRUE(SaveFile::Save(save));
    GameplaySpace& flow = Flow();
    flow.m_currentLevel = String::FromLiteral("Hub1");
    m_recorder.Take();
    flow.LoadGame(flow.m_saveData);
    // Each door sets both volumes from the whole list, which loading has already filled.
    const std::vector<std::string> expected = {"AudioParam Arcade1Vol 100", "AudioParam Arcade2Vol 50",
        "AudioParam Arcade1Vol 100", "AudioParam Arcade2Vol 50"};
    EXPECT_EQ(m_recorder.Take(), expected);

    flow.m_currentLevel = String::FromLiteral("Hub0");
    flow.LoadGame(flow.m_saveData);
    EXPECT_TRUE(m_recorder.Take().empty()) << "only the arcade hub has cabinets";
}

TEST_F(GameplaySaveTest, ADamagedSaveOffersNoContinueAndKeepsTheProgressInMemory)
{
    TestSupport::WriteWholeFile(File(), "resource = { prevLevelData = [ { levelName = \"../x\", }, ], }");
    GameplaySpace& flow = Flow();
    EXPECT_FALSE(flow.LoadGame(flow.m_saveData));
    EXPECT_EQ(flow.m_saveData.m_prevLevelData.Size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt"));
    // The next save writes a new file beside the damaged one.
    flow.ResetProgress();
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(std::filesystem::exists(File().string() + ".corrupt"));
}

TEST_F(GameplaySaveTest, ALevelCountsAsCompletedOnceAndAwardsATicketOnlyWhenItGivesOne)
{
    GameplaySpace& flow = Flow();
    flow.m_currentLevel = String::FromLiteral("Ticket");
    flow.m_saveData.GetCurrentLevelData().m_restoreEntry = true;
    flow.MarkLevelCompleted();
    EXPECT_TRUE(flow.m_saveData.GetCurrentLevelData().m_newlyCompleted);
    EXPECT_FALSE(flow.m_saveData.GetCurrentLevelData().m_restoreEntry);
    flow.MarkLevelCompleted();
    EXPECT_FALSE(flow.m_saveData.GetCurrentLevelData().m_newlyCompleted);
    EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{"LevelCompleted"});
    ASSERT_EQ(flow.m_saveData.m_completedLevels.Size(), 1u);

    flow.m_currentLevel = String::FromLiteral("NoTicket");
    flow.m_levelProperties = GameplaySpace::LoadLevelProperties(flow.m_currentLevel);
    flow.MarkLevelCompleted();
    EXPECT_TRUE(flow.IsLevelCompleted(StringRange("NoTicket")));
    EXPECT_EQ(flow.m_saveData.m_completedLevels.Size(), 1u);
    EXPECT_EQ(m_recorder.Take(), std::vector<std::string>{"LevelCompleted"});
}

TEST_F(GameplaySaveTest, AResetForgetsTheProgressAndSavesAtOnce)
{
    GameplaySpace& flow = Flow();
    flow.m_currentLevel = String::FromLiteral("Ticket");
    flow.MarkLevelCompleted();
    flow.m_openedDoorSet.Insert(String::FromLiteral("DoorA"), true);
    flow.m_tutorialState.m_moved = true;
    flow.ResetProgress();
    EXPECT_FALSE(flow.IsLevelCompleted(StringRange("Ticket")));
    EXPECT_FALSE(flow.m_openedDoorSet.Find(StringRange("DoorA")));
    EXPECT_FALSE(flow.m_tutorialState.m_moved);
    EXPECT_EQ(flow.m_saveData.m_prevLevelData.Size(), 4u);
    GameplaySpace::SaveData back;
    EXPECT_TRUE(SaveFile::Load(back));
    EXPECT_TRUE(back.m_completedLevels.Empty());
}

TEST_F(GameplaySaveTest, PlacingAtAPortalWaitsForAPortalName)
{
    GameObject* player = Create("Body", Find("MainSpace"), "Player");
    ASSERT_NE(player, nullptr);
    GameplaySpace& flow = Flow();
    GameplaySpace::PrevLevelData& top = flow.m_saveData.GetCurrentLevelData();
    top.m_transform.SetPosition(Vector(7.0f, 8.0f, 9.0f, 1.0f));
    // The fresh top entry restores, but without a portal name nothing is placed.
    flow.PlaceAtPortal();
    EXPECT_FLOAT_EQ(player->Get<Transform>()->GetPosition().x, 0.0f);
    top.m_portalName = String::FromLiteral("Portal");
    flow.PlaceAtPortal();
    EXPECT_FLOAT_EQ(player->Get<Transform>()->GetPosition().x, 7.0f);
    // Recording takes the player's place again.
    player->Get<Transform>()->SetPosition(Vector(1.0f, 2.0f, 3.0f, 1.0f));
    flow.SaveEntryTransforms();
    EXPECT_FLOAT_EQ(top.m_transform.GetPosition().z, 3.0f);
}
