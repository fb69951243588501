// The shipped pages in a real headless browser: each sends its opening message once its script
// has run, and shows what the engine sends it.
#include "../engine/UI/BrowserTestSupport.h"

#include "Engine/Engine.h"
#include "Platform/Window/WindowMessage.h"
#include "UI/Menus/OptionsMenu.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

// How many pixels of the last picture have this colour (B, G, R as the page texture holds them),
// within a step of 12 for each channel.
int CountColour(const RecordedUpload& upload, int r, int g, int b)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < upload.pixels.size(); i += 4)
        count += std::abs(upload.pixels[i] - b) <= 12 && std::abs(upload.pixels[i + 1] - g) <= 12
            && std::abs(upload.pixels[i + 2] - r) <= 12 && upload.pixels[i + 3] > 200;
    return count;
}

// A menu as its picture shows it: the middle row of each button from the top, found as the runs of
// the buttons' colour down a column beside their labels, and which of them has the highlight's
// light outline just above it (-1 for none).
struct MenuPicture {
    std::vector<int> middles;
    int highlighted = -1;
};

MenuPicture ReadMenu(const RecordedUpload& upload)
{
    const int width = static_cast<int>(upload.width);
    const int height = static_cast<int>(upload.height);
    const int x = width / 2 - 130;
    auto is = [&](int y, int r, int g, int b) {
        const u8* pixel = &upload.pixels[(std::size_t(y) * width + x) * 4];
        return std::abs(pixel[0] - b) <= 12 && std::abs(pixel[1] - g) <= 12 && std::abs(pixel[2] - r) <= 12
            && pixel[3] > 200;
    };
    MenuPicture menu;
    int first = -1;
    for (int y = 0; y <= height; ++y) {
        const bool inside = y < height && is(y, 236, 196, 120);
        if (inside && first < 0)
            first = y;
        if (inside || first < 0)
            continue;
        if (y - first >= 20) {
            if (first >= 2 && is(first - 2, 255, 246, 220))
                menu.highlighted = static_cast<int>(menu.middles.size());
            menu.middles.push_back((first + y) / 2);
        }
        first = -1;
    }
    return menu;
}

class ShippedPages : public BrowserTest {
protected:
    bool Shows(const std::function<bool(const RecordedUpload&)>& test)
    {
        return Pump([&] { return !RecordingTexture::Uploads().empty() && test(RecordingTexture::Uploads().back()); });
    }
    // Until the page shows buttons menu buttons with the highlight on the one at highlighted.
    bool ShowsMenu(std::size_t buttons, int highlighted)
    {
        return Shows([&](const RecordedUpload& frame) {
            MenuPicture menu = ReadMenu(frame);
            return menu.middles.size() == buttons && menu.highlighted == highlighted;
        });
    }
    // A key pressed and let go on the page, as the window reports it.
    void Press(Browser* browser, u32 key)
    {
        browser->HandleRawInput(WindowMessage::KeyDown, key, 0x00000001);
        browser->HandleRawInput(WindowMessage::Char, key, 0x00000001);
        browser->HandleRawInput(WindowMessage::KeyUp, key, 0xC0000001);
    }
    void Click(Browser* browser, int x, int y)
    {
        const u32 point = (static_cast<u32>(y) << 16) | static_cast<u32>(x);
        browser->HandleRawInput(WindowMessage::LButtonDown, 0, point);
        browser->HandleRawInput(WindowMessage::LButtonUp, 0, point);
    }

    static constexpr u32 Enter = 0x0D;
    static constexpr u32 Up = 0x26;
    static constexpr u32 Down = 0x28;
};

}

TEST_F(ShippedPages, TheHudAsksForItsDataAndShowsHintsAndTickets)
{
    Browser* browser = StartWithPage("hud.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& asked = Record(m_object, "GetBrowserLevelData");
    ASSERT_TRUE(Pump([&] { return !asked.empty() && !RecordingTexture::Uploads().empty(); })) << Reports();

    // The ticket symbol is orange, the hint's box dark purple; neither shows before it is sent.
    EXPECT_EQ(CountColour(RecordingTexture::Uploads().back(), 240, 160, 48), 0);
    Messager* messager = m_object->m_messager;
    i32 count = 3;
    bool visible = true;
    messager->Send(StringRange("UpdateTicketCount"), count, visible);
    ASSERT_TRUE(Shows([](const RecordedUpload& frame) { return CountColour(frame, 240, 160, 48) > 400; })) << Reports();

    String hint = String::FromLiteral("Walk with <img src='img/WASD.png'>");
    float seconds = 30.0f;
    messager->Send(StringRange("DisplayMessage"), hint, seconds);
    // The key caps of the picture are a light grey.
    ASSERT_TRUE(Shows([](const RecordedUpload& frame) { return CountColour(frame, 232, 228, 216) > 200; }))
        << Reports();
    messager->Send(StringRange("HideMessage"));
    ASSERT_TRUE(Shows([](const RecordedUpload& frame) { return CountColour(frame, 232, 228, 216) == 0; })) << Reports();
}

// The pause page by the keys as by the mouse: Up and Down move its highlight round the entries on
// show, passing over the hidden way back to the hub, and Enter sends what a click on the
// highlighted entry sends; a click still chooses, and the keys go on from the clicked entry.
TEST_F(ShippedPages, ThePauseMenuIsChosenWithTheArrowKeysAndEnterAsWithTheMouse)
{
    Browser* browser = StartWithPage("pause_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& asked = Record(m_object, "InitPauseMenu");
    std::vector<std::pair<std::string, std::vector<Received>*>> logs;
    for (const char* name : {"ResumeGame", "RestartLevel", "GoToArcade", "InitOptionsMenu", "QuitGame", "GoToUrl"})
        logs.emplace_back(name, &Record(m_object, name));
    for (const char* name : {"GoToMainMenu", "GoToCredits"})
        logs.emplace_back(name, &Record(Engine::Instance(), name));
    // The names of the messages sent so far, taken out of the logs.
    auto taken = [&] {
        std::vector<std::string> names;
        for (auto& [name, log] : logs) {
            names.insert(names.end(), log->size(), name);
            log->clear();
        }
        return names;
    };
    auto anySent = [&] {
        for (auto& entry : logs)
            if (!entry.second->empty())
                return true;
        return false;
    };
    // Its entries: resume, restart, the way back to the hub when shown, options, controls, credits,
    // main menu, quit.
    const struct {
        bool hub;
        std::vector<u32> keys;
        int highlighted;
        const char* sent;
    } cases[] = {
        {false, {}, 0, "ResumeGame"},
        {false, {Down, Down}, 2, "InitOptionsMenu"},
        {true, {Down, Down}, 2, "GoToArcade"},
        {false, {Up}, 6, "QuitGame"},
        {true, {Up, Down, Down}, 1, "RestartLevel"},
        {false, {Up, Up}, 5, "GoToMainMenu"},
        {false, {Down, Down, Down}, 3, "GoToUrl"},
        {true, {Up, Up, Up}, 5, "GoToCredits"},
    };
    std::size_t loads = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        if (loads > 1)
            browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/pause_menu.htm"));
        ASSERT_TRUE(Pump([&] { return asked.size() == loads; })) << Reports();
        ++loads;
        const std::size_t entries = c.hub ? 8 : 7;
        bool visible = c.hub;
        m_object->m_messager->Send(StringRange("SetReturnToHubVisible"), visible);
        ASSERT_TRUE(ShowsMenu(entries, 0)) << Reports();
        for (u32 key : c.keys)
            Press(browser, key);
        ASSERT_TRUE(ShowsMenu(entries, c.highlighted)) << Reports();
        EXPECT_FALSE(anySent());
        Press(browser, Enter);
        ASSERT_TRUE(Pump(anySent)) << Reports();
        PumpFor(200);
        EXPECT_EQ(taken(), std::vector<std::string>{c.sent});
    }

    browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/pause_menu.htm"));
    ASSERT_TRUE(Pump([&] { return asked.size() == loads; })) << Reports();
    bool hidden = false;
    m_object->m_messager->Send(StringRange("SetReturnToHubVisible"), hidden);
    ASSERT_TRUE(ShowsMenu(7, 0)) << Reports();
    const MenuPicture menu = ReadMenu(RecordingTexture::Uploads().back());
    Click(browser, 270, menu.middles[1]);
    ASSERT_TRUE(Pump(anySent)) << Reports();
    ASSERT_TRUE(ShowsMenu(7, 1)) << Reports();
    Press(browser, Down);
    ASSERT_TRUE(ShowsMenu(7, 2)) << Reports();
    Press(browser, Enter);
    ASSERT_TRUE(Pump([&] { return logs[3].second->size() == 1; })) << Reports();
    PumpFor(200);
    EXPECT_EQ(taken(), (std::vector<std::string>{"RestartLevel", "InitOptionsMenu"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The main menu's level list by the keys: the list opens on its first level, which Enter starts at
// once; Down and Up move from there, round past "Back" at the end, and Enter starts the highlighted
// level as a click does.
TEST_F(ShippedPages, TheLevelListIsChosenWithTheArrowKeysAndEnter)
{
    Browser* browser = StartWithPage("main_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "MainMenuLoaded");
    auto& asked = Record(m_object, "InitLevelSelect");
    auto& started = Record(Engine::Instance(), "StartLevel");
    ASSERT_TRUE(Pump([&] { return !loaded.empty(); })) << Reports();
    // "New game" is highlighted at first; "Levels" is the next.
    Press(browser, Down);
    Press(browser, Enter);
    ASSERT_TRUE(Pump([&] { return !asked.empty(); })) << Reports();
    StringArray levels;
    for (const char* name : {"Level1", "Level2", "Level3"})
        levels.PushBack(String::FromCString(name));

    const struct {
        std::vector<u32> keys;
        int highlighted;
        const char* level;
    } cases[] = {
        {{}, 0, "Level1"},
        {{Down}, 1, "Level2"},
        // Up from the first goes round to the last entry, "Back"; Down goes round past it.
        {{Up, Up}, 2, "Level3"},
        {{Down, Down, Down, Down}, 0, "Level1"},
    };
    StringArray none;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Each time the list is shown it is filled in afresh: three levels and "Back". It is emptied
        // first (keys reach the page at once, the engine's messages with its next update), so that
        // the new list's picture is told from the last one's before a key is pressed.
        m_object->m_messager->Send(StringRange("AllLevels"), none);
        ASSERT_TRUE(ShowsMenu(1, -1)) << Reports();
        m_object->m_messager->Send(StringRange("AllLevels"), levels);
        ASSERT_TRUE(ShowsMenu(4, 0)) << Reports();
        for (u32 key : c.keys)
            Press(browser, key);
        ASSERT_TRUE(ShowsMenu(4, c.highlighted)) << Reports();
        EXPECT_TRUE(started.empty());
        Press(browser, Enter);
        ASSERT_TRUE(Pump([&] { return !started.empty(); })) << Reports();
        // A second pick before the page goes, as a double click makes, starts nothing more.
        Press(browser, Enter);
        PumpFor(200);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].texts, (std::vector<std::string>{c.level, "false"}));
        started.clear();
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(ShippedPages, TheCreditsRollAndTellTheEngineTheyHaveEnded)
{
    Browser* browser = StartWithPage("credits.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    // The end is the engine's message: the game flow hears it there.
    auto& ended = Record(Engine::Instance(), "EndCredits");
    // The roll takes about twenty seconds.
    ASSERT_TRUE(Pump([&] { return !ended.empty(); }, 120000)) << Reports();
    PumpFor(500);
    EXPECT_EQ(ended.size(), 1u);
}

// Each menu page reports itself once its script has run, and shows the button the engine allows
// once told: the way back to the hub on the pause page, Continue on the main menu (faded until
// then). The buttons' colour then covers more of the picture. The main menu draws its other
// buttons meanwhile; the pause page none, as they would move under the pointer when the way back
// came in among them.
TEST_F(ShippedPages, EachMenuReportsItselfAndShowsTheButtonTheEngineAllows)
{
    const struct {
        const char* page;
        const char* reported;
        const char* allowing;
        bool drawnBefore;
    } cases[] = {
        {"pause_menu.htm", "InitPauseMenu", "SetReturnToHubVisible", false},
        {"main_menu.htm", "MainMenuLoaded", "EnableContinue", true},
    };
    Browser* browser = StartWithPage(cases[0].page);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto& reported = Record(m_object, c.reported);
        browser->LoadURL(String::FromCString((std::string("Resources/Default/UI/Html/") + c.page).c_str()));
        ASSERT_TRUE(Pump([&] { return !reported.empty(); })) << Reports();
        // A picture of the page before, painted while the new one loaded, may still arrive: on a loaded
        // machine it once came after the report, and its buttons were counted as the new page's.
        RecordingTexture::Uploads().clear();
        int buttons = 0;
        if (c.drawnBefore) {
            ASSERT_TRUE(
                Shows([&](const RecordedUpload& frame) { return (buttons = CountColour(frame, 236, 196, 120)) > 0; }));
        } else {
            // The page before is this one, untold too: no picture of the run shows a button.
            PumpFor(1000);
            for (const RecordedUpload& frame : RecordingTexture::Uploads())
                ASSERT_EQ(CountColour(frame, 236, 196, 120), 0) << "buttons drawn before the engine's answer";
        }
        bool allowed = true;
        m_object->m_messager->Send(StringRange(c.allowing), allowed);
        ASSERT_TRUE(Shows([&](const RecordedUpload& frame) {
            return CountColour(frame, 236, 196, 120) > buttons * 11 / 10;
        })) << Reports();
    }
}

// The pointer over an entry highlights it as the keys do, and the keys go on from there.
TEST_F(ShippedPages, ThePointerHighlightsAnEntryAsTheKeysDo)
{
    Browser* browser = StartWithPage("pause_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& asked = Record(m_object, "InitPauseMenu");
    ASSERT_TRUE(Pump([&] { return !asked.empty(); })) << Reports();
    bool hidden = false;
    m_object->m_messager->Send(StringRange("SetReturnToHubVisible"), hidden);
    ASSERT_TRUE(ShowsMenu(7, 0)) << Reports();
    const MenuPicture menu = ReadMenu(RecordingTexture::Uploads().back());
    browser->HandleRawInput(WindowMessage::MouseMove, 0, (static_cast<u32>(menu.middles[3]) << 16) | 270u);
    ASSERT_TRUE(ShowsMenu(7, 3)) << Reports();
    Press(browser, Down);
    ASSERT_TRUE(ShowsMenu(7, 4)) << Reports();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A hint reads as a sentence: the engine's figure of the player closes where it is written ("<span
// class='player'/>"), and a long hint wraps between words within the page, at the smallest view.
TEST_F(ShippedPages, AHintIsASentenceWithinThePage)
{
    Browser* browser = StartWithPage("hud.htm", 640, 360);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& asked = Record(m_object, "GetBrowserLevelData");
    ASSERT_TRUE(Pump([&] { return !asked.empty(); })) << Reports();
    // The rows and the columns of the middle row that the hint's box covers.
    auto box = [](const RecordedUpload& frame, int& rows, int& left, int& right) {
        const int width = static_cast<int>(frame.width);
        const int height = static_cast<int>(frame.height);
        auto opaque = [&](int x, int y) { return frame.pixels[(std::size_t(y) * width + x) * 4 + 3] > 200; };
        rows = 0;
        int middle = -1;
        for (int y = 0; y < height; ++y)
            if (opaque(width / 2, y)) {
                ++rows;
                middle = y;
            }
        left = right = -1;
        for (int x = 0; middle >= 0 && x < width; ++x)
            if (opaque(x, middle)) {
                left = left < 0 ? x : left;
                right = x;
            }
    };
    const struct {
        const char* hint;
        int fewestLines;
        int mostLines;
    } cases[] = {
        {"<span class='player'/> is <b>blocked</b> from this Lanternfold.", 1, 1},
        {"Move <span class='player'/> onto the next <b>Screen</b> and press <b>E</b> to go through it, or look "
         "around for another way that leads on from here.",
            2, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        String hint = String::FromCString(c.hint);
        float seconds = 30.0f;
        m_object->m_messager->Send(StringRange("DisplayMessage"), hint, seconds);
        int rows = 0;
        int left = 0;
        int right = 0;
        // A line of the hint is about 30 rows high, and its box adds 28.
        ASSERT_TRUE(Shows([&](const RecordedUpload& frame) {
            box(frame, rows, left, right);
            return rows > 28 + 20 * c.fewestLines && rows < 28 + 40 * c.mostLines;
        })) << rows
            << " rows";
        EXPECT_GT(left, 0);
        EXPECT_LT(right, 639);
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The options view shows the offered resolutions as buttons; choosing one hands back the very value
// the engine offered, so the engine gets a resolution, not an object it cannot read.
TEST_F(ShippedPages, ChoosingAnOfferedResolutionSendsThatResolutionBack)
{
    Browser* browser = StartWithPage("main_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "MainMenuLoaded");
    auto& opened = Record(m_object, "InitOptionsMenu");
    auto& chosen = Record(m_object, "SetResolution");
    int menuButtons = 0;
    ASSERT_TRUE(Pump([&] { return !loaded.empty() && !RecordingTexture::Uploads().empty(); })) << Reports();
    ASSERT_TRUE(
        Shows([&](const RecordedUpload& frame) { return (menuButtons = CountColour(frame, 236, 196, 120)) > 0; }));

    constexpr u32 Enter = 0x0D;
    constexpr u32 Down = 0x28;
    auto press = [&](u32 key) {
        browser->HandleRawInput(WindowMessage::KeyDown, key, 0x00000001);
        browser->HandleRawInput(WindowMessage::Char, key, 0x00000001);
        browser->HandleRawInput(WindowMessage::KeyUp, key, 0xC0000001);
    };
    // "New game" is chosen at first, with "Continue" off: two steps down is "Options".
    press(Down);
    press(Down);
    press(Enter);
    ASSERT_TRUE(Pump([&] { return !opened.empty(); })) << Reports();
    // The options view in place of the menu has one button, "Done"; then the two resolutions join it.
    int doneButton = 0;
    ASSERT_TRUE(Shows([&](const RecordedUpload& frame) {
        return (doneButton = CountColour(frame, 236, 196, 120)) < menuButtons / 2;
    })) << Reports();
    Array<IVector2> offered;
    offered.PushBack(IVector2{1024, 768});
    offered.PushBack(IVector2{1280, 720});
    m_object->m_messager->Send(StringRange("SetResolutions"), offered);
    ASSERT_TRUE(Shows([&](const RecordedUpload& frame) {
        return CountColour(frame, 236, 196, 120) > doneButton + doneButton / 4;
    })) << Reports();
    // The view opens on Done, its last entry: Down goes round to its first, the first offered
    // resolution.
    press(Down);
    press(Enter);
    ASSERT_TRUE(Pump([&] { return !chosen.empty(); })) << Reports();
    ASSERT_EQ(chosen[0].types, std::vector<std::string>{"IVector2"}) << Reports();
    EXPECT_EQ(chosen[0].texts, std::vector<std::string>{"1024,768"});
}

// The options view opens on "Done": Enter closes it at once, saving, before any arrow key.
TEST_F(ShippedPages, TheOptionsViewClosesOnEnterAsItOpens)
{
    Browser* browser = StartWithPage("main_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "MainMenuLoaded");
    auto& opened = Record(m_object, "InitOptionsMenu");
    auto& saved = Record(m_object, "SaveOptions");
    ASSERT_TRUE(Pump([&] { return !loaded.empty(); })) << Reports();
    // "New game" is highlighted at first, with "Continue" off: two steps down is "Options".
    Press(browser, Down);
    Press(browser, Down);
    Press(browser, Enter);
    ASSERT_TRUE(Pump([&] { return !opened.empty(); })) << Reports();
    Press(browser, Enter);
    EXPECT_TRUE(Pump([&] { return !saved.empty(); })) << Reports();
}

TEST_F(ShippedPages, TheEndlessHubsPauseMenuAsksForItsSetUpAndShowsItsTwoButtons)
{
    Browser* browser = StartWithPage("fake_pause_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& asked = Record(m_object, "InitPauseMenu");
    ASSERT_TRUE(Pump([&] { return !asked.empty() && !RecordingTexture::Uploads().empty(); })) << Reports();
    ASSERT_TRUE(Shows([](const RecordedUpload& frame) { return CountColour(frame, 236, 196, 120) > 1000; }))
        << Reports();
    // Its quit is the engine's false one, which begins the ending, never the program's own quit.
    auto& realQuit = Record(m_object, "QuitGame");
    auto& fakeQuit = Record(Engine::Instance(), "FakeQuitGame");
    ASSERT_TRUE(ShowsMenu(2, 0)) << Reports();
    Press(browser, Down);
    ASSERT_TRUE(ShowsMenu(2, 1)) << Reports();
    Press(browser, Enter);
    ASSERT_TRUE(Pump([&] { return !fakeQuit.empty(); })) << Reports();
    PumpFor(200);
    EXPECT_EQ(fakeQuit.size(), 1u);
    EXPECT_TRUE(realQuit.empty());
}

TEST_F(ShippedPages, TheHubsTitlesPageSaysItLoadedAndSendsEachLevelsRowWhenAsked)
{
    Browser* browser = StartWithPage("arcade_titles.htm", 512, 320);
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& loaded = Record(m_object, "Loaded");
    auto& rects = Record(m_object, "LevelTitleRect");
    ASSERT_TRUE(Pump([&] { return !loaded.empty(); })) << Reports();
    EXPECT_TRUE(rects.empty());
    m_object->m_messager->Send(StringRange("InitCabinets"));
    ASSERT_TRUE(Pump([&] { return rects.size() >= 5; })) << Reports();
    // Five rows down the page, in order, each the page's full width and a fifth of its height.
    const char* levels[] = {"Level1", "Level2", "Level3", "Level4", "Finale"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(levels[i]);
        ASSERT_EQ(rects[i].texts.size(), 2u);
        EXPECT_EQ(rects[i].texts[0], levels[i]);
        float left = 0, width = 0, top = 0, height = 0;
        ASSERT_EQ(std::sscanf(rects[i].texts[1].c_str(), "[%f %f %f %f]", &left, &width, &top, &height), 4)
            << rects[i].texts[1];
        EXPECT_NEAR(left, 0.0f, 1e-3f);
        EXPECT_NEAR(width, 1.0f, 1e-3f);
        EXPECT_NEAR(top, 0.2f * static_cast<float>(i), 1e-2f);
        EXPECT_NEAR(height, 0.2f, 1e-2f);
    }
}
