// The built game's ending, played from a save made as the Finale is completed: Continue begins
// the level after it, and the play goes through the ending's scenes back to the main menu, whose
// save then leads to the first hub.
#include "EndingPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using PlayThrough::Step;

// The progress of a player who has just completed the Finale.
const char* const FinaleCompleted =
    "resource = { completedLevels = [ \"Level1\", \"Level2\", \"Level3\", \"Level4\", \"Finale\", ], "
    "completedTutorial = true, prevLevelData = [ { levelName = \"Hub0\", portalName = \"Portal5\", }, "
    "{ levelName = \"MainMenuEnd\", }, ], }\n";


// Whether a line starting with wanted comes after the line from and before the line to.
bool Between(
    const std::vector<std::string>& lines, const std::string& from, const std::string& to, const std::string& wanted)
{
    const auto start = std::find(lines.begin(), lines.end(), from);
    const auto stop = std::find(start, lines.end(), to);
    return std::any_of(start, stop, [&](const std::string& line) { return line.rfind(wanted, 0) == 0; });
}

}

TEST(EndingPlayThrough, FromTheFinalesCompletionTheEndingLeadsBackToTheMainMenu)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    TestSupport::TempDir data;
    const std::filesystem::path save = data.Path() / "Sennacor/Lanternfold/Save.trr";
    std::filesystem::create_directories(save.parent_path());
    TestSupport::WriteWholeFile(save, FinaleCompleted);
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-ending", LF_SOURCE_DIR, data.Path());
    std::string failure;
    ASSERT_TRUE(game.Play({"splash", "", "", "", "Page MainMenu SplashLoaded", 90}, failure)) << failure;
    ASSERT_TRUE(game.Play(
        {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, PlayThrough::MenuButton},
        failure))
        << failure;
    // Continue shows among the buttons once the page hears that a save was read: the first of seven.
    const Step look{"Continue shows", "", "", "", "", 5, PlayThrough::MenuButton};
    std::size_t shown = 0;
    for (int tries = 0; tries < 20 && shown < 7; ++tries) {
        ASSERT_TRUE(game.Play(look, failure)) << failure;
        const Picture picture = PlayThrough::LoadShot(game.ShotOf(look));
        shown = 0;
        for (const auto& [first, last] : PlayThrough::Bands(picture, picture.width / 2 - 120, PlayThrough::MenuButton))
            shown += last - first >= 20 ? 1 : 0;
    }
    ASSERT_EQ(shown, 7u) << "Continue is not offered with a save";
    ASSERT_TRUE(game.Play(
        {"Continue begins the level after the Finale", "", "", "click button 0", "Page MainMenu StartGame", 30},
        failure))
        << failure;
    ASSERT_TRUE(game.PlayAll(PlayThrough::EndingSteps, failure)) << failure;
    // The negative hub sounds its goal's distance; the ending cuts its titles from their page.
    EXPECT_TRUE(Between(game.Lines(), "Level HubNeg", "Level HubInfinity", "AudioParam distanceToGoal "));
    EXPECT_TRUE(Between(game.Lines(), "Level Ending1", "Level FakeGameEndLevel", "Page CreditsTitles LevelTitleRect"));
    // The final goal saved the way back into the first hub.
    const std::string saved = TestSupport::ReadWholeFile(save);
    EXPECT_NE(saved.find("Portal1Hub0"), std::string::npos) << saved;
    // The endless hub's fake quit left the window's first close to be swallowed: the menu's Quit ends
    // the game.
    ASSERT_TRUE(game.Play(
        {"Quit ends the game", "", "", PlayThrough::ClickLowestButton, PlayThrough::ProgramExit, 30}, failure))
        << failure;
}
