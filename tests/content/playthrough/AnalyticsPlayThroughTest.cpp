// The built game played from its splash page through the level list into Level1, paused there and
// left for the main menu, then quit, with its play analytics sent to a server of the test's own on
// 127.0.0.1: the session's start, then one level end for the level left and one for the menu's
// scene the quit ends, all of one session.
#include "PlayThrough.h"
#include "RecordingServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using PlayThrough::Step;

// The menus' buttons, rgb(236, 196, 120), and the panel of a menu's view over the dark frame.
const std::vector<int> MenuButton{236, 196, 120};
const std::vector<int> ViewPanel{20, 15, 37};

const std::vector<Step> Play = {
    {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Levels lists the levels", "Down Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
    {"Level1 begins from the list behind the fade", "", "", "click button 0", "Level Level1", 60},
    {"Escape pauses the level", "Escape", "", "", "Paused yes", 30},
    {"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton},
    // From the bottom: quit, then the way to the main menu.
    {"Main menu leaves the level", "", "", "click side button -2", "Level MainMenuLevel", 30},
    {"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 30},
    {"Enter shows the main menu again", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Quit ends the game", "", "", PlayThrough::ClickLowestButton, PlayThrough::ProgramExit, 30},
};

constexpr const char* AnalyticsPath = "GET /analytics/analytics_input.php?";

// The query of an analytics request as its names and values, in order; the address's path in "path".
std::vector<std::pair<std::string, std::string>> Fields(const std::string& request)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (request.rfind(AnalyticsPath, 0) != 0)
        return {{"path", request}};
    std::stringstream query(request.substr(std::string(AnalyticsPath).size()));
    std::string field;
    while (std::getline(query, field, '&')) {
        const std::size_t equals = field.find('=');
        fields.emplace_back(field.substr(0, equals), equals == std::string::npos ? "" : field.substr(equals + 1));
    }
    return fields;
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::vector<std::string> names;
    for (const auto& field : fields)
        names.push_back(field.first);
    return names;
}

std::map<std::string, std::string> Values(const std::vector<std::pair<std::string, std::string>>& fields)
{
    return {fields.begin(), fields.end()};
}

}

TEST(AnalyticsPlayThrough, TheLevelLeftAndTheQuitReachTheServerAsLevelEndsOfOneSession)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display";
    if (!PlayThrough::ToolsPresent())
        GTEST_SKIP() << "xdotool or xwd is missing (scripts/setup --dev)";
    TestSupport::TempDir served;
    TestSupport::RecordingServer server(served.Path());
    ASSERT_TRUE(server.Running());
    const std::string host = server.Url("").substr(std::string("http://").size());
    {
        PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-analytics", LF_SOURCE_DIR, {},
            {"LF_ANALYTICS_HOST=" + host});
        for (const Step& step : Play) {
            std::string failure;
            ASSERT_TRUE(game.Play(step, failure)) << step.name << ": " << failure;
        }
    }

    // Parenthesised: Xlib has a NextRequest macro.
    const auto start = Fields((server.NextRequest)());
    ASSERT_EQ(Names(start), (std::vector<std::string>{"key", "eventName", "sessionID", "build", "winUser"}))
        << Values(start)["path"];
    auto started = Values(start);
    EXPECT_EQ(started["key"], "ferndaleopus");
    EXPECT_EQ(started["eventName"], "SessionStart");
    EXPECT_FALSE(started["sessionID"].empty());
    EXPECT_FALSE(started["build"].empty());

    const std::vector<std::string> levelEnd{
        "key", "eventName", "sessionID", "levelID", "deaths", "levelDuration", "averageFPS", "completedLevel"};
    for (const char* level : {"Level1", "MainMenuLevel"}) {
        const auto end = Fields((server.NextRequest)());
        ASSERT_EQ(Names(end), levelEnd) << level << ": " << Values(end)["path"];
        auto ended = Values(end);
        EXPECT_EQ(ended["eventName"], "LevelEnd");
        EXPECT_EQ(ended["sessionID"], started["sessionID"]);
        EXPECT_EQ(ended["levelID"], level);
        EXPECT_EQ(ended["deaths"], "0");
        EXPECT_EQ(ended["completedLevel"], "0");
    }
}
