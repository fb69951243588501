// Shared levels arriving as downloads of a page: a good level is kept, loaded, started, its preview
// fetched and its download reported; anything else leaves nothing outside "Levels/" and an empty
// staging folder. The page's list of downloaded levels is saved whole and read back.
#include "BrowserTestSupport.h"

#include "../FileIO/FileTestSupport.h"
#include "../Shared/ErrorBoxWatch.h"
#include "RecordingServer.h"
#include "UI/DownloadedLevels.h"
#include "UI/LevelSharing.h"
#include "GameObject/Level.h"
#include "Gameplay/Settings.h"
#include "Resource/ResourceManager.h"
#include "UI/Menus/MenuHandlers.h"
#include "UI/Menus/SharedLevelFetch.h"
#include "UI/PageValues.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

std::string g_host;

void ServerHost(PageValues& values)
{
    values.host = String::FromRange(StringRange(g_host));
}

// Every file under folder, relative to it. The browser makes, renames and deletes its partial
// files while we look: a file gone before it is looked at is not listed, and a folder gone
// mid-walk starts the walk again.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::vector<std::string> files;
        std::error_code error;
        fs::recursive_directory_iterator it(folder, error);
        if (error)
            return files;
        while (!error && it != fs::recursive_directory_iterator()) {
            std::error_code gone;
            if (it->is_regular_file(gone))
                files.push_back(it->path().lexically_relative(folder).generic_string());
            it.increment(error);
        }
        if (!error) {
            std::sort(files.begin(), files.end());
            return files;
        }
    }
    ADD_FAILURE() << "cannot list " << folder;
    return {"?"};
}

}

class BrowserDownloadTest : public BrowserTest {
protected:
    BrowserDownloadTest() : m_server(m_served.Path())
    {
        g_host = "127.0.0.1:" + m_server.Url("").substr(std::string("http://127.0.0.1:").size());
        SetPageValuesSource(&ServerHost);
        DownloadedLevels::Forget();
        // The level server of the settings is the test's.
        Write("DefaultSettings.trr",
            "resource = {\n  Settings = { defaultHost = \"" + g_host + "\", useDefaultHost = true, },\n}\n");
        StartSettingsAfresh();
        WritePage("get.htm",
            "<script>Listen('Get', function (url) { location.href = url; });"
            "Listen('Check', function () { SendMessage('Downloaded', GetDownloaded()); });"
            "Listen('AskFolder', function () { SendMessage('Folder', GetDownloadsDir()); });"
            "SendMessage('Ready');</script>");
    }
    ~BrowserDownloadTest() override
    {
        m_engine.reset();
        SetPageValuesSource(nullptr);
        DownloadedLevels::Forget();
        StartSettingsAfresh();
    }

    std::filesystem::path Player() const { return m_home / "Sennacor/Lanternfold"; }

    // Starts the page and waits until it listens.
    Browser* Open()
    {
        Browser* browser = StartWithPage("get.htm");
        if (!browser || !browser->HasPage())
            return nullptr;
        auto& ready = Record(m_object, "Ready");
        if (!Pump([&] { return !ready.empty(); }))
            return nullptr;
        return browser;
    }
    void Get(const std::string& url)
    {
        String text = String::FromRange(StringRange(url));
        m_object->m_messager->Send(StringRange("Get"), text);
    }

    TestSupport::TempDir m_home;
    FileTestSupport::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_home.Path().c_str()};
    TestSupport::TempDir m_served;
    TestSupport::RecordingServer m_server;
};

TEST_F(BrowserDownloadTest, ALevelIsKeptStartedPreviewedAndReported)
{
    ASSERT_TRUE(m_server.Running());
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    auto& started = Record(Engine::Instance(), "StartLevel");
    std::string sent = "resource = {\n  Level = { },\n}\n";
    sent.resize(1000, ' ');
    TestSupport::WriteWholeFile(m_served / "Level7.trr", sent);
    std::filesystem::copy_file(
        std::filesystem::path(LF_TEST_DATA_DIR) / "Graphics/Green.png", m_served / "Level7_preview.png");
    Get(m_server.Url("/attachment/Level7.trr?file=Level7.trr"));
    ASSERT_TRUE(Pump([&] { return !started.empty(); })) << Reports();
    // The preview and the report are answered at once: they end well within the bound.
    EXPECT_TRUE(LevelSharing::EndFetches(60000));
    PumpFor(100);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].texts, (std::vector<std::string>{"Level7", "true"}));
    EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "Downloads/Levels/Level7/Level7.trr"), sent);
    EXPECT_TRUE(std::filesystem::exists(Player() / "Downloads/Levels/Level7/Level7_preview.png"));
    EXPECT_TRUE(FilesUnder(Player() / "Downloads/.staging").empty());
    EXPECT_EQ(m_server.NextRequest(), "GET /attachment/Level7.trr?file=Level7.trr");
    EXPECT_EQ(m_server.NextRequest(), "GET /Levels/Level7/Level7_preview.png");
    EXPECT_EQ(m_server.NextRequest(), "GET /downloaded.php?name=Level7");
    bool logged = false;
    for (const std::string& line : m_errors.Lines())
        logged |= line.find("Downloaded level Level7") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(BrowserDownloadTest, ShuttingTheUIDownEndsALevelFetchTheServerNeverAnswers)
{
    ASSERT_TRUE(m_server.Running());
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    auto& started = Record(Engine::Instance(), "StartLevel");
    TestSupport::WriteWholeFile(m_served / "Stall1.trr", "resource = {\n  Level = { },\n}\n");
    Get(m_server.Url("/attachment/Stall1.trr?file=Stall1.trr"));
    ASSERT_TRUE(Pump([&] { return !started.empty(); })) << Reports();
    EXPECT_EQ(m_server.NextRequest(), "GET /attachment/Stall1.trr?file=Stall1.trr");
    // The preview is asked for and never answered.
    EXPECT_EQ(m_server.NextRequest(), "GET /Levels/Stall1/Stall1_preview.png");

    m_engine.reset();
    // No fetch thread outlives the UI (one left joinable ends the program in std::terminate), and
    // the abandoned preview is neither kept nor reported.
    EXPECT_TRUE(LevelSharing::EndFetches(0));
    EXPECT_FALSE(std::filesystem::exists(Player() / "Downloads/Levels/Stall1/Stall1_preview.png"));
    EXPECT_TRUE(std::filesystem::exists(Player() / "Downloads/Levels/Stall1/Stall1.trr"));
}

TEST_F(BrowserDownloadTest, HostileDownloadsLeaveNothingBehind)
{
    ASSERT_TRUE(m_server.Running());
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    auto& started = Record(Engine::Instance(), "StartLevel");
    std::string other = "http://localhost:" + g_host.substr(g_host.find(':') + 1);
    const std::string urls[] = {
        m_server.Url("/attachment/..%2F..%2Fevil.trr?size=10"),
        m_server.Url("/attachment/a%2Fb.trr?size=10"),
        m_server.Url("/attachment/MainSpace.trr?size=10"),
        m_server.Url("/attachment/ab?size=10"),
        other + "/attachment/Other.trr?size=10",
        m_server.Url("/early/Early.trr?size=100000"),
        m_server.Url("/attachment/Big.trr?size=20971520"),
        // No length announced and no end: stopped once past the bound, or at once when refused.
        m_server.Url("/endless/Endless.trr"),
        other + "/endless/Far.trr",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // Each ends in a report, or in a line of the log for a file that is no level, or in a start.
        std::size_t reports = m_errors.Count();
        std::size_t lines = m_errors.Lines().size();
        std::size_t starts = started.size();
        Get(url);
        ASSERT_TRUE(Pump(
            [&] { return m_errors.Count() > reports || m_errors.Lines().size() > lines || started.size() > starts; },
            20000))
            << Reports();
        // A refused download is deleted, the partial file the browser may leave included, as the
        // game hears that the browser has ended it.
        ASSERT_TRUE(Pump([&] { return browser->GetDownloadCount() == 0; })) << Reports();
        EXPECT_EQ(FilesUnder(Player() / "Downloads/.staging"), std::vector<std::string>{});
    }
    // Names the browser itself made harmless ("a_b") may start; none of the refused ones does.
    for (const auto& start : started)
        for (const char* refused : {"MainSpace", "ab", "Other", "Early", "Big", "Endless", "Far", "evil", "..", "a/b"})
            EXPECT_NE(start.texts[0], refused);
    // A name the browser made harmless may land as a level; nothing lands anywhere else.
    for (const std::string& file : FilesUnder(Player()))
        if (file.rfind("Downloads/Levels/", 0) != 0)
            ADD_FAILURE() << file;
    EXPECT_FALSE(std::filesystem::exists(m_home / "evil.trr"));
}

TEST_F(BrowserDownloadTest, TheSavedListIsWhatThePageReadsBack)
{
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    auto& downloaded = Record(m_object, "Downloaded");
    m_object->m_messager->Send(StringRange("Check"));
    ASSERT_TRUE(Pump([&] { return downloaded.size() == 1; })) << Reports();
    EXPECT_EQ(downloaded[0].texts[0], "[]");

    const std::string list = "[{\"name\":\"Level7\",\"author\":\"\xc3\xa9\"}]";
    ASSERT_TRUE(DownloadedLevels::Save(StringRange(list)));
    EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "downloadedLevels.json"), list);
    m_object->m_messager->Send(StringRange("Check"));
    ASSERT_TRUE(Pump([&] { return downloaded.size() == 2; })) << Reports();
    EXPECT_EQ(downloaded[1].texts[0], list);

    // Anything but a JSON array of at most 1 MiB is refused and changes nothing.
    for (const std::string& bad : {std::string("{}"), std::string("[1,"), "[\"" + std::string(1 << 20, 'x') + "\"]"}) {
        EXPECT_FALSE(DownloadedLevels::Save(StringRange(bad)));
        EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "downloadedLevels.json"), list);
    }
    EXPECT_EQ(m_errors.Count(), 3u) << Reports();
}

// The page's values are gathered every frame without touching the disk: a data folder removed while
// the game runs stays removed until the list is saved again, which makes it anew, and the page reads
// the downloads folder of the data folder the player has now.
TEST_F(BrowserDownloadTest, TheDataFolderIsMadeByItsWritersAndThePageFollowsIt)
{
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    auto& downloaded = Record(m_object, "Downloaded");
    auto& folder = Record(m_object, "Folder");
    m_object->m_messager->Send(StringRange("AskFolder"));
    ASSERT_TRUE(Pump([&] { return folder.size() == 1; })) << Reports();
    EXPECT_EQ(folder[0].texts, std::vector<std::string>{(Player() / "Downloads/").string()});

    std::filesystem::remove_all(m_home.Path());
    PumpFor(200);
    EXPECT_FALSE(std::filesystem::exists(m_home.Path())) << "made again by a frame that writes nothing";
    const std::string list = "[\"Level7\"]";
    ASSERT_TRUE(DownloadedLevels::Save(StringRange(list)));
    EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "downloadedLevels.json"), list);
    m_object->m_messager->Send(StringRange("Check"));
    ASSERT_TRUE(Pump([&] { return downloaded.size() == 1; })) << Reports();
    EXPECT_EQ(downloaded[0].texts, std::vector<std::string>{list});

    TestSupport::TempDir moved;
    FileTestSupport::ScopedEnvironment dataHome("XDG_DATA_HOME", moved.Path().c_str());
    m_object->m_messager->Send(StringRange("AskFolder"));
    ASSERT_TRUE(Pump([&] { return folder.size() == 2; })) << Reports();
    EXPECT_EQ(folder[1].texts, std::vector<std::string>{(moved.Path() / "Sennacor/Lanternfold/Downloads/").string()});
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The shipped main menu's shared levels: a level fetched by its name from the level server is kept
// in the page's list and started with a rating to follow, the page staying where it is; the list offers it again after a reload; a
// name that is no plain level name fetches nothing. Its "Newest version" asks for the web site.
TEST_F(BrowserDownloadTest, TheMainMenuFetchesASharedLevelByNameAndOffersItAgain)
{
    ASSERT_TRUE(m_server.Running());
    std::string menu =
        TestSupport::ReadWholeFile(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/UI/Html/main_menu.htm");
    std::size_t end = menu.find("</body>");
    ASSERT_NE(end, std::string::npos);
    // A probe that clicks and types where the test says, and reports the list the view shows.
    menu.insert(end,
        "<script>addEventListener('load', function () {\n"
        "  Listen('Click', function (selector) { document.querySelector(selector).click(); });\n"
        "  Listen('Type', function (text) { document.getElementById('shared-name').value = text; });\n"
        "  Listen('Show', function () { var shown = document.querySelectorAll('#shared-list button');\n"
        "    SendMessage('Offered', Array.prototype.map.call(shown, function (b) { return b.textContent; }).join(','),\n"
        "      shown.length ? new URL(shown[0].querySelector('img').src).pathname : ''); });\n"
        "  SendMessage('Ready');\n"
        "});</script>\n");
    WritePage("main_menu.htm", menu);
    std::string level = "resource = {\n  Level = { },\n}\n";
    TestSupport::WriteWholeFile(m_served / "Level8.trr", level);
    std::filesystem::copy_file(
        std::filesystem::path(LF_TEST_DATA_DIR) / "Graphics/Green.png", m_served / "Level8_preview.png");
    Browser* browser = StartWithPage("main_menu.htm");
    ASSERT_TRUE(browser && browser->HasPage()) << Reports();
    auto& ready = Record(m_object, "Ready");
    auto& update = Record(m_object, "UpdatePage");
    auto& offered = Record(m_object, "Offered");
    auto& started = Record(Engine::Instance(), "StartLevel");
    ASSERT_TRUE(Pump([&] { return !ready.empty(); })) << Reports();
    Messager* page = m_object->m_messager;
    auto click = [&](const char* selector) {
        String text = String::FromCString(selector);
        page->Send(StringRange("Click"), text);
    };
    auto type = [&](const char* name) {
        String text = String::FromCString(name);
        page->Send(StringRange("Type"), text);
    };

    click("#update");
    ASSERT_TRUE(Pump([&] { return !update.empty(); })) << Reports();
    // The game's own handlers from here on; the web site is not asked for again.
    BindDownloadAndUpdateHandlers(m_object);
    BindSharedLevelFetch(m_object);

    click("#shared");
    type("../Level8");
    click("#shared-get");
    type("Level8");
    click("#shared-get");
    ASSERT_TRUE(Pump([&] { return !started.empty(); })) << Reports();
    EXPECT_EQ(started[0].texts, (std::vector<std::string>{"Level8", "true"}));
    EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "Downloads/Levels/Level8/Level8.trr"), level);
    // The page keeps the level in its list once the engine says it came.
    const std::filesystem::path list = Player() / "downloadedLevels.json";
    EXPECT_TRUE(Pump([&] {
        return std::filesystem::exists(list) && TestSupport::ReadWholeFile(list) == "[\"Level8\"]";
    })) << Reports();
    EXPECT_EQ(m_server.NextRequest(), "GET /Levels/Level8/Level8.trr");

    // The preview is in before the page looks for it.
    EXPECT_TRUE(LevelSharing::EndFetches(60000));
    // Loaded again, the view offers the level; choosing it fetches it again and keeps one entry.
    browser->LoadURL(String::FromLiteral("Resources/Default/UI/Html/main_menu.htm"));
    ASSERT_TRUE(Pump([&] { return ready.size() == 2; })) << Reports();
    click("#shared");
    page->Send(StringRange("Show"));
    ASSERT_TRUE(Pump([&] { return !offered.empty(); })) << Reports();
    // With the preview the host sent for it, from the downloads folder.
    std::string preview = (Player() / "Downloads/Levels/Level8/Level8_preview.png").string();
    EXPECT_EQ(offered[0].texts, (std::vector<std::string>{"Level8", preview}));
    click("#shared-list button");
    ASSERT_TRUE(Pump([&] { return started.size() == 2; })) << Reports();
    EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "downloadedLevels.json"), "[\"Level8\"]");
    EXPECT_TRUE(LevelSharing::EndFetches(60000));
    EXPECT_EQ(update.size(), 1u);
}

// A shared level asked for by the main menu is fetched by the engine from the level server in use:
// a level is kept and started; every other answer (none, a page, an error, a redirect, bytes of no
// text, a file cut short, a text too deep, too much) is one line for the page, reported to nobody
// else, and keeps nothing. A preview is kept only as a bounded picture.
TEST_F(BrowserDownloadTest, AFetchedSharedLevelStartsAndAnyOtherAnswerIsOneLineForThePage)
{
    ASSERT_TRUE(m_server.Running());
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    BindSharedLevelFetch(m_object);
    auto& notices = Record(m_object, "ShowNotice");
    auto& started = Record(Engine::Instance(), "StartLevel");
    const std::string level = "resource = {\n  Level = { },\n}\n";
    TestSupport::WriteWholeFile(m_served / "Level8.trr", level);
    TestSupport::WriteWholeFile(m_served / "Huge1.trr", level);
    std::filesystem::copy_file(
        std::filesystem::path(LF_TEST_DATA_DIR) / "Graphics/Green.png", m_served / "Level8_preview.png");
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 7 % 256);
    TestSupport::WriteWholeFile(m_served / "Binary1.trr", binary);
    std::string nested = "resource = {\n  Level = ";
    for (int i = 0; i < 300; ++i)
        nested += "{ a = ";
    TestSupport::WriteWholeFile(m_served / "Nested1.trr", nested + std::string(300, '}') + "\n}\n");
    TestSupport::WriteWholeFile(m_served / "Big1.trr", level + std::string(LevelSharing::MaxLevelBytes, ' '));

    const struct {
        const char* level;
        // Part of the line the page is told; empty when the level starts.
        const char* told;
    } cases[] = {
        {"Level8", ""},
        {"Missing1", "has no level named Missing1"},
        {"Page1", "did not send the level Page1"},
        {"Broken1", "did not send the level Broken1"},
        {"Moved1", "did not send the level Moved1"},
        {"Binary1", "not a level"},
        {"Cut1", "stopped sending the level Cut1"},
        {"Nested1", "not a level"},
        {"Big1", "too large"},
        {"Huge1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        notices.clear();
        started.clear();
        String name = String::FromCString(c.level);
        m_object->m_messager->Send(StringRange("FetchLevel"), name);
        // "Fetching ..." first, then the answer's line or the start.
        ASSERT_TRUE(Pump([&] { return notices.size() == 2 || !started.empty(); })) << Reports();
        EXPECT_EQ(m_server.NextRequest(), "GET /Levels/" + std::string(c.level) + "/" + c.level + ".trr");
        if (*c.told) {
            EXPECT_TRUE(started.empty());
            EXPECT_NE(notices.back().texts[0].find(c.told), std::string::npos) << notices.back().texts[0];
            continue;
        }
        EXPECT_EQ(started[0].texts, (std::vector<std::string>{c.level, "true"}));
        EXPECT_EQ(TestSupport::ReadWholeFile(Player() / "Downloads/Levels" / c.level / (std::string(c.level) + ".trr")),
            level);
        EXPECT_TRUE(LevelSharing::EndFetches(60000));
        EXPECT_EQ(m_server.NextRequest(), "GET /Levels/" + std::string(c.level) + "/" + c.level + "_preview.png");
        EXPECT_EQ(m_server.NextRequest(), "GET /downloaded.php?name=" + std::string(c.level));
    }
    // Kept: the two levels and the one preview that is a picture of a bounded size.
    EXPECT_EQ(FilesUnder(Player()),
        (std::vector<std::string>{"Downloads/Levels/Huge1/Huge1.trr", "Downloads/Levels/Level8/Level8.trr",
            "Downloads/Levels/Level8/Level8_preview.png"}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A fetched level whose components cannot be read (a value of the wrong kind, a prototype the game
// lacks) is not played: each fault goes to the error output, the page is told in one line, no
// error box stops the game, nothing is kept, and the menu fetches the next level as before.
TEST_F(BrowserDownloadTest, ASharedLevelWithFaultyComponentsIsOneLineAndNoBox)
{
    ASSERT_TRUE(m_server.Running());
    WritePrototype("Crate", "    Transform = { },");
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    BindSharedLevelFetch(m_object);
    auto& notices = Record(m_object, "ShowNotice");
    auto& started = Record(Engine::Instance(), "StartLevel");
    auto level = [](const std::string& object) {
        return "resource = {\n  Level = {\n    objects = [ " + object + " ],\n  },\n}\n";
    };
    TestSupport::WriteWholeFile(
        m_served / "Kind1.trr", level("{ protoBase = Crate, name = c, Transform = { position = \"high\", }, },"));
    TestSupport::WriteWholeFile(m_served / "Ghost1.trr", level("{ protoBase = NoSuchPrototype, name = g, },"));
    TestSupport::WriteWholeFile(m_served / "Level8.trr", level("{ protoBase = Crate, name = c, },"));

    const struct {
        const char* level;
        // Part of the fault that reaches the error output; empty for a level that starts.
        const char* fault;
    } cases[] = {
        {"Kind1", "in Kind1.trr"},
        {"Ghost1", "NoSuchPrototype"},
        {"Level8", ""},
    };
    ErrorBoxWatch boxes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        notices.clear();
        String name = String::FromCString(c.level);
        m_object->m_messager->Send(StringRange("FetchLevel"), name);
        ASSERT_TRUE(Pump([&] { return notices.size() == 2 || !started.empty(); })) << Reports();
        if (!*c.fault) {
            EXPECT_EQ(started[0].texts, (std::vector<std::string>{c.level, "true"}));
            continue;
        }
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(notices.back().texts[0].find("The level " + std::string(c.level) + " has "), 0u)
            << notices.back().texts[0];
        EXPECT_GE(ErrorBoxWatch::CountOf(boxes.Unboxed(), c.fault), 1u);
        EXPECT_FALSE(std::filesystem::exists(Player() / "Downloads/Levels" / c.level));
    }
    EXPECT_TRUE(LevelSharing::EndFetches(60000));
    EXPECT_TRUE(ErrorBoxWatch::Boxed().empty()) << ErrorBoxWatch::Boxed().front();
}

// A shared level fetched again after the server changed it plays its new text, not the copy read at
// the first fetch; a level named as one of the game's own is refused, as starting it would start the
// game's level instead, and nothing is kept.
TEST_F(BrowserDownloadTest, ALevelFetchedAgainIsItsNewTextAndTheGamesOwnNamesAreRefused)
{
    ASSERT_TRUE(m_server.Running());
    WritePrototype("Crate", "    Transform = { },");
    Write("Levels/Own1.trr", "resource = {\n  Level = { },\n}\n");
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    BindSharedLevelFetch(m_object);
    auto& notices = Record(m_object, "ShowNotice");
    auto& started = Record(Engine::Instance(), "StartLevel");
    auto level = [](int crates) {
        std::string objects;
        for (int i = 0; i < crates; ++i)
            objects += "{ protoBase = Crate, name = c" + std::to_string(i) + ", }, ";
        return "resource = {\n  Level = {\n    objects = [ " + objects + "],\n  },\n}\n";
    };
    auto fetch = [&](const char* name) {
        notices.clear();
        started.clear();
        String text = String::FromCString(name);
        m_object->m_messager->Send(StringRange("FetchLevel"), text);
        return Pump([&] { return notices.size() == 2 || !started.empty(); });
    };
    for (int crates : {1, 3}) {
        SCOPED_TRACE(crates);
        TestSupport::WriteWholeFile(m_served / "Level8.trr", level(crates));
        ASSERT_TRUE(fetch("Level8")) << Reports();
        ASSERT_EQ(started.size(), 1u) << notices.back().texts[0];
        Level* held = ResourceManager::Instance()->GetTrr(StringRange("Level8.trr")).As<Level>();
        ASSERT_TRUE(held);
        EXPECT_EQ(held->m_objects.Size(), std::size_t(crates));
        EXPECT_TRUE(LevelSharing::EndFetches(60000));
    }

    TestSupport::WriteWholeFile(m_served / "Own1.trr", level(2));
    ASSERT_TRUE(fetch("Own1")) << Reports();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(
        notices.back().texts[0], "The level Own1 has the name of one of the game's own levels and is not played.");
    EXPECT_FALSE(std::filesystem::exists(Player() / "Downloads/Levels/Own1"));
    EXPECT_TRUE(ResourceManager::Instance()->GetTrr(StringRange("Own1.trr")).As<Level>()->m_objects.Empty());
    EXPECT_TRUE(LevelSharing::EndFetches(60000));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// The level server is the one the settings choose: the player's own when they do not use the game's,
// none when neither is set; without a server nothing is asked, and the page is told why.
TEST_F(BrowserDownloadTest, ASharedLevelIsAskedOfTheServerTheSettingsChoose)
{
    ASSERT_TRUE(m_server.Running());
    Browser* browser = Open();
    ASSERT_TRUE(browser) << Reports();
    BindSharedLevelFetch(m_object);
    auto& notices = Record(m_object, "ShowNotice");
    Settings* settings = GetSettings();
    const struct {
        const char* defaultHost;
        const char* host;
        bool useDefault;
        const char* told;
    } cases[] = {
        {"", "", true, "No level server is set"},
        {"game.invalid", "", false, "No level server is set"},
        {"", g_host.c_str(), false, "has no level named Missing2"},
        {g_host.c_str(), "player.invalid", true, "has no level named Missing2"},
        {"127.0.0.1:1", "", true, "could not be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.defaultHost) + " " + c.host);
        settings->m_defaultHost = String::FromCString(c.defaultHost);
        settings->m_host = String::FromCString(c.host);
        settings->m_useDefaultHost = c.useDefault;
        notices.clear();
        String name = String::FromLiteral("Missing2");
        m_object->m_messager->Send(StringRange("FetchLevel"), name);
        ASSERT_TRUE(Pump([&] { return !notices.empty() && notices.back().texts[0].rfind("Fetching", 0) != 0; }))
            << Reports();
        EXPECT_NE(notices.back().texts[0].find(c.told), std::string::npos) << notices.back().texts[0];
    }
    // Only the two fetches of the test's server reached it.
    EXPECT_EQ(m_server.NextRequest(), "GET /Levels/Missing2/Missing2.trr");
    EXPECT_EQ(m_server.NextRequest(), "GET /Levels/Missing2/Missing2.trr");
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
