// The built game played from its splash page through the level list into Level1 with its play
// analytics sent to a server of the test's own on 127.0.0.1: the session's start, then a level end
// for each level left, all of one session. Once Level1 is paused and left for the main menu, whose
// scene the quit then ends; once Level1 is played to its exit and the level after it quit.
#include "PlayThrough.h"
#include "RecordingServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using PlayThrough::Step;

using PlayThrough::MenuButton;
using PlayThrough::ViewPanel;

// The splash page, the main menu and its level list, whose first row begins Level1.
const std::vector<Step> IntoLevel1 = {
    {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Levels lists the levels", "Down Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
    // Counted from Back, under the four levels of the list: the list is clicked only once it is
    // filled in, as the view shows Back alone before.
    {"Level1 begins from the list behind the fade", "", "", "click side button -5", "Level Level1", 60},
};

// Level1 paused and left for the main menu, which then quits.
const std::vector<Step> LeftForTheMenu = {
    {"Escape pauses the level", "Escape", "", "", "Paused yes", 30},
    {"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton},
    // From the bottom: quit, then the way to the main menu.
    {"Main menu leaves the level", "", "", "click side button -2", "Level MainMenuLevel", 30},
    {"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 30},
    {"Enter shows the main menu again", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Quit ends the game", "", "", PlayThrough::ClickLowestButton, PlayThrough::ProgramExit, 30},
};

// Level1 played in 2D to its exit, then the level after it quit by closing the window.
const std::vector<Step> Completed = {
    {"A click projects the avatar in Level1", "", "", "click 1", "Mode 2D", 30},
    {"Running right and jumping reaches the exit", "", "d", "", "Sound Play_goal", 90, {}, "space", "a"},
    {"The level is completed", "", "", "", "Completed Level1", 30},
    {"The next level begins", "", "", "", "Level ", 60},
    {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30},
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

// The analytics server of a play and the built game sending to it.
class AnalyticsPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(m_server.Running());
    }
    // Plays the way into Level1, then the steps; the level names the trace gave, in order.
    void PlayAll(const char* shots, const std::vector<Step>& then)
    {
        std::vector<Step> steps = IntoLevel1;
        steps.insert(steps.end(), then.begin(), then.end());
        const std::string host = m_server.Url("").substr(std::string("http://").size());
        PlayThrough::Game game(
            std::filesystem::path(LF_BINARY_DIR) / shots, LF_SOURCE_DIR, {}, {"LF_ANALYTICS_HOST=" + host});
        std::string failure;
        ASSERT_TRUE(game.PlayAll(steps, failure)) << failure;
        for (const std::string& line : game.Lines())
            if (line.rfind("Level ", 0) == 0)
                m_levels.push_back(line.substr(6));
    }
    // The session's start, read first; its values.
    std::map<std::string, std::string> SessionStart()
    {
        // Parenthesised: Xlib has a NextRequest macro.
        const auto start = Fields((m_server.NextRequest)());
        EXPECT_EQ(Names(start), (std::vector<std::string>{"key", "eventName", "sessionID", "build", "winUser"}))
            << Values(start)["path"];
        auto started = Values(start);
        EXPECT_EQ(started["key"], "ferndaleopus");
        EXPECT_EQ(started["eventName"], "SessionStart");
        EXPECT_FALSE(started["sessionID"].empty());
        EXPECT_FALSE(started["build"].empty());
        return started;
    }
    // The next request is the session's level end of level, completed or not.
    void ExpectLevelEnd(const std::string& session, const std::string& level, const char* completed)
    {
        const auto end = Fields((m_server.NextRequest)());
        ASSERT_EQ(Names(end),
            (std::vector<std::string>{
                "key", "eventName", "sessionID", "levelID", "deaths", "levelDuration", "averageFPS", "completedLevel"}))
            << level << ": " << Values(end)["path"];
        auto ended = Values(end);
        EXPECT_EQ(ended["eventName"], "LevelEnd");
        EXPECT_EQ(ended["sessionID"], session);
        EXPECT_EQ(ended["levelID"], level);
        EXPECT_EQ(ended["completedLevel"], completed);
    }

    TestSupport::TempDir m_served;
    TestSupport::RecordingServer m_server{m_served.Path()};
    std::vector<std::string> m_levels;
};

}

TEST_F(AnalyticsPlay, TheLevelLeftAndTheQuitReachTheServerAsLevelEndsOfOneSession)
{
    PlayAll("playthrough-analytics", LeftForTheMenu);
    if (HasFatalFailure())
        return;
    const std::string session = SessionStart()["sessionID"];
    ExpectLevelEnd(session, "Level1", "0");
    ExpectLevelEnd(session, "MainMenuLevel", "0");
}

TEST_F(AnalyticsPlay, ALevelPlayedToItsExitEndsCompletedAndTheQuitEndsTheNextOneLeft)
{
    PlayAll("playthrough-analytics-completed", Completed);
    if (HasFatalFailure())
        return;
    ASSERT_GE(m_levels.size(), 3u);
    const std::string session = SessionStart()["sessionID"];
    ExpectLevelEnd(session, "Level1", "1");
    ExpectLevelEnd(session, m_levels.back(), "0");
}
