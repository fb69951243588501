// The pause menu's way back to the hub, headless, over each way a level is come to: through a hub's
// screen, restarted from the pause page, continued from the save, begun from the level list, and
// each of these after the ending's final goal has saved the way back into the hub. The pause page
// offers the way back exactly where it leads to the hub, and it never leads into another level.
#include "GameFlowTestSupport.h"

#include "GameObject/TimeSpace.h"
#include "Gameplay/SaveFile.h"
#include "UI/Menus/MainMenu.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class WayBackTest : public GameFlowTest {
protected:
    WayBackTest()
    {
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n"
            "    GameplaySpace = { levelList = [ Hub0, Finale, FakeGameEndLevel, ], "
            "levelSelectList = [ Level1, Level2, ], },\n"
            "    AnalyticsSpace = { },\n    ActionList = { },\n    InputSpace = { },");
        WritePrototype("Camera2D", "    Transform = { },\n    Camera = { },");
        WritePrototype("MenuCamera", "    Transform = { },\n    Camera = { },\n    ActionList = { },");
        WritePrototype("Marker", "    Transform = { },");
        WritePrototype("FinalThing",
            "    Transform = { },\n    ActionList = { },\n    Trigger3D = { trigger = \"FinalGoal()\", },");
        WritePrototype("PauseMenu",
            "    Browser = { homepage = \"Resources/Default/UI/Html/pause_menu.htm\", },\n    ActionList = { },");
        WriteLevel("MainMenuLevel", "{ protoBase = MenuCamera, name = Camera, },");
        WriteLevel("Hub0",
            "{ protoBase = Crate, name = hub, }, { protoBase = Marker, name = EndingReturn, },"
            " { protoBase = Marker, name = EndingReturnAvatar, },",
            "layer = 0, awardsTicket = false, canReturnToHub = false,");
        WriteLevel("Finale", "{ protoBase = Crate, name = finale, },");
        WriteLevel("FakeGameEndLevel", "{ protoBase = FinalThing, name = Reach, },",
            "layer = 0, awardsTicket = false, canReturnToHub = false,");
    }

    void StartAtMenu()
    {
        StartGameplay();
        ShowMainMenu();
        m_menu = Find("MainMenu");
        Step();
    }
    template <typename... Args>
    void SendTo(GameObject* object, const char* name, Args... arguments)
    {
        GetMessager(object)->Send(StringRange(name), arguments...);
    }
    // Steps until level has begun, for at most ten seconds.
    bool Reached(const char* level)
    {
        for (int step = 0; step < 100 && Flow().m_currentLevel != StringRange(level); ++step)
            Step();
        return Flow().m_currentLevel == StringRange(level);
    }
    // Back at the main menu, whose page has read save.
    void AtTheMenuWith(const GameplaySpace::SaveData& save)
    {
        ShowMainMenu();
        Step();
        ASSERT_TRUE(SaveFile::Save(save));
        SendTo(m_menu, "MainMenuLoaded");
    }
    void Continue(const char* level)
    {
        SendTo(m_menu, "StartGame", false);
        ASSERT_TRUE(Reached(level)) << Reports();
    }
    // Begun from the level list, as its page asks the engine.
    void FromTheList(const char* level)
    {
        SendToEngineObject("StartLevel", String::FromCString(level), false);
        ASSERT_TRUE(Reached(level)) << Reports();
    }
    // Into level through the hub's portal: its name on the hub's entry, the level's pushed and saved,
    // the level begun as the portal's glide ends.
    void ThroughTheScreen(const char* portal, const char* level)
    {
        GameplaySpace::SaveData& save = Flow().m_saveData;
        save.GetCurrentLevelData().m_portalName = String::FromCString(portal);
        save.PushLevelData(String::FromCString(level), String::FromCString(portal));
        Flow().SaveGame(save);
        SendToMain("StartLevelNoFade", String::FromCString(level));
        ASSERT_TRUE(Reached(level)) << Reports();
    }
    void RestartedFromThePause()
    {
        SendTo(Paused(), "RestartLevel");
        std::string level = Flow().m_currentLevel.CStr();
        Step();
        ASSERT_EQ(Flow().m_currentLevel, StringRange(level.c_str()));
    }
    // The pause page, shown.
    GameObject* Paused()
    {
        if (!Find("MainSpace")->Get<TimeSpace>()->m_paused)
            SendToMain("PauseMenu");
        GameObject* pause = Find("PauseMenu");
        if (pause && !m_recording) {
            m_heard.Record(pause, "SetReturnToHubVisible");
            m_recording = true;
        }
        return pause;
    }
    // What the pause page is told of the way back.
    std::vector<std::string> Offered()
    {
        GameObject* pause = Paused();
        TakeHeard("SetReturnToHubVisible");
        SendTo(pause, "InitPauseMenu");
        return TakeHeard("SetReturnToHubVisible");
    }
    // Where the way back leads: the level it begins, or nothing, the game staying paused.
    std::string LeadsTo()
    {
        SendTo(Paused(), "GoToArcade");
        std::string level = Flow().m_pendingLevel.CStr();
        if (level.empty()) {
            EXPECT_TRUE(Find("MainSpace")->Get<TimeSpace>()->m_paused) << "left to no level";
        }
        return level;
    }
    // A game in the hub, left there through Level1's screen with Level1 completed.
    static GameplaySpace::SaveData InTheHub()
    {
        GameplaySpace::SaveData save;
        save.m_completedLevels.PushBack(String::FromLiteral("Level1"));
        save.GetCurrentLevelData().m_levelName = String::FromLiteral("Hub0");
        save.GetCurrentLevelData().m_portalName = String::FromLiteral("Portal1");
        return save;
    }
    static GameplaySpace::SaveData InLevel(const char* level)
    {
        GameplaySpace::SaveData save = InTheHub();
        save.PushLevelData(String::FromCString(level), String::FromLiteral("Portal1"));
        return save;
    }
    // The save the ending's final goal leaves, reached through the Finale's screen.
    GameplaySpace::SaveData AfterTheEnding()
    {
        AtTheMenuWith(InLevel("Finale"));
        Continue("Finale");
        Flow().StartLevel(String::FromLiteral("FakeGameEndLevel"), false);
        EXPECT_TRUE(Reached("FakeGameEndLevel"));
        GameplaySystem().CallTrigger(StringRange("FinalGoal()"), Find("Reach"));
        EXPECT_TRUE(Reached("MainMenuLevel")) << Reports();
        GameplaySpace::SaveData saved;
        EXPECT_TRUE(SaveFile::Load(saved));
        return saved;
    }

    GameObject* m_menu = nullptr;
    bool m_recording = false;
};

}

TEST_F(WayBackTest, ThePausePageOffersTheWayBackWhereItLeadsToTheHubAndItNeverLeadsIntoALevel)
{
    StartAtMenu();
    const GameplaySpace::SaveData ending = AfterTheEnding();
    const struct {
        const char* way;
        std::function<void()> comeTo;
        const char* level;
        const char* offered;
        const char* leadsTo;
    } ways[] = {
        {"through the hub's screen",
            [&] {
                AtTheMenuWith(InTheHub());
                Continue("Hub0");
                ThroughTheScreen("Portal2", "Level2");
            },
            "Level2", "SetReturnToHubVisible true", "Hub0"},
        {"restarted from the pause",
            [&] {
                AtTheMenuWith(InLevel("Level2"));
                Continue("Level2");
                RestartedFromThePause();
            },
            "Level2", "SetReturnToHubVisible true", "Hub0"},
        {"continued",
            [&] {
                AtTheMenuWith(InLevel("Level2"));
                Continue("Level2");
            },
            "Level2", "SetReturnToHubVisible true", "Hub0"},
        {"continued in the hub",
            [&] {
                AtTheMenuWith(InTheHub());
                Continue("Hub0");
            },
            "Hub0", "SetReturnToHubVisible false", ""},
        {"from the level list",
            [&] {
                AtTheMenuWith(InTheHub());
                FromTheList("Level2");
            },
            "Level2", "SetReturnToHubVisible false", ""},
        {"from the level list, the game left in another level",
            [&] {
                AtTheMenuWith(InLevel("Level1"));
                FromTheList("Level2");
            },
            "Level2", "SetReturnToHubVisible false", ""},
        {"from the level list, the game left in that level",
            [&] {
                AtTheMenuWith(InLevel("Level2"));
                FromTheList("Level2");
            },
            "Level2", "SetReturnToHubVisible false", ""},
        {"from the level list, the game left in that level, restarted from the pause",
            [&] {
                AtTheMenuWith(InLevel("Level2"));
                FromTheList("Level2");
                RestartedFromThePause();
            },
            "Level2", "SetReturnToHubVisible false", ""},
        {"continued after a level of the list",
            [&] {
                AtTheMenuWith(InLevel("Level2"));
                FromTheList("Level2");
                Paused();
                SendToEngineObject("GoToMainMenu");
                Step();
                SendTo(m_menu, "MainMenuLoaded");
                Continue("Level2");
            },
            "Level2", "SetReturnToHubVisible true", "Hub0"},
        {"continued in the hub after the ending",
            [&] {
                AtTheMenuWith(ending);
                Continue("Hub0");
            },
            "Hub0", "SetReturnToHubVisible false", ""},
        // The player's way: Continue, the pause page's Main menu, then a level of the list.
        {"from the level list after the ending",
            [&] {
                AtTheMenuWith(ending);
                Continue("Hub0");
                Paused();
                SendToEngineObject("GoToMainMenu");
                Step();
                SendTo(m_menu, "MainMenuLoaded");
                FromTheList("Level1");
            },
            "Level1", "SetReturnToHubVisible false", ""},
        {"through the hub's screen after the ending",
            [&] {
                AtTheMenuWith(ending);
                Continue("Hub0");
                ThroughTheScreen("Portal1", "Level1");
            },
            "Level1", "SetReturnToHubVisible true", "Hub0"},
        {"restarted after the ending",
            [&] {
                AtTheMenuWith(ending);
                Continue("Hub0");
                ThroughTheScreen("Portal1", "Level1");
                RestartedFromThePause();
            },
            "Level1", "SetReturnToHubVisible true", "Hub0"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        way.comeTo();
        ASSERT_EQ(Flow().m_currentLevel, StringRange(way.level)) << Reports();
        EXPECT_EQ(Offered(), std::vector<std::string>{way.offered});
        EXPECT_EQ(LeadsTo(), way.leadsTo);
    }
}
