// The pause menu over a real headless browser: Escape's message makes the page object on its first
// showing, the page asks for its set-up and hears whether the hub is open, and its "ResumeGame"
// gives the game its clock and keys back. The options view the menus share fills itself in, and the
// page's other ways lead to the controls page and to the credits.
#include "BrowserTestSupport.h"

#include "Gameplay/GameplaySpace.h"
#include "Input/Input.h"
#include "Input/InputSpace.h"
#include "Platform/Window/WindowMessage.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class PauseMenuTest : public BrowserTest {
protected:
    PauseMenuTest()
    {
        WritePrototype("MainSpace",
            "    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n    ActionList = { },");
        WritePrototype("UISpace", "    ObjectSpace = { },\n    TimeSpace = { },\n    ActionList = { },");
    }
    GameplaySpace& Flow() { return *Find("MainSpace")->Get<GameplaySpace>(); }
    bool Paused() { return Find("MainSpace")->Get<TimeSpace>()->m_paused; }
};

}

TEST_F(PauseMenuTest, ThePageIsMadeOnTheFirstPauseHearsItsSetUpAndResumesTheGame)
{
    // Told the hub is closed, the page says so and resumes.
    WritePage("pause_echo.htm",
        "<script>window.addEventListener('load', function () {\n"
        "  Listen('SetReturnToHubVisible', function (open) { SendMessage('HubOpen', open); "
        "SendMessage('ResumeGame'); });\n"
        "  SendMessage('InitPauseMenu');\n"
        "});</script>");
    WriteBrowserPrototype("PauseMenu", "pause_echo.htm", 800, 600);
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    ASSERT_TRUE(m_space);
    // "UISpace" without its own keys: the toggle has nothing to read and pauses nothing.
    GetMessager(Find("MainSpace"))->Send(StringRange("PauseMenu"));
    EXPECT_EQ(m_errors.Count("needs \"UISpace\" with its input"), 1u) << Reports();
    EXPECT_FALSE(Find("PauseMenu"));

    Flow().m_currentLevel = String::FromLiteral("Sealed");
    Flow().m_levelProperties.m_canReturnToHub = false;
    Flow().SetPauseMenuVisible(true);
    m_object = Find("PauseMenu");
    ASSERT_TRUE(m_object && m_object->GetSpace() == m_space) << Reports();
    EXPECT_TRUE(Paused());
    auto& open = Record(m_object, "HubOpen");
    ASSERT_TRUE(Pump([&] { return !open.empty() && !Paused(); })) << Reports();
    EXPECT_EQ(open[0].texts, std::vector<std::string>{"false"});
    EXPECT_EQ(m_object->Get<Browser>()->GetCurrentPath(), StringRange("Resources/Default/UI/Html/blank.htm"));
}

// The shipped pause page whose set-up request nobody answers: it still shows its entries once it has
// been drawn for a while, the way back among them hidden, seven buttons down its middle.
TEST_F(PauseMenuTest, ThePausePageUnansweredShowsItsEntriesWithoutTheWayBack)
{
    Browser* browser = StartWithPage("pause_menu.htm", 800, 600);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& asked = Record(m_object, "InitPauseMenu");
    // The buttons' colour, rgb(236, 196, 120), in bands down the column left of the labels.
    const auto buttons = [] {
        const auto& uploads = RecordingTexture::Uploads();
        if (uploads.empty())
            return 0;
        const RecordedUpload& last = uploads.back();
        int bands = 0;
        int run = 0;
        for (u32 y = 0; y < last.height; ++y) {
            const u8* p = last.pixels.data() + (std::size_t(y) * last.width + 280) * 4;
            const bool button = std::abs(p[0] - 120) <= 12 && std::abs(p[1] - 196) <= 12 && std::abs(p[2] - 236) <= 12;
            run = button ? run + 1 : 0;
            bands += run == 20;
        }
        return bands;
    };
    ASSERT_TRUE(Pump([&] { return !asked.empty(); })) << Reports();
    ASSERT_TRUE(Pump([&] { return buttons() == 7; })) << buttons() << " buttons; " << Reports();
}

TEST_F(PauseMenuTest, OneEscapeOverTheShippedPauseMenuResumesTheGameOnce)
{
    // The game's keys as it ships them: Escape toggles the pause menu from either space.
    WriteSystems("Gameplay, UI, Input");
    WriteSystem("Input", "");
    const char* escape = "    InputSpace = { downBindings = [ ( \"Escape\", \"PauseMenu\" ), ], },";
    WritePrototype("MainSpace",
        std::string("    ObjectSpace = { },\n    TimeSpace = { },\n    GameplaySpace = { },\n    ActionList = { },\n")
            + escape);
    WritePrototype(
        "UISpace", std::string("    ObjectSpace = { },\n    TimeSpace = { },\n    ActionList = { },\n") + escape);
    WriteBrowserPrototype("PauseMenu", "pause_menu.htm", 800, 600);
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    ASSERT_TRUE(m_space);
    // In a level the menu's keys are off until the game pauses.
    m_space->Get<InputSpace>()->SetActive(false);
    Flow().m_currentLevel = String::FromLiteral("Level1");
    // A key press as the window hands it on: the raw message to the pages, the event to the spaces.
    auto press = [](u32 message, WindowEvent event) {
        GetInput()->HandleRawMessage(message, 0x1B, 0x00010001 | (message == WindowMessage::KeyUp ? 0xC0000000 : 0));
        WindowEventInfo info;
        info.key.id = 0x1B;
        GetInput()->HandleWindowEvent(event, info);
    };

    press(WindowMessage::KeyDown, WindowEvent::keyPressed);
    press(WindowMessage::KeyUp, WindowEvent::keyReleased);
    m_object = Find("PauseMenu");
    ASSERT_TRUE(m_object && Paused()) << Reports();
    auto& init = Record(m_object, "InitPauseMenu");
    auto& resumed = Record(m_object, "ResumeGame");
    auto& sounds = Record(m_engine.get(), "AudioEvent");
    ASSERT_TRUE(Pump([&] { return !init.empty() && m_space->Get<InputSpace>()->IsActive(); })) << Reports();

    press(WindowMessage::KeyDown, WindowEvent::keyPressed);
    press(WindowMessage::KeyUp, WindowEvent::keyReleased);
    EXPECT_FALSE(Paused());
    ASSERT_TRUE(Pump([&] { return !m_space->Get<InputSpace>()->IsActive(); })) << Reports();
    // Time for a second resume from the page to come through, were it sent.
    PumpFor(1500);
    EXPECT_FALSE(Paused());
    EXPECT_TRUE(Find("MainSpace")->Get<InputSpace>()->IsActive());
    EXPECT_TRUE(resumed.empty());
    // One hide: the music is raised once.
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(PauseMenuTest, TheSharedOptionsViewFillsThePagesEmptyViewBeforeThePageScriptRuns)
{
    WritePage("options_host.htm",
        "<script src='options_view.js'></script>\n"
        "<script>window.addEventListener('load', function () {\n"
        "  OptionsView.listen();\n"
        "  SendMessage('Controls', document.querySelectorAll('#options-view input').length,\n"
        "    document.getElementById('options-done') !== null);\n"
        "});</script>\n"
        "<div id='options-view'></div>");
    Browser* browser = StartWithPage("options_host.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& controls = Record(m_object, "Controls");
    ASSERT_TRUE(Pump([&] { return !controls.empty(); })) << Reports();
    EXPECT_EQ(controls[0].texts, (std::vector<std::string>{"5", "true"}));
}

TEST_F(PauseMenuTest, ThePausePageOpensTheControlsPageAndBackAndStartsTheCredits)
{
    // The shipped pages, each with a probe that clicks what the test names and says it has loaded.
    for (const char* name : {"pause_menu.htm", "controls.htm"}) {
        std::string page =
            TestSupport::ReadWholeFile(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/UI/Html" / name);
        std::size_t end = page.find("</body>");
        ASSERT_NE(end, std::string::npos) << name;
        page.insert(end,
            "<script>addEventListener('load', function () {\n"
            "  Listen('Click', function (id) { document.getElementById(id).click(); });\n"
            "  SendMessage('Shown', location.pathname.split('/').pop());\n"
            "});</script>\n");
        WritePage(name, page);
    }
    WriteBrowserPrototype("PauseMenu", "pause_menu.htm", 800, 600);
    StartSystems();
    m_space = Create("UISpace", nullptr, "UISpace");
    ASSERT_TRUE(m_space);
    Flow().m_currentLevel = String::FromLiteral("Level1");
    Flow().SetPauseMenuVisible(true);
    m_object = Find("PauseMenu");
    ASSERT_TRUE(m_object) << Reports();
    auto& shown = Record(m_object, "Shown");
    auto click = [&](const char* id) {
        String button = String::FromCString(id);
        GetMessager(m_object)->Send(StringRange("Click"), button);
    };
    auto shows = [&](const char* page) {
        return Pump([&] { return !shown.empty() && shown.back().texts[0] == page; });
    };
    ASSERT_TRUE(shows("pause_menu.htm")) << Reports();

    click("controls");
    ASSERT_TRUE(shows("controls.htm")) << Reports();
    EXPECT_EQ(m_object->Get<Browser>()->GetCurrentPath(), StringRange("Resources/Default/UI/Html/controls.htm"));
    click("back");
    ASSERT_TRUE(shows("pause_menu.htm")) << Reports();

    click("credits");
    ASSERT_TRUE(Pump([&] { return Flow().m_pendingLevel == StringRange("Credits"); })) << Reports();
    EXPECT_FALSE(Flow().m_rateAfterCredits);
}
