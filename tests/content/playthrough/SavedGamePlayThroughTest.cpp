// A first game left in its first level is there to continue: the built game is played from a new
// game through the hub's first portal into Level1, whose pause page shows its way back to the hub
// among its entries from its first picture and leads back there by its keys; into Level1 again,
// left for the main menu by the pause page, and the main menu offers Continue, which leads back into
// the hub where the player went on from.
#include "PlayThrough.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#define SAVED_GAME_PLAY(game, step)                                                                                    \
    do {                                                                                                               \
        const PlayThrough::Step played = (step);                                                                       \
        std::string failure;                                                                                           \
        ASSERT_TRUE((game).Play(played, failure)) << played.name << ": " << failure;                                   \
    } while (false)

TEST(SavedGamePlayThrough, TheFirstLevelsPauseKeysLeadToTheHubAndTheLevelLeftForTheMenuIsContinued)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-saved-game");
    std::deque<std::string> clicks;
    auto clickAt = [&](const char* name, std::pair<int, int> at, const char* awaited) {
        const std::string& mouse = clicks.emplace_back("mousemove --sync --window " + std::to_string(game.Window())
            + " " + std::to_string(at.first) + " " + std::to_string(at.second) + " click 1");
        return PlayThrough::Step{name, "", "", mouse.c_str(), awaited, 60};
    };

    SAVED_GAME_PLAY(game, (PlayThrough::Step{"splash", "", "", "", "Page MainMenu SplashLoaded", 90}));
    SAVED_GAME_PLAY(game,
        (PlayThrough::Step{"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30,
            PlayThrough::MenuButton}));
    SAVED_GAME_PLAY(game, (PlayThrough::Step{"New game begins the hub", "Return", "", "", "Level Hub0", 60}));
    SAVED_GAME_PLAY(game, (PlayThrough::Step{"Looking around", "", "", "mousemove_relative -- 60 0", "", 10}));
    SAVED_GAME_PLAY(
        game, (PlayThrough::Step{"A click projects the avatar onto the wall", "", "", "click 1", "Mode 2D", 30}));
    SAVED_GAME_PLAY(
        game, (PlayThrough::Step{"The avatar walks left onto Portal1's screen", "", "a", "", "Surface Screen1", 60}));
    SAVED_GAME_PLAY(game,
        (PlayThrough::Step{
            "The avatar walks on to the post beyond the screen", "", "a", "", "At ProjectedPlayer -17.", 30}));
    SAVED_GAME_PLAY(game, (PlayThrough::Step{"Holding E enters Level1", "", "e", "", "Level Level1", 60}));
    SAVED_GAME_PLAY(game, (PlayThrough::Step{"Escape pauses Level1", "Escape", "", "", "Paused yes", 30}));
    // Resume, restart, back to the hub, options, controls, credits, main menu, quit: the page draws
    // its entries once the engine has said the way back is open, so the first picture that shows
    // them shows all eight, none of them to move when the way back comes in.
    const PlayThrough::Step paused{
        "The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, PlayThrough::MenuButton};
    std::vector<std::pair<int, int>> pauseButtons;
    std::string failure;
    ASSERT_TRUE(game.PlayUntilButtons(paused, 1, pauseButtons, failure)) << paused.name << ": " << failure;
    ASSERT_EQ(pauseButtons.size(), 8u) << "the pause page of the first level showed its entries before the way back";
    SAVED_GAME_PLAY(game,
        (PlayThrough::Step{"Down, Down and Enter go back to the hub", "Down Down Return", "", "", "Level Hub0", 60}));
    // Back in 3D where the player stood, the avatar where it stood on the screen.
    SAVED_GAME_PLAY(
        game, (PlayThrough::Step{"A click projects the avatar before the portal", "", "", "click 1", "Mode 2D", 30}));
    SAVED_GAME_PLAY(game, (PlayThrough::Step{"Holding E enters Level1 again", "", "e", "", "Level Level1", 60}));
    SAVED_GAME_PLAY(game, (PlayThrough::Step{"Escape pauses Level1 again", "Escape", "", "", "Paused yes", 30}));
    const PlayThrough::Step pausedAgain{"The pause page shows all its buttons", "", "", "",
        "Page PauseMenu InitPauseMenu", 60, PlayThrough::MenuButton};
    ASSERT_TRUE(game.PlayUntilButtons(pausedAgain, 8, pauseButtons, failure)) << pausedAgain.name << ": " << failure;
    ASSERT_EQ(pauseButtons.size(), 8u);
    SAVED_GAME_PLAY(game, clickAt("Main menu leaves the level", pauseButtons[6], "Level MainMenuLevel"));
    SAVED_GAME_PLAY(
        game, (PlayThrough::Step{"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 30}));
    // The pointer goes to the window's corner: a button under it is drawn highlighted.
    const PlayThrough::Step menu{"Enter shows the main menu again", "Return", "", "mousemove 1 1",
        "Page MainMenu MainMenuLoaded", 30, PlayThrough::MenuButton};
    // Continue, new game, levels, options, shared levels, newest version, quit: Continue is drawn
    // in the buttons' colour, not faded, though no level is completed yet.
    std::vector<std::pair<int, int>> menuButtons;
    ASSERT_TRUE(game.PlayUntilButtons(menu, 7, menuButtons, failure))
        << "Continue is not offered for the game left in Level1: " << failure;
    ASSERT_EQ(menuButtons.size(), 7u);
    SAVED_GAME_PLAY(game, clickAt("Continue goes on in the hub", menuButtons[0], "Level Hub0"));
    SAVED_GAME_PLAY(game,
        (PlayThrough::Step{
            "Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30}));
}
