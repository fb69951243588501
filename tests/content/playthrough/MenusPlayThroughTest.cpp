// The built game's main menu as a newcomer meets it, in one run: R and Escape at the menu change
// nothing, Newest version says the game has no web site and the game stays, a shared level asked
// for with no level server says so in the page, New game begins the hub and the pause page leads
// back. The options then name a server where nothing listens, and then
// a server of the test's own on 127.0.0.1: a page, an error, a redirect, a file of no text and a
// level too large each give one line in the page with the menu still in hand, and a level with a
// huge preview plays, its preview not kept.
#include "PlayThrough.h"
#include "RecordingServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using PlayThrough::Step;

using PlayThrough::MenuButton;

// xdotool's key names that type text ("127.0.0.1:80" as "1 2 7 period ...").
std::string Typed(const std::string& text)
{
    std::string keys;
    for (char c : text) {
        keys += keys.empty() ? "" : " ";
        keys += c == '.' ? std::string("period") : c == ':' ? std::string("colon") : std::string(1, c);
    }
    return keys;
}

// In the options view, host as the level server: the view opens on its last entry, Done, and the
// field is the one before it when the game has no server of its own (reached by the keys, its text
// is selected, and typing replaces it).
std::string HostKeys(const std::string& host)
{
    return "shift+Tab " + Typed(host) + " Tab Return";
}

// The main menu's buttons counted from the bottom, where a Continue shown or not changes nothing.
constexpr const char* NewGameButton = "click menu button -6";
constexpr const char* OptionsButton = "click menu button -4";
constexpr const char* SharedButton = "click menu button -3";

// A shared level asked for by name in the view's field, which holds the name asked for before
// selected: typing replaces it.
std::string FetchKeys(const std::string& level)
{
    return Typed(level) + " Return";
}

class MenusPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(m_server.Running());
        m_host = m_server.Url("").substr(std::string("http://").size());
        // A level that plays, under names that bring a redirect and a huge preview from the server;
        // bytes of no text; and a level past the largest kept.
        const std::string level =
            TestSupport::ReadWholeFile(std::filesystem::path(LF_SOURCE_DIR) / "Resources/Default/Levels/Level1.trr");
        TestSupport::WriteWholeFile(m_served.Path() / "Level8.trr", level);
        TestSupport::WriteWholeFile(m_served.Path() / "Huge1.trr", level);
        std::string binary;
        for (int i = 0; i < 4096; ++i)
            binary += static_cast<char>(i * 7 % 256);
        TestSupport::WriteWholeFile(m_served.Path() / "Binary1.trr", binary);
        TestSupport::WriteWholeFile(m_served.Path() / "Big1.trr", level + std::string(17 << 20, ' '));
    }

    TestSupport::TempDir m_served;
    TestSupport::RecordingServer m_server{m_served.Path()};
    std::string m_host;
};

}

TEST_F(MenusPlay, TheMenuKeepsToItsOwnKeysAndEveryFailedSharedLevelIsOneLineInThePage)
{
    const std::string refused = TestSupport::RefusedUrl("").substr(std::string("http://").size());
    const std::string noServer = HostKeys(refused);
    const std::string ownServer = HostKeys(m_host);
    const std::string page = FetchKeys("Page1");
    const std::string broken = FetchKeys("Broken1");
    const std::string moved = FetchKeys("Moved1");
    const std::string binary = FetchKeys("Binary1");
    const std::string big = FetchKeys("Big1");
    const std::string huge = FetchKeys("Huge1");
    const std::vector<Step> steps = {
        {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
        {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
        // The game's restart and pause keys: the menu stays as it is.
        {"R and Escape at the menu", "r Escape", "", "", "", 10, MenuButton},
        // The game has no web site of its own: the choice says so and the game stays.
        {"Newest version", "", "", "click menu button -2", "Page MainMenu UpdatePage", 30, MenuButton},
        {"Shared levels shows its view", "", "", SharedButton, "", 30},
        {"A level asked for without a server", "L e v e l 8 Return", "", "", "Shared level: No level server is set",
            30},
        {"Escape goes back to the menu", "Escape", "", "", "", 10, MenuButton},
        {"New game begins the hub", "", "", NewGameButton, "Level Hub0", 60},
        {"Escape pauses the hub", "Escape", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton},
        {"Main menu leaves the hub", "", "", "click side button -2", "Level MainMenuLevel", 30},
        {"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 30},
        {"Enter shows the main menu again", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
        {"Options shows its view", "", "", OptionsButton, "Page MainMenu InitOptionsMenu", 30},
        {"The options name a server where nothing listens", noServer.c_str(), "", "", "Page MainMenu SaveOptions", 30,
            MenuButton},
        {"Shared levels again", "", "", SharedButton, "", 30},
        {"The server cannot be reached", "L e v e l 8 Return", "", "",
            "Shared level: The level server could not be reached", 60},
        {"Back to the menu", "Escape", "", "", "", 10, MenuButton},
        {"Options once more", "", "", OptionsButton, "Page MainMenu InitOptionsMenu", 30},
        {"The options name the test's server", ownServer.c_str(), "", "", "Page MainMenu SaveOptions", 30, MenuButton},
        {"Shared levels once more", "", "", SharedButton, "", 30},
        {"A page is no level", page.c_str(), "", "", "Shared level: The level server did not send the level Page1", 60},
        {"An error is no level", broken.c_str(), "", "",
            "Shared level: The level server did not send the level Broken1", 60},
        {"A redirect is no level", moved.c_str(), "", "",
            "Shared level: The level server did not send the level Moved1", 60},
        {"Bytes of no text are no level", binary.c_str(), "", "",
            "Shared level: The level server sent something that is not a level", 60},
        {"A level too large is not kept", big.c_str(), "", "", "Shared level: The level Big1 is too large", 60},
        {"A level with a huge preview plays", huge.c_str(), "", "", "Level Huge1", 90},
        {"A click projects the avatar there", "", "", "click 1", "Mode 2D", 30},
        {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30},
    };
    const std::filesystem::path shots = std::filesystem::path(LF_BINARY_DIR) / "playthrough-menus";
    PlayThrough::Game game(shots);
    std::string failure;
    ASSERT_TRUE(game.PlayAll(steps, failure)) << failure;

    const std::vector<std::string>& lines = game.Lines();
    auto count = [&](const std::string& start) {
        return std::count_if(
            lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    // The menu's scene began twice, as the game began and as the pause page went back: R never
    // began it again, and no fetch started anything but the level that plays.
    EXPECT_EQ(count("Level MainMenuLevel"), 2);
    EXPECT_EQ(count("Level "), 4);
    EXPECT_EQ(count("Page MainMenu FetchLevel"), 8);
    EXPECT_EQ(count("Shared level: "), 7);
    // Of the downloads only the level that plays is kept, without its preview.
    std::vector<std::string> kept;
    const std::filesystem::path downloads = game.DataFolder() / "Sennacor/Lanternfold/Downloads";
    if (std::filesystem::exists(downloads))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(downloads))
            if (entry.is_regular_file())
                kept.push_back(entry.path().lexically_relative(downloads).generic_string());
    EXPECT_EQ(kept, std::vector<std::string>{"Levels/Huge1/Huge1.trr"});
}
