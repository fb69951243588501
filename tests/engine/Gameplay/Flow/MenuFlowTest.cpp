// The game flow around the menus, headless: the main menu starting a new or a saved game behind
// the fade, the menu's turning camera, the HUD's request for its level data, the pause menu's
// hand-over of clocks and input, its handlers, and the end of the credits.
#include "GameFlowTestSupport.h"

#include "GameObject/GameObjectManager.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/SaveFile.h"
#include "Gameplay/Settings.h"
#include "Graphics/RenderComponent.h"
#include "Input/InputSpace.h"
#include "UI/Browser.h"
#include "UI/Menus/MainMenu.h"
#include "UI/Menus/MenuCamera.h"
#include "UI/PageValues.h"

#include "RecordingServer.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

constexpr const char* RatingPage = "Resources/Default/UI/Html/rate_level.htm";

class MenuFlowTest : public GameFlowTest {
protected:
    MenuFlowTest()
    {
        WritePrototype("Camera2D", "    Transform = { },\n    Camera = { },");
        WritePrototype("MenuCamera", "    Transform = { },\n    Camera = { },\n    ActionList = { },");
        WriteLevel("MainMenuLevel", "{ protoBase = MenuCamera, name = Camera, },");
        WriteLevel("Credits", "{ protoBase = Crate, name = credits, },");
        WriteLevel("HubInfinity", "{ protoBase = Crate, name = hub, },");
        WriteLevel("Sealed", "{ protoBase = Crate, name = sealed, },", "canReturnToHub = false, layer = 2,");
        WritePrototype("PauseMenu",
            "    Browser = { homepage = \"Resources/Default/UI/Html/pause_menu.htm\", },\n    ActionList = { },");
    }
    ~MenuFlowTest() override
    {
        SetPageValuesSource(nullptr);
        StartSettingsAfresh();
    }

    // The game started, paused in the level "Sealed", with ratings going to server: the pause menu.
    GameObject* PausedWithRatingsTo(TestSupport::RecordingServer& server)
    {
        StartAtMenu();
        Settings* settings = GetSettings();
        settings->m_defaultHost = String::FromRange(StringRange(server.Url("").substr(7)));
        settings->m_useDefaultHost = true;
        Play("Sealed");
        SendToMain("PauseMenu");
        return Find("PauseMenu");
    }

    // The program's start: the main menu over its own scene, which begins at the first frame.
    void StartAtMenu()
    {
        StartGameplay();
        ShowMainMenu();
        m_hud = Find("HUDBrowser");
        m_menu = Find("MainMenu");
        m_heard.Record(m_menu, "EnableContinue");
        for (const char* name : {"DisplayTagline", "DisplayMessage", "SetBrowserLevelData", "UpdateTicketCount",
                 "ShowTicket", "DisplayHub0Credits"})
            m_heard.Record(m_hud, name);
        m_heard.Record(m_engine.get(), "LockMouse");
        m_heard.Record(m_engine.get(), "AudioEvent");
        m_heard.Record(m_engine.get(), "AudioParam");
        m_heard.Record(MainSpace(), "QuitLevel");
        Step();
    }
    template <typename... Args>
    void SendToMenu(GameObject* menu, const char* name, Args... arguments)
    {
        GetMessager(menu)->Send(StringRange(name), arguments...);
    }
    // Steps until the current level is level; the seconds that took.
    double SecondsUntil(const char* level)
    {
        double seconds = 0.0;
        while (Flow().m_currentLevel != StringRange(level) && seconds < 10.0) {
            Step();
            seconds += 0.1;
        }
        return seconds;
    }
    // Begins level at once, as a start while paused does.
    void Play(const char* level)
    {
        Flow().StartLevel(String::FromCString(level), false);
        Step();
        ASSERT_EQ(Flow().m_currentLevel, StringRange(level)) << Reports();
    }
    TimeSpace& Clock(const char* space) { return *Find(space)->Get<TimeSpace>(); }
    bool InputOn(const char* space) { return Find(space)->Get<InputSpace>()->IsActive(); }
    std::string PausePage() { return Find("PauseMenu")->Get<Browser>()->GetCurrentPath().CStr(); }
    std::filesystem::path SaveFilePath() const { return m_dir / "data/Sennacor/Lanternfold/Save.trr"; }
    // A save whose top entry names level, with Level1 completed.
    void WriteSave(const char* level)
    {
        GameplaySpace::SaveData save;
        save.m_completedLevels.PushBack(String::FromLiteral("Level1"));
        save.PushLevelData(String::FromCString(level), String::FromLiteral("Portal1"));
        ASSERT_TRUE(SaveFile::Save(save));
    }

    GameObject* m_menu = nullptr;
};

}

TEST_F(MenuFlowTest, TheMenuOffersToContinueOnlyWithASaveAndStartsANewGameInTheDarkOnce)
{
    StartAtMenu();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("MainMenuLevel"));
    EXPECT_FALSE(InputOn("MainSpace"));
    // The HUD's request as the menu's scene begins leaves the game's keys off: R would begin the
    // scene again over the menu.
    SendToMenu(m_hud, "GetBrowserLevelData");
    EXPECT_FALSE(InputOn("MainSpace"));
    SendToMenu(m_menu, "MainMenuLoaded");
    WriteSave("Level2");
    SendToMenu(m_menu, "MainMenuLoaded");
    EXPECT_EQ(TakeHeard("EnableContinue"), (std::vector<std::string>{"EnableContinue false", "EnableContinue true"}));

    // A second press during the fade starts nothing more.
    SendToMenu(m_menu, "StartGame", true);
    SendToMenu(m_menu, "StartGame", true);
    EXPECT_NEAR(SecondsUntil("Level1"), 1.7, 1e-6) << "the darkest step drawn, the fade's end, then the begin";
    EXPECT_GT(UIDim(), 0.9f) << "begun in the dark";
    EXPECT_FALSE(Flow().IsLevelCompleted(StringRange("Level1")));
    EXPECT_EQ(Flow().m_saveData.m_prevLevelData.Size(), 4u);
    GameplaySpace::SaveData saved;
    ASSERT_TRUE(SaveFile::Load(saved));
    EXPECT_TRUE(saved.m_completedLevels.Empty()) << "the new game is saved at once";
    EXPECT_EQ(TakeHeard("LockMouse").size(), 2u) << "the start's and the level's";
    // Greeted before the fade's volume is given back, the player would miss its first words.
    std::vector<std::string> sound = TakeHeard("Audio");
    std::vector<std::string> greetings;
    std::vector<std::string> afterVolume;
    bool volumeBack = false;
    for (const std::string& line : sound) {
        if (line.rfind("AudioParam MasterVolume", 0) == 0)
            volumeBack = line == "AudioParam MasterVolume 100";
        if (line.rfind("AudioEvent Orlavane", 0) == 0) {
            greetings.push_back(line);
            if (volumeBack)
                afterVolume.push_back(line);
        }
    }
    EXPECT_EQ(greetings, std::vector<std::string>{"AudioEvent Orlavane(Greeting)"})
        << "a new game greets the player once";
    EXPECT_EQ(afterVolume, greetings) << "with the sound's volume back";
    Steps(40);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    EXPECT_EQ(UIDim(), 0.0f);
}

TEST_F(MenuFlowTest, ContinueIsOfferedWhenTheSaveNamesALevelToGoOnWithTicketsOrNot)
{
    StartAtMenu();
    struct Case {
        const char* level;
        bool ticket;
        const char* heard;
    };
    // A game left in its first level has no ticket; a save whose top entry names nothing playable
    // has nothing to continue.
    const Case cases[] = {{"Level2", false, "EnableContinue true"}, {"Level2", true, "EnableContinue true"},
        {"", true, "EnableContinue false"}, {"Missing", true, "EnableContinue false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.ticket ? " with a ticket" : ""));
        GameplaySpace::SaveData save;
        if (c.ticket)
            save.m_completedLevels.PushBack(String::FromLiteral("Level1"));
        save.PushLevelData(String::FromCString(c.level), String::FromLiteral("Portal1"));
        ASSERT_TRUE(SaveFile::Save(save));
        ShowMainMenu();
        Step();
        SendToMenu(m_menu, "MainMenuLoaded");
        EXPECT_EQ(TakeHeard("EnableContinue"), std::vector<std::string>{c.heard});
    }
}

TEST_F(MenuFlowTest, ANewGamesFirstEntryKeepsTheDefaultPropertiesSoItsTicketCounterShowsOnTheWayBack)
{
    // The first level gives no ticket of its own, as a hub does.
    WriteLevel("Level1", "{ protoBase = Crate, name = crate1, },", "awardsTicket = false,");
    StartAtMenu();
    SendToMenu(m_menu, "StartGame", true);
    SecondsUntil("Level1");
    ASSERT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    const GameplaySpace::PrevLevelData& first = Flow().m_saveData.GetCurrentLevelData();
    EXPECT_EQ(first.m_levelName, StringRange("Level1"));
    EXPECT_TRUE(first.m_levelProperties.m_awardsTicket);
    // Back out of a level's screen the whole count shows.
    Flow().m_saveData.m_completedLevels.PushBack(String::FromLiteral("Level2"));
    m_heard.Take();
    SendTicketCount(true);
    EXPECT_EQ(TakeHeard("UpdateTicketCount"), std::vector<std::string>{"UpdateTicketCount 1 true"});
}

TEST_F(MenuFlowTest, ContinuingBeginsTheSavedLevelWhereItWasEnteredOrFallsBackToTheMenu)
{
    StartAtMenu();
    WriteSave("Level2");
    SendToMenu(m_menu, "MainMenuLoaded");
    SendToMenu(m_menu, "StartGame", false);
    EXPECT_NEAR(SecondsUntil("Level2"), 1.7, 1e-6);
    EXPECT_TRUE(Flow().IsLevelCompleted(StringRange("Level1")));
    EXPECT_EQ(Flow().m_saveData.m_prevLevelData.Size(), 5u);
    EXPECT_TRUE(Flow().m_saveData.GetCurrentLevelData().m_restoreEntry);
    EXPECT_TRUE(TakeHeard("AudioEvent Orlavane").empty()) << "a game taken up again has been greeted before";

    // A save naming no level: read again, still none: reported, back to the menu, the file kept.
    ShowMainMenu();
    Steps(2);
    WriteSave("Missing");
    std::string before = TestSupport::ReadWholeFile(SaveFilePath());
    m_errors.Clear();
    SendToMenu(m_menu, "StartGame", false);
    Steps(16);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("MainMenuLevel"));
    EXPECT_EQ(m_errors.Count("names no level to go on with"), 1u) << Reports();
    EXPECT_EQ(TestSupport::ReadWholeFile(SaveFilePath()), before);
    // The menu can start again.
    SendToMenu(m_menu, "StartGame", true);
    EXPECT_NEAR(SecondsUntil("Level1"), 1.7, 1e-6);

    // A game without levels: reported, and the menu again.
    ShowMainMenu();
    Steps(2);
    Flow().m_levelList.Clear();
    SendToMenu(m_menu, "StartGame", true);
    Steps(16);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("MainMenuLevel"));
    EXPECT_EQ(m_errors.Count("The game's first level"), 1u) << Reports();
}

TEST_F(MenuFlowTest, TheMenuCameraTurnsAnEighthRadianASecondOfItsSpacesTime)
{
    StartAtMenu();
    Step();
    GameObject* camera = Find("Camera");
    ASSERT_TRUE(camera);
    // Row 2 is the backward axis: the view looks along its negation.
    auto heading = [&] {
        Vector back = camera->Get<Transform>()->GetRotation()[2];
        return std::atan2(-back.x, back.y);
    };
    float start = heading();
    Steps(20);
    EXPECT_NEAR(std::remainder(heading() - start, 2.0f * 3.14159265f), 2.0f * MenuCameraTurnRate, 1e-3f);
    float held = heading();
    Clock("MainSpace").m_paused = true;
    Steps(10);
    EXPECT_FLOAT_EQ(heading(), held);
    EXPECT_EQ(m_errors.Count("its view stays still"), 0u) << Reports();
}

TEST_F(MenuFlowTest, AMenuSceneWithoutACameraIsReportedOnceAndStaysStill)
{
    WriteLevel("MainMenuLevel", "{ protoBase = Crate, name = crate, },");
    StartAtMenu();
    Steps(5);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("MainMenuLevel"));
    EXPECT_EQ(m_errors.Count("its view stays still"), 1u) << Reports();
}

TEST_F(MenuFlowTest, TheHudsRequestTurnsTheGameOnAndShowsTaglineHintReadOutAndTickets)
{
    StartAtMenu();
    struct Case {
        int layer;
        bool completed;
        bool tagline;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {1, false, true, {"DisplayTagline Go", "SetBrowserLevelData", "UpdateTicketCount 0 false", "ShowTicket true"}},
        {2, true, false,
            {"DisplayMessage To return to the Hub go to the pause menu. 3.5", "SetBrowserLevelData",
                "UpdateTicketCount 1 false", "ShowTicket false"}},
        {2, false, true, {"DisplayTagline Go", "SetBrowserLevelData", "UpdateTicketCount 0 false", "ShowTicket false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        Play("Level1");
        Flow().m_levelProperties.m_layer = c.layer;
        Flow().m_levelProperties.m_tagline = String::FromLiteral("Go");
        Flow().m_levelProperties.m_showTagline = c.tagline;
        Flow().m_saveData.m_completedLevels.Clear();
        if (c.completed)
            Flow().m_saveData.m_completedLevels.PushBack(String::FromLiteral("Level1"));
        MainSpace()->Get<InputSpace>()->SetActive(false);
        m_heard.Take();
        SendToMenu(m_hud, "GetBrowserLevelData");
        EXPECT_TRUE(InputOn("MainSpace"));
        std::vector<std::string> heard = m_heard.Take();
        // The read-out's version and array are the HUD update's own (tested there); its level
        // frame rate is 0 here.
        for (std::string& line : heard)
            if (line.rfind("SetBrowserLevelData", 0) == 0 && line.substr(line.size() - 2) == " 0")
                line = "SetBrowserLevelData";
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(MenuFlowTest, PausingStopsBothClocksAndHandsTheInputOverAfterAMoment)
{
    StartAtMenu();
    // Neither the menu's scene nor the credits pause.
    SendToMain("PauseMenu");
    EXPECT_FALSE(Find("PauseMenu"));
    Play("Credits");
    SendToMain("PauseMenu");
    EXPECT_FALSE(Find("PauseMenu"));

    Play("Level1");
    GameObject* space2D = Create("Space2D", nullptr, "Space2D");
    Flow().m_space2D = space2D;
    ASSERT_FALSE(InputOn("UISpace"));
    SendToMain("PauseMenu");
    ASSERT_TRUE(Find("PauseMenu")) << Reports();
    EXPECT_TRUE(Clock("MainSpace").m_paused && space2D->Get<TimeSpace>()->m_paused);
    // For 0.05 s neither space takes input.
    EXPECT_FALSE(InputOn("MainSpace") || InputOn("UISpace"));
    Step(0.04);
    EXPECT_FALSE(InputOn("MainSpace") || InputOn("UISpace"));
    Step(0.02);
    EXPECT_TRUE(InputOn("UISpace"));

    // The UI space's Escape toggles it back.
    SendToMenu(Find("UISpace"), "PauseMenu");
    EXPECT_FALSE(Clock("MainSpace").m_paused || space2D->Get<TimeSpace>()->m_paused);
    EXPECT_TRUE(InputOn("MainSpace"));
    EXPECT_EQ(PausePage(), "Resources/Default/UI/Html/blank.htm");
    Step(0.06);
    EXPECT_FALSE(InputOn("UISpace"));
    Flow().m_space2D = nullptr;

    // A later showing loads the page afresh; in "HubInfinity" the fake one.
    SendToMain("PauseMenu");
    EXPECT_EQ(PausePage(), "Resources/Default/UI/Html/pause_menu.htm");
    Step(0.06);
    SendToMain("ResumeGame");
    Step(0.06);
    Play("HubInfinity");
    SendToMain("PauseMenu");
    EXPECT_EQ(PausePage(), "Resources/Default/UI/Html/fake_pause_menu.htm");
    Step(0.06);
    // Hiding the rating page goes to the main menu; the hide itself hands nothing back.
    TakeHeard("LockMouse");
    Find("PauseMenu")->Get<Browser>()->LoadURL(String::FromLiteral(RatingPage));
    SendToMain("ResumeGame");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel"));
    EXPECT_TRUE(InputOn("UISpace"));
    EXPECT_FALSE(InputOn("MainSpace"));
    EXPECT_EQ(TakeHeard("LockMouse").size(), 0u);
}

TEST_F(MenuFlowTest, ThePauseMenusHandlersAreBoundOnceAndLeaveTheWayThePageAsks)
{
    StartAtMenu();
    Play("Sealed");
    SendToMain("PauseMenu");
    Step(0.06);
    SendToMain("ResumeGame");
    Step(0.06);
    SendToMain("PauseMenu");
    Step(0.06);
    GameObject* pause = Find("PauseMenu");
    ASSERT_TRUE(pause);
    m_heard.Record(pause, "SetReturnToHubVisible");
    // Bound once: one answer per request, and only to requests on the pause menu itself.
    SendToMenu(pause, "InitPauseMenu");
    EXPECT_EQ(TakeHeard("SetReturnToHubVisible"), std::vector<std::string>{"SetReturnToHubVisible false"});
    SendToMenu(pause, "GoToMainMenu");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange(""));

    // Restart: hidden now, the same level again at the next frame.
    SendToMenu(pause, "RestartLevel");
    EXPECT_FALSE(Clock("MainSpace").m_paused);
    GameObjectHandle old = Find("sealed")->GetHandle();
    Step();
    EXPECT_TRUE(Find("sealed") && !old.IsValid());

    // To the arcade with the level's entry alone: kept, its level begun where it was entered.
    Flow().m_saveData.m_prevLevelData.Clear();
    Flow().m_saveData.PushLevelData(String::FromLiteral("Sealed"), String::FromLiteral("Portal2"));
    SendToMenu(pause, "GoToArcade");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Sealed"));
    EXPECT_EQ(Flow().m_saveData.m_prevLevelData.Size(), 1u);
    EXPECT_TRUE(Flow().m_saveData.GetCurrentLevelData().m_restoreEntry);
    Step();

    // To the credits: a plain start, the top entry emptied; the analytics hear each leaving.
    SendToEngineObject("GoToCredits");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Credits"));
    EXPECT_FALSE(Flow().m_rateAfterCredits);
    EXPECT_TRUE(Flow().m_saveData.GetCurrentLevelData().m_levelName.Empty());
    Step();
    SendToEngineObject("GoToMainMenu");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel"));
    EXPECT_EQ(TakeHeard("QuitLevel").size(), 3u);
}

// The pause lowers the music; every way out of the pause menu gives it back once, by the time the
// next scene has begun: the credits, the main menu and the way back once left it lowered until the
// next pause.
TEST_F(MenuFlowTest, EveryWayOutOfThePauseMenuGivesTheMusicBack)
{
    StartAtMenu();
    const struct {
        const char* way;
        std::function<void(GameObject* pause)> leave;
    } ways[] = {
        {"resume", [this](GameObject*) { SendToMain("ResumeGame"); }},
        {"restart", [this](GameObject* pause) { SendToMenu(pause, "RestartLevel"); }},
        {"the way back", [this](GameObject* pause) { SendToMenu(pause, "GoToArcade"); }},
        {"the credits", [this](GameObject*) { SendToEngineObject("GoToCredits"); }},
        {"the main menu", [this](GameObject*) { SendToEngineObject("GoToMainMenu"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Play("Level1");
        Flow().m_saveData.m_prevLevelData.Clear();
        Flow().m_saveData.PushLevelData(String::FromLiteral("Level2"), String::FromLiteral("Portal2"));
        Flow().m_saveData.PushLevelData(String::FromLiteral("Level1"), String::FromLiteral("Portal2"));
        SendToMain("PauseMenu");
        Step(0.06);
        ASSERT_TRUE(Find("PauseMenu")) << Reports();
        EXPECT_EQ(TakeHeard("AudioEvent LowerMusicVolume").size(), 1u);
        way.leave(Find("PauseMenu"));
        Steps(2);
        EXPECT_EQ(TakeHeard("AudioEvent RaiseMusicVolume").size(), 1u);
        EXPECT_EQ(TakeHeard("AudioEvent LowerMusicVolume").size(), 0u);
    }
}

// The pause page shows its way back to the hub only when that way leads to a level from the level
// played: not in a level begun from the level select, whose level stack is another level's.
TEST_F(MenuFlowTest, ThePausePageOffersTheWayBackOnlyWhenItLeadsToALevel)
{
    StartAtMenu();
    Play("HubInfinity");
    SendToMain("PauseMenu");
    Step(0.06);
    GameObject* pause = Find("PauseMenu");
    ASSERT_TRUE(pause);
    m_heard.Record(pause, "SetReturnToHubVisible");
    const struct {
        const char* below;
        const char* top;
        bool canReturn;
        const char* shown;
    } cases[] = {
        {nullptr, nullptr, true, "SetReturnToHubVisible false"},
        {"Level1", "HubInfinity", true, "SetReturnToHubVisible true"},
        {"Level1", "HubInfinity", false, "SetReturnToHubVisible false"},
        {"NoSuchLevel", "HubInfinity", true, "SetReturnToHubVisible false"},
        {nullptr, "HubInfinity", true, "SetReturnToHubVisible true"},
        {"HubInfinity", "Sealed", true, "SetReturnToHubVisible false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.below ? c.below : "-") + " " + (c.top ? c.top : "-"));
        GameplaySpace::SaveData& save = Flow().m_saveData;
        save.Reset();
        if (c.below || c.top)
            save.m_prevLevelData.Clear();
        if (c.below)
            save.PushLevelData(String::FromCString(c.below), String::FromLiteral("Portal1"));
        if (c.top)
            save.PushLevelData(String::FromCString(c.top), String::FromLiteral("Portal2"));
        Flow().m_levelProperties.m_canReturnToHub = c.canReturn;
        SendToMenu(pause, "InitPauseMenu");
        EXPECT_EQ(TakeHeard("SetReturnToHubVisible"), std::vector<std::string>{c.shown});
    }
}

// The page draws its entries once it hears whether the way back is among them: it hears it without
// a game flow too, the way closed.
TEST_F(MenuFlowTest, ThePausePageIsAnsweredWithoutAGameFlow)
{
    StartAtMenu();
    Play("Level1");
    SendToMain("PauseMenu");
    GameObject* pause = Find("PauseMenu");
    ASSERT_TRUE(pause);
    m_heard.Record(pause, "SetReturnToHubVisible");
    Destroy(MainSpace());
    ASSERT_FALSE(Find("MainSpace"));
    m_errors.Clear();
    SendToMenu(pause, "InitPauseMenu");
    EXPECT_EQ(TakeHeard("SetReturnToHubVisible"), std::vector<std::string>{"SetReturnToHubVisible false"});
    EXPECT_EQ(m_errors.Count("needs \"MainSpace\""), 1u) << Reports();
}

// A new game's first level is the bottom of the way back: the first level entered from it through
// a portal offers the way back, and that way leads to it, to where the player stepped in.
TEST_F(MenuFlowTest, TheFirstLevelEnteredInANewGameLeadsBackToTheGamesFirstLevel)
{
    StartAtMenu();
    SendToMenu(m_menu, "StartGame", true);
    SecondsUntil("Level1");
    ASSERT_EQ(Flow().m_currentLevel, StringRange("Level1")) << Reports();
    // In through a portal, as the portal does it: its name on the hub's entry, the level's pushed.
    Flow().m_saveData.GetCurrentLevelData().m_portalName = String::FromLiteral("Portal2");
    Flow().m_saveData.PushLevelData(String::FromLiteral("Level2"), String::FromLiteral("Portal2"));
    SendToMain("StartLevelNoFade", String::FromLiteral("Level2"));
    Step();
    ASSERT_EQ(Flow().m_currentLevel, StringRange("Level2"));

    SendToMain("PauseMenu");
    Step(0.06);
    GameObject* pause = Find("PauseMenu");
    ASSERT_TRUE(pause) << Reports();
    m_heard.Record(pause, "SetReturnToHubVisible");
    SendToMenu(pause, "InitPauseMenu");
    EXPECT_EQ(TakeHeard("SetReturnToHubVisible"), std::vector<std::string>{"SetReturnToHubVisible true"});
    SendToMenu(pause, "GoToArcade");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));
    EXPECT_TRUE(Flow().m_saveData.GetCurrentLevelData().m_restoreEntry);
    Step();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level1"));
    ASSERT_EQ(Flow().m_saveData.m_prevLevelData.Size(), 4u);
    EXPECT_EQ(Flow().m_saveData.GetCurrentLevelData().m_portalName, StringRange("Portal2"));
    EXPECT_EQ(m_errors.Count("names no level"), 0u) << Reports();
}

// The way back to the hub keeps what the player did since the game was last saved; where it leads
// to no level (the credits emptied the entry), the player stays paused with the game as it was.
TEST_F(MenuFlowTest, TheWayBackKeepsTheUnsavedProgressAndALevelLessOneChangesNothing)
{
    StartAtMenu();
    WriteSave("Level1");
    SendToMenu(m_menu, "MainMenuLoaded");
    Play("Sealed");
    GameplaySpace::SaveData& save = Flow().m_saveData;
    save.PushLevelData(String::FromLiteral("Sealed"), String::FromLiteral("Portal3"));
    // Won since the save: only in memory.
    save.m_completedLevels.PushBack(String::FromLiteral("Level2"));
    save.m_openedDoors.PushBack(String::FromLiteral("Door2"));
    SendToMain("PauseMenu");
    GameObject* pause = Find("PauseMenu");
    ASSERT_TRUE(pause);
    SendToMenu(pause, "GoToArcade");
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("Level1"));
    EXPECT_TRUE(save.GetCurrentLevelData().m_restoreEntry);
    EXPECT_EQ(save.m_completedLevels.Size(), 2u);
    EXPECT_EQ(save.m_openedDoors.Size(), 1u);
    Step();
    ASSERT_EQ(Flow().m_currentLevel, StringRange("Level1"));

    // To the credits and back: the emptied entry has nothing beneath it that is a level.
    SendToEngineObject("GoToCredits");
    Step();
    ASSERT_EQ(Flow().m_currentLevel, StringRange("Credits"));
    Play("Level3");
    SendToMain("PauseMenu");
    TakeHeard("QuitLevel");
    m_errors.Clear();
    std::size_t entries = save.m_prevLevelData.Size();
    SendToMenu(pause, "GoToArcade");
    EXPECT_EQ(m_errors.Count("has no level to go back to"), 1u) << Reports();
    EXPECT_TRUE(Flow().m_pendingLevel.Empty());
    EXPECT_TRUE(Clock("MainSpace").m_paused);
    EXPECT_EQ(save.m_prevLevelData.Size(), entries);
    EXPECT_EQ(save.m_completedLevels.Size(), 2u);
    EXPECT_TRUE(TakeHeard("QuitLevel").empty());
}

TEST_F(MenuFlowTest, TheEndOfTheCreditsFadesOnceThenCompletesAndMovesOnOrAsksForARating)
{
    StartAtMenu();
    Play("Level1");
    SendToEngineObject("EndCredits");
    SendToEngineObject("EndCredits");
    EXPECT_NEAR(SecondsUntil("Level2"), 1.7, 1e-6);
    EXPECT_TRUE(Flow().IsLevelCompleted(StringRange("Level1")));
    EXPECT_EQ(Flow().m_saveData.m_completedLevels.Size(), 1u);

    // A shared level asks for a rating on the pause page instead.
    Flow().StartLevel(String::FromLiteral("Level3"), true);
    Step();
    SendToEngineObject("EndCredits");
    Steps(16);
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Level3"));
    EXPECT_FALSE(Flow().IsLevelCompleted(StringRange("Level3")));
    ASSERT_TRUE(Find("PauseMenu"));
    EXPECT_EQ(PausePage(), RatingPage);
    EXPECT_TRUE(Clock("MainSpace").m_paused);
}

TEST_F(MenuFlowTest, ARatingReachesTheServerWholeStarsOnlyAndTheMainMenuShowsAtOnce)
{
    TestSupport::RecordingServer server(m_dir.Path());
    ASSERT_TRUE(server.Running());
    GameObject* pause = PausedWithRatingsTo(server);
    ASSERT_TRUE(pause);
    // Wrong kinds send nothing.
    SendToMenu(pause, "SubmitRating", String::FromLiteral("me"), String::FromLiteral("3"), String::FromLiteral("ok"));
    EXPECT_EQ(m_errors.Count("nothing is sent"), 1u) << Reports();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("Sealed"));

    SendToMenu(pause, "SubmitRating", String::FromLiteral("me & you"), 3.9, String::FromLiteral("fine"));
    EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel"));
    EXPECT_EQ(server.NextRequest(), "GET /rate_level.php?name=Sealed&author=me%20%26%20you&rating=3&comment=fine");
}

// Whatever the rating page sends, the main menu comes back: a short message is reported in the
// binding's words and a rating that cannot be read is reported; neither reaches the server.
TEST_F(MenuFlowTest, EveryRatingMessageLeadsBackToTheMainMenuAndOnlyAWholeOneIsSent)
{
    TestSupport::RecordingServer server(m_dir.Path());
    ASSERT_TRUE(server.Running());
    GameObject* pause = PausedWithRatingsTo(server);
    ASSERT_TRUE(pause);
    String me = String::FromLiteral("me");
    String ok = String::FromLiteral("ok");
    double nan = std::nan("");
    const struct {
        const char* name;
        std::function<void()> send;
        const char* report;
    } cases[] = {
        {"none", [&] { SendToMenu(pause, "SubmitRating"); },
            "Function argument mismatch. Expected 4 arguments. (3 + message name)"},
        {"no comment", [&] { SendToMenu(pause, "SubmitRating", me, 4); },
            "Function argument mismatch. Expected 4 arguments. (3 + message name)"},
        {"text rating", [&] { SendToMenu(pause, "SubmitRating", me, ok, ok); }, "nothing is sent"},
        {"no number", [&] { SendToMenu(pause, "SubmitRating", me, nan, ok); }, "nothing is sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Flow().m_pendingLevel = String();
        m_errors.Clear();
        c.send();
        EXPECT_EQ(m_errors.Count(c.report), 1u) << Reports();
        EXPECT_EQ(Flow().m_pendingLevel, StringRange("MainMenuLevel"));
    }
    // Only the whole rating reached the server.
    SendToMenu(pause, "SubmitRating", me, 5, ok);
    EXPECT_EQ(server.NextRequest(), "GET /rate_level.php?name=Sealed&author=me&rating=5&comment=ok");
}

TEST_F(MenuFlowTest, TheDebugKeyMakesTheDebugPageThenTogglesIt)
{
    WritePrototype("DebugBrowser", "    RenderComponent = { },");
    StartAtMenu();
    Play("Level1");
    SendToMain("DebugMenu");
    GameObject* page = Find("DebugBrowser");
    ASSERT_TRUE(page) << Reports();
    EXPECT_EQ(page->GetSpace(), MainSpace());
    EXPECT_TRUE(page->Get<RenderComponent>()->IsVisible());
    SendToMain("DebugMenu");
    EXPECT_FALSE(page->Get<RenderComponent>()->IsVisible());
    SendToMain("DebugMenu");
    EXPECT_TRUE(page->Get<RenderComponent>()->IsVisible());
    EXPECT_EQ(Find("DebugBrowser"), page);
}
