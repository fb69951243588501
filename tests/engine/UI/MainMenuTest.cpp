// The main menu over a real headless browser: the UI space built once from the game's own
// prototypes, the splash page shown again on later calls, and the dark the UI space waits in until
// the splash page reports, or no longer once its page cannot come.
#include "BrowserTestSupport.h"


#include "../FileIO/FileTestSupport.h"
#include "GameObject/ObjectSpace.h"
#include "Gameplay/GameplaySpace.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsSpace.h"
#include "Platform/Window/WindowMessage.h"
#include "UI/Browser/DevToolsConnection.h"
#include "UI/Menus/MainMenu.h"
#include "UI/UI.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace Orlavane;
using FileTestSupport::ScopedEnvironment;

namespace {

class MainMenuTest : public BrowserTest {
protected:
    MainMenuTest()
    {
        for (const char* name :
            {"UISpace.trr", "Camera2D.trr", "MainMenu.trr", "HUDBrowser.trr", "DefaultSettings.trr"})
            std::filesystem::copy_file(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default" / name,
                m_dir / "Resources/Default" / name, std::filesystem::copy_options::overwrite_existing);
        // The game the menu stands over: its flow, its keys and the menu's scene with its camera.
        WriteSystems("Gameplay, Input, UI");
        Write("Input.trr", "resource = {\n  Input = { },\n}\n");
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n    InputSpace = { },\n"
            "    GraphicsSpace = { },");
        // The HUD's read-out carries the build's version.
        TestSupport::WriteWholeFile(m_dir / "Resources/Extensions.ext",
            "Extensions = {\n  .trr = TrrResource,\n  .htm = TextResource,\n  .css = TextResource,\n"
            "  .js = TextResource,\n  .txt = TextResource,\n}\n");
        Write("HgVersion.txt", "1.2\n");
        WritePrototype("GameViewport", "    Transform = { },");
        WritePrototype("MenuCamera", "    Transform = { },\n    Camera = { },\n    ActionList = { },");
        Write("MainMenuLevel.trr",
            "resource = {\n  Level = {\n    objects = [ { protoBase = MenuCamera, name = Camera, }, ],\n"
            "    properties = { },\n  },\n}\n");
    }

    // Starts the engine and counts the engine's "UnlockMouse".
    void StartCounting()
    {
        StartSystems();
        m_engine->Listen(m_engine.get(), String::FromLiteral("UnlockMouse"),
            VariantFunction::BindLambda([this](Object*) { ++m_unlocks; }));
    }
    float DimLevel()
    {
        GameObject* space = Find("UISpace");
        return space ? space->Get<GraphicsSpace>()->m_dimLevel : -1.0f;
    }
    std::string PathOf(const char* object)
    {
        return std::string(Find(object)->Get<Browser>()->GetCurrentPath().Range().View());
    }

    int m_unlocks = 0;
};

}

TEST_F(EngineRuntimeTest, TheMainMenuBuildsWhatItsPrototypesAllowAndReportsTheMissingOnes)
{
    struct Case {
        bool uiSpace;
        bool hud;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.uiSpace) + std::to_string(c.hud));
        std::filesystem::remove(m_dir / "Resources/Default/UISpace.trr");
        std::filesystem::remove(m_dir / "Resources/Default/HUDBrowser.trr");
        if (c.uiSpace)
            WritePrototype("UISpace", "    ObjectSpace = { },\n    TimeSpace = { },");
        if (c.hud)
            WritePrototype("HUDBrowser", "");
        WritePrototype("Camera2D", "");
        WritePrototype("MainMenu", "");
        Start();
        ShowMainMenu();
        GameObject* uiSpace = Find("UISpace");
        GameObject* hud = Find("HUDBrowser");
        EXPECT_EQ(uiSpace != nullptr, c.uiSpace);
        // The HUD lives in the UI space or not at all.
        EXPECT_EQ(hud != nullptr, c.uiSpace && c.hud);
        if (hud) {
            EXPECT_EQ(hud->GetSpace(), uiSpace);
        }
        EXPECT_EQ(m_errors.Count("UISpace.trr not found"), c.uiSpace ? 0u : 1u) << Reports();
        EXPECT_EQ(m_errors.Count("HUDBrowser.trr not found"), c.uiSpace && !c.hud ? 1u : 0u) << Reports();
        m_errors.Clear();
        m_engine.reset();
    }
}

TEST_F(MainMenuTest, TheFirstCallBuildsTheUISpaceAndLaterCallsShowTheSplashPageAgain)
{
    StartCounting();
    ShowMainMenu();
    GameObject* space = Find("UISpace");
    GameObject* menu = Find("MainMenu");
    GameObject* hud = Find("HUDBrowser");
    ASSERT_TRUE(space && menu && hud) << Reports();
    EXPECT_EQ(menu->GetSpace(), space);
    EXPECT_EQ(hud->GetSpace(), space);
    // The camera, the menu and the HUD; the camera has no name and is the one the space draws through.
    ASSERT_EQ(space->Get<ObjectSpace>()->GetObjects().Size(), 3u);
    Camera* camera = space->Get<GraphicsSpace>()->m_activeCamera;
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetOwner()->GetSpace(), space);
    EXPECT_TRUE(camera->GetOwner()->GetNameText().Empty());
    EXPECT_EQ(PathOf("MainMenu"), "Resources/Default/UI/Html/splash.htm");
    EXPECT_EQ(m_unlocks, 1);
    EXPECT_EQ(DimLevel(), 1.0f);
    m_object = menu;
    ASSERT_TRUE(Pump([&] { return DimLevel() == 0.0f; })) << Reports();

    // A pause menu showing something; the menu page elsewhere.
    GameObject* pause = Create("MainMenu", space, "PauseMenu");
    ASSERT_TRUE(pause);
    pause->Get<Browser>()->LoadURL(String::FromLiteral("Resources/Default/UI/Html/main_menu.htm"));
    menu->Get<Browser>()->LoadURL(String::FromLiteral("Resources/Default/UI/Html/main_menu.htm"));
    ShowMainMenu();
    EXPECT_EQ(Find("MainMenu"), menu);
    EXPECT_EQ(Find("HUDBrowser"), hud);
    EXPECT_EQ(space->Get<ObjectSpace>()->GetObjects().Size(), 4u);
    EXPECT_EQ(PathOf("MainMenu"), "Resources/Default/UI/Html/splash.htm");
    EXPECT_EQ(PathOf("PauseMenu"), "Resources/Default/UI/Html/blank.htm");
    EXPECT_EQ(m_unlocks, 2);
    EXPECT_EQ(DimLevel(), 1.0f);
    ASSERT_TRUE(Pump([&] { return DimLevel() == 0.0f; })) << Reports();
    EXPECT_EQ(Find("MainSpace")->Get<GameplaySpace>()->m_currentLevel, StringRange("MainMenuLevel"));
    // Only the renderer's absence, which these pages run without, is reported.
    EXPECT_EQ(m_errors.Count(), m_errors.Count("Graphics is not a system!")) << Reports();
}

TEST_F(MainMenuTest, WithoutABrowserTheUISpaceIsNotKeptDark)
{
    ScopedEnvironment missing("LF_CHROMIUM", "/nonexistent/chromium-headless-shell");
    StartCounting();
    ShowMainMenu();
    ASSERT_TRUE(Find("MainMenu") && Find("HUDBrowser")) << Reports();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(DimLevel(), 0.0f);
    EXPECT_EQ(m_errors.Count("CEF initialization failed."), 1u) << Reports();
    EXPECT_EQ(m_errors.Count("ERROR: FAILED TO CREATE BROWSER"), 2u) << Reports();
}

TEST_F(MainMenuTest, ABrowserThatDiesBeforeTheSplashPageReportsLiftsTheDark)
{
    // A splash page that never reports: the UI space waits in the dark for it.
    WritePage("splash.htm", "<body style='background: rgb(200, 120, 40)'></body>");
    StartCounting();
    ShowMainMenu();
    m_object = Find("MainMenu");
    ASSERT_TRUE(m_object && m_object->Get<Browser>()->HasPage()) << Reports();
    PumpFor(300);
    EXPECT_EQ(DimLevel(), 1.0f);
    std::shared_ptr<DevToolsConnection> connection = UI::Connection();
    ASSERT_TRUE(connection);
    ASSERT_EQ(kill(connection->Pid(), SIGKILL), 0);
    ASSERT_TRUE(Pump([&] { return DimLevel() == 0.0f; })) << Reports();
    EXPECT_EQ(m_errors.Count("The browser process ended"), 1u) << Reports();
}

// Enter held on the shipped menu page as the window reports it: a press, then repeats marked as
// keys already down, each with its character. The page hears the repeats as such and starts one
// game; a later fresh press still chooses.
TEST_F(MainMenuTest, AHeldEnterStartsOneGame)
{
    Browser* browser = StartWithPage("main_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "MainMenuLoaded");
    auto& started = Record(m_object, "StartGame");
    auto& levels = Record(m_object, "InitLevelSelect");
    ASSERT_TRUE(Pump([&] { return !loaded.empty(); })) << Reports();

    constexpr u32 Enter = 0x0D;
    constexpr u32 Down = 0x28;
    constexpr u32 Pressed = 0x001C0001;
    const u32 repeated = Pressed | static_cast<u32>(KeyFlags::PreviouslyDown);
    const u32 released = Pressed | static_cast<u32>(KeyFlags::PreviouslyDown | KeyFlags::Released);
    browser->HandleRawInput(WindowMessage::KeyDown, Enter, Pressed);
    browser->HandleRawInput(WindowMessage::Char, Enter, Pressed);
    for (int i = 0; i < 6; ++i) {
        browser->HandleRawInput(WindowMessage::KeyDown, Enter, repeated);
        browser->HandleRawInput(WindowMessage::Char, Enter, repeated);
    }
    browser->HandleRawInput(WindowMessage::KeyUp, Enter, released);
    // Then Down and Enter choose the level list: its request comes after all that the held key sent.
    browser->HandleRawInput(WindowMessage::KeyDown, Down, 0x01500001);
    browser->HandleRawInput(WindowMessage::KeyUp, Down, 0xC1500001);
    browser->HandleRawInput(WindowMessage::KeyDown, Enter, Pressed);
    browser->HandleRawInput(WindowMessage::KeyUp, Enter, released);
    ASSERT_TRUE(Pump([&] { return !levels.empty(); })) << Reports();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].texts, std::vector<std::string>{"true"});
}
