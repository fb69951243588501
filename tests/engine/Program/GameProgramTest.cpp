// The built program, started from the repository's root under the test's display: it starts from
// the data tree, opens its window, runs frames that report their statistics to "HUDBrowser", and
// ends with exit code 0 when the window is closed through the X server, as a window manager
// closes it, after telling "MainSpace" that the level is being left.
#include "../Engine/ChildProgram.h"
#include "Program/GameMain.h"
#include "RecordingServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

#include "../Platform/Window/X11Windows.h"

namespace {

// "SystemNames:" and the names "Systems.trr" lists, as the statistics give them.
std::string ListedSystemNames()
{
    std::string text = TestSupport::ReadWholeFile(std::string(LF_SOURCE_DIR) + "/Resources/Default/Systems.trr");
    std::size_t open = text.find('[');
    std::size_t close = text.find(']', open);
    std::string names = "SystemNames:";
    std::string name;
    for (char c : text.substr(open + 1, close - open - 1)) {
        if (c == ',' || c == ' ' || c == '\n') {
            if (!name.empty())
                names += " " + name;
            name.clear();
        } else {
            name += c;
        }
    }
    return name.empty() ? names : names + " " + name;
}

// How long a program that has not yet reported its first frames may use no processor time before
// it is taken as stuck: its start takes seconds on a free machine and many times that on a loaded
// one or under a sanitizer.
constexpr std::chrono::seconds StartStall{30};

// The test's display, on which the program opens its window.
class GameProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* displayName = std::getenv("DISPLAY");
        if (!displayName || !*displayName)
            GTEST_SKIP() << "no display";
        display = XOpenDisplay(nullptr);
        if (!display)
            GTEST_SKIP() << "display cannot be opened";
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    Display* display = nullptr;
};

}

TEST_F(GameProgram, RunsFramesReportingToTheHudAndEndsWithCodeZeroWhenItsWindowIsClosed)
{
    ChildProgram game(LF_GAME_PROGRAM, LF_SOURCE_DIR);
    ASSERT_GT(game.Pid(), 0);

    // Every 10 frames the averages, then the names, of the systems "Systems.trr" lists. The start
    // before the first is the program's own work, waited for while it works.
    ASSERT_TRUE(game.ReadWhileWorking([&] { return game.Count("SystemNames:") >= 1; }, StartStall))
        << "the program ended or stalled before its first statistics";
    ASSERT_TRUE(game.ReadUntil([&] { return game.Count("SystemNames:") >= 3; }, std::chrono::seconds(60)))
        << "the program ended or sent no statistics after its first";
    std::vector<std::string> reports;
    for (const std::string& line : game.Lines())
        if (line.rfind("System", 0) == 0)
            reports.push_back(line);
    ASSERT_GE(reports.size(), 6u);
    for (std::size_t i = 0; i + 1 < reports.size(); i += 2) {
        EXPECT_EQ(reports[i].rfind("SystemTimes: ", 0), 0u) << reports[i];
        EXPECT_EQ(reports[i + 1], ListedSystemNames());
    }

    Window window = 0;
    ASSERT_TRUE(
        game.ReadUntil([&] { return (window = FindWindowOf(display, game.Pid())) != 0; }, std::chrono::seconds(30)))
        << "no window shown";
    EXPECT_TRUE(game.Running());

    RequestClose(display, window);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(30)), 0);
    // The space of the level being left heard of it last.
    ASSERT_FALSE(game.Lines().empty());
    EXPECT_EQ(game.Lines().back(), "QuitLevel");
    EXPECT_EQ(game.Count("QuitLevel"), 1u);
}

// A system list of a million names, as a damaged "Systems.trr" may hold: the program reports the
// list cut short and the systems it cannot find, a bounded report, and runs and ends as before.
TEST_F(GameProgram, AMillionNameSystemListIsCutShortAndTheGameRuns)
{
    TestSupport::TempDir folder;
    std::filesystem::copy(
        std::string(LF_SOURCE_DIR) + "/Resources", folder / "Resources", std::filesystem::copy_options::recursive);
    std::string names = "Gameplay, Physics, Input, Audio, UI";
    for (int i = 5; i < 1000000; ++i)
        names += ", Missing" + std::to_string(i);
    TestSupport::WriteWholeFile(
        folder / "Resources/Default/Systems.trr", "resource = {\n  StringArray = [ " + names + " ],\n}\n");

    ChildProgram game(LF_GAME_PROGRAM, folder.Path().string());
    ASSERT_GT(game.Pid(), 0);
    ASSERT_TRUE(game.ReadWhileWorking([&] { return game.Count("SystemNames:") >= 1; }, StartStall))
        << "the program ended or stalled before its first statistics";
    EXPECT_EQ(game.Count("SystemNames: Gameplay Physics Input Audio UI"), game.Count("SystemNames:"));
    std::size_t cut = 0;
    std::size_t missing = 0;
    for (const std::string& line : game.Lines()) {
        cut += line.find("The list of systems holds 1000000 names; only the first 64 are made.") != std::string::npos;
        missing += line.find("Resource Missing") != std::string::npos;
    }
    EXPECT_EQ(cut, 1u);
    EXPECT_EQ(missing, 64u - 5u);
    EXPECT_LT(game.Lines().size(), 2000u);

    Window window = 0;
    ASSERT_TRUE(
        game.ReadUntil([&] { return (window = FindWindowOf(display, game.Pid())) != 0; }, std::chrono::seconds(30)))
        << "no window shown";
    RequestClose(display, window);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(30)), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "crash_dump.dmp"));
}

// A shared level fetched from the web host on 127.0.0.1 whose preview never comes: the program
// keeps the level, its fetch is still running when the window is closed, and the program still
// ends with code 0 and no crash report.
TEST_F(GameProgram, EndsWithCodeZeroWhileALevelFetchIsStillRunning)
{
    TestSupport::TempDir folder;
    TestSupport::TempDir home;
    TestSupport::TempDir served;
    TestSupport::RecordingServer server(served.Path());
    ASSERT_TRUE(server.Running());
    std::filesystem::copy(
        std::string(LF_SOURCE_DIR) + "/Resources", folder / "Resources", std::filesystem::copy_options::recursive);
    // The host is the test's server, and the first page fetches a level from it at once.
    std::filesystem::path settings = folder / "Resources/Default/DefaultSettings.trr";
    std::string text = TestSupport::ReadWholeFile(settings);
    std::string port = server.Url("").substr(std::string("http://127.0.0.1:").size());
    const std::string shipped = "defaultHost = \"\"";
    std::size_t host = text.find(shipped);
    ASSERT_NE(host, std::string::npos);
    text.replace(host, shipped.size(), "defaultHost = \"127.0.0.1:" + port + "\"");
    TestSupport::WriteWholeFile(settings, text);
    TestSupport::WriteWholeFile(served / "Stall7.trr", "resource = {\n  Level = { },\n}\n");
    TestSupport::WriteWholeFile(folder / "Resources/Default/UI/Html/splash.htm",
        "<script>location.href = '" + server.Url("/attachment/Stall7.trr?file=Stall7.trr") + "';</script>");

    ChildProgram game(LF_GAME_PROGRAM, folder.Path().string(), {"XDG_DATA_HOME=" + home.Path().string()});
    ASSERT_GT(game.Pid(), 0);
    // Parenthesised: Xlib has a NextRequest macro.
    EXPECT_EQ((server.NextRequest)(), "GET /attachment/Stall7.trr?file=Stall7.trr");
    // The preview of a level named "Stall..." is never answered.
    EXPECT_EQ((server.NextRequest)(), "GET /Levels/Stall7/Stall7_preview.png");
    Window window = 0;
    ASSERT_TRUE(
        game.ReadUntil([&] { return (window = FindWindowOf(display, game.Pid())) != 0; }, std::chrono::seconds(30)))
        << "no window shown";
    RequestClose(display, window);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(60)), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "crash_dump.dmp"));
    EXPECT_TRUE(std::filesystem::exists(home / "Sennacor/Lanternfold/Downloads/Levels/Stall7/Stall7.trr"));
}

// Started where there is no display, as over a plain remote login, or where DISPLAY names a server
// that is not there: the window cannot be made, and the program says in one line what it needs and
// ends with code 1 instead of running on unseen, before any part of it (the window, the sound, the
// libraries beneath) has anything to say.
TEST(GameProgramWithoutDisplay, SaysInOneLineWhatItNeedsAndEndsWithCodeOne)
{
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver)
        GTEST_SKIP() << "a video driver is chosen by name";
    // A display number no server of this machine listens on.
    int absent = 4093;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(absent)))
        ++absent;
    for (const std::string& display : {std::string(), ":" + std::to_string(absent)}) {
        SCOPED_TRACE("DISPLAY=" + display);
        ChildProgram game(LF_GAME_PROGRAM, LF_SOURCE_DIR, {"DISPLAY=" + display, "WAYLAND_DISPLAY="},
            ChildProgram::Read::outputAndErrors);
        ASSERT_GT(game.Pid(), 0);
        EXPECT_EQ(game.WaitForExit(std::chrono::seconds(60)), 1);
        EXPECT_EQ(game.Lines(), std::vector<std::string>{Orlavane::NoDisplayHelp});
    }
}
