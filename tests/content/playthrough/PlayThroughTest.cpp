// The built game played from its splash page through its menus into Level1 and back to the hub,
// as the rows below say: each row is
// what a player does and what the game shows for it, waited for on the play trace within the row's
// time limit, with the window's picture kept under build/playthrough/.
#include "AudioAnalysis.h"
#include "PlayThrough.h"
#include "Throttle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

using PlayThrough::Step;

using PlayThrough::MenuButton;
using PlayThrough::ViewPanel;

const std::vector<Step> Play = {
    {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Levels lists the levels", "Down Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
    // Back is clicked as the fifth button, below the four levels: the list comes in after the view
    // shows, and the lowest button found before it would be a level by the time the click lands.
    {"Back returns to the menu", "", "", "click side button 4", "", 30, MenuButton},
    {"Levels again", "Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
    {"Level1 begins from the list", "", "", "click side button -5", "Level Level1", 60},
    {"A click projects the avatar onto the wall", "", "", "click 1", "Mode 2D", 30},
    {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30},
};

// The lantern of the splash page, rgb(200, 120, 40).
const std::vector<int> Lantern{200, 120, 40};

// The game shipped as one packed archive: the pages come out of it.
const std::vector<Step> PackedStart = {
    {"splash from the archive", "", "", "", "Page MainMenu SplashLoaded", 90, Lantern},
    {"Enter shows the main menu from the archive", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30},
};

// Level2's portal screen frames its picture in rgb(64, 176, 224), which the hub's lamps and the
// screen's shading show as about rgb(84, 168, 196) from before Portal1.
const std::vector<int> LevelTwoFrame{84, 168, 196};

// The hub's lit brick wall, about rgb(130, 48, 36), fills a quarter of the 3D view once the hub
// begins: a view left white or black under the HUD shows none of it.
const std::vector<int> HubBrick{130, 48, 36};

// Level1 from the level list, projected into 2D at its start.
const std::vector<Step> IntoLevel1In2D = {
    {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
    {"Levels lists the levels", "Down Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
    {"Level1 begins from the list", "", "", "click side button -5", "Level Level1", 60},
    {"A click projects the avatar in Level1", "", "", "click 1", "Mode 2D", 30},
};

const Step RunAndJumpToTheExit{
    "Running right and jumping reaches the exit", "", "d", "", "Sound Play_goal", 90, {}, "space", "a"};

// A new game: the hub, its first portal into Level1, played there in 2D to its exit and back to the
// hub before the portal it left from; Ctrl+C in its terminal then ends it.
const std::vector<Step> NewGame = {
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
    RunAndJumpToTheExit,
    {"The level is completed", "", "", "", "Completed Level1", 30},
    {"The hub begins again", "", "", "", "Level Hub0", 60},
    {"The return ends in 2D before Portal1, Level2's screen open", "", "", "", "Mode 2D", 60, LevelTwoFrame},
    {"Ctrl+C in the terminal ends the game", "", "", PlayThrough::Interrupt, PlayThrough::ProgramExit, 30},
};

}

TEST(PlayThrough, ANewGameGoesThroughTheHubsFirstPortalIntoLevel1AndBack)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-new-game");
    std::string failure;
    ASSERT_TRUE(game.PlayAll(NewGame, failure)) << failure;
    // The way back saved the progress in the player's own data folder.
    std::string saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.DataFolder()))
        if (entry.path().filename() == "Save.trr")
            saved = TestSupport::ReadWholeFile(entry.path());
    EXPECT_NE(saved.find("\"Level1\""), std::string::npos) << saved;
}

TEST(PlayThrough, TheGameIsPlayedStepByStep)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough");
    std::string failure;
    ASSERT_TRUE(game.PlayAll(Play, failure)) << failure;
    // The menu's music and the level's are heard: the stand-in writes silence as readily as sound.
    const std::vector<float> heard = game.Heard(0);
    ASSERT_GT(heard.size(), 48000u);
    EXPECT_GT(TestSupport::RmsDb(heard), -30.0);
}

// Started in a folder that holds the game's data only as "Default.bin", packed as the game ships
// it (an Info-ZIP archive under the game's password), beside the sound banks: the splash page and
// the main menu show their pictures, served from the archive.
TEST(PlayThrough, FromAPackedDefaultBinTheSplashAndTheMainMenuShow)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    if (std::system("command -v zip >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "zip is missing (scripts/setup --dev)";
    namespace fs = std::filesystem;
    TestSupport::TempDir root;
    const fs::path source = fs::path(LF_SOURCE_DIR) / "Resources";
    fs::create_directories(root / "Resources");
    fs::copy_file(source / "Extensions.ext", root / "Resources/Extensions.ext");
    fs::copy(source / "Audio", root / "Resources/Audio", fs::copy_options::recursive);
    const std::string pack = "cd '" + (source / "Default").string() + "' && zip -q -r -D -P marlowquince '"
        + (root / "Default.bin").string() + "' . >/dev/null";
    ASSERT_EQ(std::system(pack.c_str()), 0);
    ASSERT_FALSE(fs::exists(root / "Resources/Default"));

    PlayThrough::Game game(fs::path(LF_BINARY_DIR) / "playthrough-packed", root.Path());
    std::string failure;
    ASSERT_TRUE(game.PlayAll(PackedStart, failure)) << failure;
}

// A program starved to a frame a second or so, stopped and let go on in turn, lives through a small
// part of the wall clock's time, as under a sanitizer on a loaded machine: Level1, run through in
// three or four seconds of its own time, takes many times that of the wall clock. The step's time
// and the tapped jump key's holds are counted on its own clock, so it reaches the exit within the
// step's 10 s there as on a free machine, and its jumps rise as high.
TEST(PlayThrough, AStarvedProgramReachesLevel1sExitWithinTheStepsTimeOnItsOwnClock)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-starved");
    std::string failure;
    ASSERT_TRUE(game.PlayAll(IntoLevel1In2D, failure)) << failure;
    const double before = game.RunSeconds();
    const auto began = std::chrono::steady_clock::now();
    {
        PlayThrough::Throttle throttle(game.Pid(), std::chrono::milliseconds(25), std::chrono::milliseconds(700));
        ASSERT_TRUE(game.Play({"Running right and jumping reaches the exit while starved", "", "d", "",
                                  "Sound Play_goal", 10, {}, "space", "a"},
            failure))
            << failure;
    }
    // The starving held: each stop of 700 ms counts at most a tenth of a second of the game's.
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
    EXPECT_LT(game.RunSeconds() - before, wall.count() / 2) << "over " << wall.count() << " s";
    EXPECT_TRUE(game.Play(
        {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30}, failure))
        << failure;
}

// A step's line that never comes fails it once the step's time has run on the game's clock; a
// program that stops working fails it as soon as it has shown no frame and used no processor time
// for the stall limit, however long the step's time, and a program let go on again plays on; one
// that has ended fails it at once, with how it ended.
TEST(PlayThrough, AStepFailsWhenItsLineNeverComesAndAsSoonAsTheProgramStops)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-stall");
    game.StallAfter(std::chrono::seconds(3));
    std::string failure;
    ASSERT_TRUE(game.Play({"splash", "", "", "", "Page MainMenu SplashLoaded", 90}, failure)) << failure;

    EXPECT_FALSE(game.Play({"A level that is not there", "", "", "", "Level Nowhere", 2}, failure));
    EXPECT_NE(failure.find("no \"Level Nowhere\" within 2 s"), std::string::npos) << failure;

    ASSERT_EQ(kill(game.Pid(), SIGSTOP), 0);
    const bool stopped = game.Play(
        {"Enter on a stopped program", "Return", "", "", "Page MainMenu MainMenuLoaded", 600, MenuButton}, failure);
    kill(game.Pid(), SIGCONT);
    EXPECT_FALSE(stopped);
    EXPECT_NE(failure.find("the program stalled: no frame and no processor time"), std::string::npos) << failure;

    ASSERT_TRUE(game.Play(
        {"The Enter sent meanwhile shows the main menu", "", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
        failure))
        << failure;
    ASSERT_TRUE(game.Play(
        {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30}, failure))
        << failure;

    // A button looked for in an ended program's window is given up at once, saying how it ended.
    EXPECT_FALSE(game.Play({"A button after the end", "", "", "click side button 1", "Level Level1", 60}, failure));
    EXPECT_NE(failure.find("the window shows no such button to click; it ended with code 0"), std::string::npos)
        << failure;
}
