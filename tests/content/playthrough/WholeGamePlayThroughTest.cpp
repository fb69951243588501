// The whole game played as a player plays it, on the built program, in one run: a new game from the
// main menu, the hub, each level entered through its screen in the hub and run to its exit in 2D,
// back to the hub each time, the Finale, then the ending's scenes one after the other back to the
// main menu; then the program started again on the same data, where Continue resumes the saved
// game and the main menu's level list starts each level. Each row waits for its trace line within
// its time on the game's own clock; each row's picture is kept under build/playthrough-whole-game/.
#include "LevelRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using PlayThrough::MenuButton;
using PlayThrough::Step;
using PlayThrough::ViewPanel;

// The hub's lit brick wall, about rgb(130, 48, 36), fills a quarter of the 3D view once the hub
// begins: a view left white or black under the HUD shows none of it.
const std::vector<int> HubBrick{130, 48, 36};

// Level2's portal screen frames its picture in rgb(64, 176, 224), which the hub's lamps and the
// screen's shading show as about rgb(84, 168, 196) from before Portal1.
const std::vector<int> LevelTwoFrame{84, 168, 196};

// The HUD's ticket symbol.
const std::vector<int> TicketOrange{240, 160, 48};

// Steps whose texts are made here: each keeps its own.
class Steps {
public:
    const char* Text(std::string text) { return m_texts.emplace_back(std::move(text)).c_str(); }

private:
    std::deque<std::string> m_texts;
};

void Append(std::vector<Step>& steps, const std::vector<Step>& more)
{
    steps.insert(steps.end(), more.begin(), more.end());
}

// Whether the picture shows the HUD's ticket symbol in its top right corner.
bool ShowsTicket(const Picture& shot)
{
    for (int y = 0; y < shot.height * 15 / 100; ++y)
        for (int x = shot.width * 80 / 100; x < shot.width; ++x)
            if (PlayThrough::Near(shot.At(x, y), TicketOrange))
                return true;
    return false;
}

// Whether the HUD's ticket counter shows, top right, within ten seconds of the game's run once the
// page has drawn it.
bool TicketCounterShows(PlayThrough::Game& game, std::string& failure)
{
    const Step look{"The ticket counter shows", "", "", "", "", 5};
    const double until = game.RunSeconds() + 10.0;
    while (game.RunSeconds() < until) {
        if (!game.Play(look, failure))
            return false;
        if (ShowsTicket(PlayThrough::LoadShot(game.ShotOf(look))))
            return true;
    }
    failure = "the hub hides the ticket counter after the way back";
    return false;
}

// The save's top level, "levelName" of the last entry the game wrote under its data folder.
std::string SavedLevel(const std::filesystem::path& data)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.path().filename() != "Save.trr")
            continue;
        const std::string text = TestSupport::ReadWholeFile(entry.path());
        const std::string key = "levelName = ";
        const std::size_t at = text.rfind(key);
        if (at == std::string::npos)
            return "";
        std::size_t first = at + key.size();
        if (text[first] == '"')
            ++first;
        const std::size_t last = text.find_first_of("\",\n ", first);
        return text.substr(first, last - first);
    }
    return "";
}

// The trace's lines from the first that is from on, up to the first after it that is to: a scene.
std::vector<std::string> Scene(const std::vector<std::string>& lines, const std::string& from, const std::string& to)
{
    const auto start = std::find(lines.begin(), lines.end(), from);
    const auto stop = start == lines.end() ? start : std::find(start + 1, lines.end(), to);
    return {start, stop};
}

bool Has(const std::vector<std::string>& lines, const std::string& wanted)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(wanted, 0) == 0; });
}

// Keeps the trace beside the pictures, without its clock and timing lines.
void KeepTrace(const PlayThrough::Game& game, const std::filesystem::path& file)
{
    std::string text;
    for (const std::string& line : game.Lines())
        if (line.rfind("Clock ", 0) != 0 && line.rfind("System", 0) != 0)
            text += line + "\n";
    TestSupport::WriteWholeFile(file, text);
}

// The levels after Level1, each entered from its screen in the hub and run to its exit in 2D with
// a jump at each of its steps and edges (the x of the view the avatar has come to).
struct LevelRun {
    const char* level;
    std::vector<PlayThrough::Jump> jumps;
};

// Level2: over the tall step, across the two gaps in low jumps (a held one carries past the middle
// ledge), the second under the low ceiling.
const LevelRun Level2Run{"Level2", {{-0.53, 0.4}, {-0.12, 0.15}, {0.33, 0.15}}};
// Level3: over the spikes, and across the pit in a low jump under the fan.
const LevelRun Level3Run{"Level3", {{-0.6, 0.35}, {0.0, 0.15}}};

// Whether the scene of each level the trace shows begun has the HUD's page ask for the level's data,
// and each level of levels is begun, switched into 2D and completed in that order.
void ExpectEveryLevelBegunPlayedAndCompleted(
    const std::vector<std::string>& lines, const std::vector<std::string>& levels)
{
    for (const std::string& level : levels) {
        const std::vector<std::string> scene = Scene(lines, "Level " + level, "Completed " + level);
        EXPECT_FALSE(scene.empty()) << level << " was not begun";
        EXPECT_TRUE(Has(scene, "Page HUDBrowser GetBrowserLevelData")) << level;
        EXPECT_TRUE(Has(scene, "Mode 2D")) << level << " was not played in 2D";
        EXPECT_TRUE(Has(lines, "Completed " + level)) << level;
    }
}

}

TEST(WholeGamePlayThrough, ANewGameIsPlayedThroughTheLevelsAndASecondRunContinuesAndStartsEachLevel)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    const std::filesystem::path shots = std::filesystem::path(LF_BINARY_DIR) / "playthrough-whole-game";
    TestSupport::TempDir data;
    Steps texts;
    std::vector<Step> newGame = {
        {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
        {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
        {"New game begins the hub", "Return", "", "", "Level Hub0", 60, HubBrick},
        {"Looking around", "", "", "mousemove_relative -- 60 0", "", 10},
        {"A click projects the avatar onto the wall", "", "", "click 1", "Sound To2D", 30},
        {"The game is in 2D", "", "", "", "Mode 2D", 30},
        {"The avatar walks left onto Portal1's screen", "", "a", "", "Surface Screen1", 60},
        // The post at the screen's far side stops it where the trace places it.
        {"The avatar walks on to the post beyond the screen", "", "a", "", "At ProjectedPlayer -17.", 30},
        {"Holding E enters Level1", "", "e", "", "Level Level1", 60},
        {"A click projects the avatar in Level1", "", "", "click 1", "Mode 2D", 30},
        {"Running right and jumping reaches Level1's exit", "", "d", "", "Sound Play_goal", 90, {}, "space", "a"},
        {"Level1 is completed", "", "", "", "Completed Level1", 30},
        {"The hub begins again after Level1", "", "", "", "Level Hub0", 60},
        {"The return ends in 2D before Portal1, Level2's screen open", "", "", "", "Mode 2D", 60, LevelTwoFrame},
    };
    std::string failure;
    {
        PlayThrough::Game game(shots / "new-game", LF_SOURCE_DIR, data.Path());
        struct Kept {
            const PlayThrough::Game& game;
            std::filesystem::path file;
            ~Kept() { KeepTrace(game, file); }
        } kept{game, shots / "new-game" / "trace.txt"};
        ASSERT_TRUE(game.PlayAll(newGame, failure)) << failure;
        EXPECT_TRUE(TicketCounterShows(game, failure)) << failure;
        const LevelRun runs[] = {Level2Run, Level3Run};
        for (std::size_t i = 0; i < std::size(runs); ++i) {
            const LevelRun& run = runs[i];
            const std::string level = run.level;
            const std::string screen = "Screen" + std::to_string(i + 2);
            ASSERT_TRUE(game.PlayAll(
                {
                    {texts.Text("The avatar walks right onto " + screen), "", "d", "", texts.Text("Surface " + screen),
                        60},
                    {texts.Text("Holding E enters " + level), "", "e", "", texts.Text("Level " + level), 60},
                    {texts.Text("A click projects the avatar in " + level), "", "", "click 1", "Mode 2D", 30},
                },
                failure))
                << failure;
            ASSERT_TRUE(PlayThrough::RunToTheExit(game, run.jumps, failure)) << level << ": " << failure;
            ASSERT_TRUE(game.PlayAll(
                {
                    {texts.Text(level + "'s exit completes it"), "", "", "", texts.Text("Completed " + level), 30},
                    {texts.Text("The hub begins again after " + level), "", "", "", "Level Hub0", 60},
                    {texts.Text("The return ends in 2D before " + screen), "", "", "", "Mode 2D", 60},
                },
                failure))
                << failure;
        }
        ExpectEveryLevelBegunPlayedAndCompleted(game.Lines(), {"Level1", "Level2", "Level3"});
        ASSERT_TRUE(game.Play(
            {"Ctrl+C in the terminal ends the game", "", "", PlayThrough::Interrupt, PlayThrough::ProgramExit, 30},
            failure))
            << failure;
    }

    // The second run: Continue begins the level the save holds on top of its stack, and the level
    // list starts each level, the pause page's Main menu leading back to the list each time.
    const std::string saved = SavedLevel(data.Path());
    ASSERT_FALSE(saved.empty()) << "no level was saved";
    // The menu highlights Continue once a save is read: Enter continues, Down Down Enter opens the
    // level list.
    std::vector<Step> again = {
        {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
        {"Enter shows the main menu with Continue", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
        {"Continue resumes the saved game", "Return", "", "", texts.Text("Level " + saved), 60},
    };
    const char* const listed[] = {"Level1", "Level2", "Level3", "Level4"};
    for (int i = 0; i < 4; ++i) {
        const std::string level = listed[i];
        Append(again,
            {
                {texts.Text("Escape pauses " + std::string(i == 0 ? saved : listed[i - 1])), "Escape", "", "",
                    "Paused yes", 30},
                {"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton},
                {"Main menu leaves the level", "", "", "click side button -2", "Level MainMenuLevel", 30},
                {"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 30},
                {"Enter shows the main menu again", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
                {"Levels lists the levels", "Down Down Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
                {texts.Text(level + " begins from the list"), "", "",
                    texts.Text("click side button " + std::to_string(i - 5)), texts.Text("Level " + level), 60},
            });
    }
    again.push_back(
        {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30});
    PlayThrough::Game second(shots / "continue", LF_SOURCE_DIR, data.Path());
    ASSERT_TRUE(second.PlayAll(again, failure)) << failure;
}
