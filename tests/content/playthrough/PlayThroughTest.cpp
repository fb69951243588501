// The built game played from its splash page through its menus into Level1 and its 2D mode, from its
// data packed as it ships, as the rows below say: each row is what a player does and what the game
// shows for it, waited for on the play trace within the row's time limit, with the window's picture
// kept under build/playthrough/.
#include "AudioAnalysis.h"
#include "ChildProcesses.h"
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

// The lantern of the splash page, rgb(200, 120, 40).
const std::vector<int> Lantern{200, 120, 40};

const Step Splash{"splash", "", "", "", "Page MainMenu SplashLoaded", 90, Lantern};
const Step MainMenu{"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton};
const Step LevelList{"Levels lists the levels", "Down Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel};
const Step Level1FromTheList{"Level1 begins from the list", "", "", "click side button -5", "Level Level1", 60};
const Step ProjectInLevel1{"A click projects the avatar in Level1", "", "", "click 1", "Mode 2D", 30};
const Step CloseTheWindow{
    "Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30};

const std::vector<Step> Play = {
    Splash,
    MainMenu,
    LevelList,
    // Back is clicked as the fifth button, below the four levels: the list comes in after the view
    // shows, and the lowest button found before it would be a level by the time the click lands.
    {"Back returns to the menu", "", "", "click side button 4", "", 30, MenuButton},
    {"Levels again", "Return", "", "", "Page MainMenu InitLevelSelect", 30, ViewPanel},
    Level1FromTheList,
    ProjectInLevel1,
    CloseTheWindow,
};

// Level1 from the level list, projected into 2D at its start.
const std::vector<Step> IntoLevel1In2D = {Splash, MainMenu, LevelList, Level1FromTheList, ProjectInLevel1};

}

// Started where the build packs the game as it ships ("scripts/play --packed"): its data only as
// "Default.bin" beside the sound banks. The pages, the levels and the 2D mode come out of the
// archive.
TEST(PlayThrough, TheGameIsPlayedStepByStepFromItsPackedData)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    const std::filesystem::path packed = std::filesystem::path(LF_BINARY_DIR) / "packed";
    ASSERT_TRUE(std::filesystem::exists(packed / "Default.bin"));
    ASSERT_FALSE(std::filesystem::exists(packed / "Resources/Default"));
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough", packed);
    std::string failure;
    ASSERT_TRUE(game.PlayAll(Play, failure)) << failure;
    // The menu's music and the level's are heard: the stand-in writes silence as readily as sound.
    const std::vector<float> heard = game.Heard(0);
    ASSERT_GT(heard.size(), 48000u);
    EXPECT_GT(TestSupport::RmsDb(heard), -30.0);
}

// A program starved to a frame or two every 0.4 s, stopped for longer than a frame may count and let
// go on in turn, lives through a small part of the wall clock's time, as under a sanitizer on a
// loaded machine: Level1, run through in three or four seconds of its own time, takes several times
// that of the wall clock. The step's time and the tapped jump key's holds are counted on its own
// clock, so it reaches the exit within the step's 10 s there as on a free machine, and its jumps
// rise as high. The display does not repeat the held keys meanwhile: it would at the wall clock's
// pace, fifteen times the starved program's, and under a sanitizer on two cores the repeats, each
// handed on to the game's pages, came faster than the program's slices took them, until its frames
// stopped.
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
        PlayThrough::Throttle throttle(game.Pid(), std::chrono::milliseconds(25), std::chrono::milliseconds(350));
        ASSERT_TRUE(game.Play({"Running right and jumping reaches the exit while starved", "", "d", "",
                                  "Sound Play_goal", 10, {}, "space", "a"},
            failure))
            << failure;
    }
    // The starving held: each stop of 350 ms counts at most a tenth of a second of the game's.
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - began;
    EXPECT_LT(game.RunSeconds() - before, wall.count() / 2) << "over " << wall.count() << " s";
    EXPECT_TRUE(game.Play(CloseTheWindow, failure)) << failure;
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
    ASSERT_TRUE(game.Play(CloseTheWindow, failure)) << failure;

    // A button looked for in an ended program's window is given up at once, saying how it ended.
    EXPECT_FALSE(game.Play({"A button after the end", "", "", "click side button 1", "Level Level1", 60}, failure));
    EXPECT_NE(failure.find("the window shows no such button to click; it ended with code 0"), std::string::npos)
        << failure;
}

// A play that stops with the game still running, as a failed step leaves it, ends the game and its
// browser and deletes the game's temporary folder with the browser's profile in it: the browser, a
// process group of its own, once wrote on into the folder after it was deleted.
TEST(PlayThrough, APlayLeftWithTheGameRunningLeavesNoBrowserNorFolderBehind)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    std::set<pid_t> browser;
    std::filesystem::path temporary;
    {
        PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-left");
        std::string failure;
        ASSERT_TRUE(game.Play(Splash, failure)) << failure;
        for (pid_t child : TestSupport::ChildrenOf(game.Pid()))
            browser.insert(child);
        temporary = game.TemporaryFolder();
        ASSERT_FALSE(browser.empty());
    }
    const std::vector<std::string> live = TestSupport::LiveInGroups(browser);
    EXPECT_TRUE(live.empty()) << live.size() << " browser process(es) left, the first " << live.front();
    EXPECT_FALSE(std::filesystem::exists(temporary)) << temporary;
}
