// The built game paused and resumed as a player does it: Escape in the hub shows the pause page,
// Resume gives the game back, the options change the volume and the mouse speed, the way back to
// the main menu and its Quit end the run; a second run starts with the saved settings and ends by
// the pause page's Quit. (The first level's pause page and its keys: SavedGamePlayThroughTest.)
#include "PlayThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <deque>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

namespace {

using PlayThrough::Step;

using PlayThrough::Bands;
using PlayThrough::MenuButton;
using PlayThrough::Near;

// The browser's own slider colour, rgb(0, 117, 255).
const std::vector<int> SliderBlue{0, 117, 255};

// A slider of the options view: its row and the columns its blue part spans.
struct Slider {
    int y;
    int left;
    int right;
};

// From the top. A slider is a few rows of blue, its knob over its track: the widest row is the
// track's filled part with the knob at its end.
std::vector<Slider> Sliders(const Picture& picture)
{
    std::vector<Slider> sliders;
    int lastBlueRow = -100;
    for (int y = 0; y < picture.height; ++y) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < picture.width; ++x)
            if (Near(picture.At(x, y), SliderBlue)) {
                left = left < 0 ? x : left;
                right = x;
            }
        if (left < 0)
            continue;
        if (y - lastBlueRow > 2)
            sliders.push_back({y, left, right});
        else if (right - left > sliders.back().right - sliders.back().left)
            sliders.back() = {y, left, right};
        lastBlueRow = y;
    }
    return sliders;
}

struct SavedSettings {
    double volume = -1.0;
    double mouseSensitivity = -1.0;
};

// The player's settings file the game wrote under its data folder.
std::optional<SavedSettings> ReadSettings(const std::filesystem::path& data)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.path().filename() != "Settings.trr")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        SavedSettings saved;
        std::smatch match;
        if (std::regex_search(all, match, std::regex(R"(volume\s*=\s*([-0-9.e+]+))")))
            saved.volume = std::atof(match[1].str().c_str());
        if (std::regex_search(all, match, std::regex(R"(mouseSensitivity\s*=\s*([-0-9.e+]+))")))
            saved.mouseSensitivity = std::atof(match[1].str().c_str());
        return saved;
    }
    return std::nullopt;
}

// Steps made from what the last picture shows; each keeps its own texts.
class Clicks {
public:
    explicit Clicks(PlayThrough::Game& game) : m_game(game) {}

    Step At(const char* name, int x, int y, const char* awaited, int seconds, std::vector<int> shown = {})
    {
        const std::string& mouse = m_texts.emplace_back("mousemove --sync --window " + std::to_string(m_game.Window())
            + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        return {name, "", "", mouse.c_str(), awaited, seconds, std::move(shown)};
    }

private:
    PlayThrough::Game& m_game;
    std::deque<std::string> m_texts;
};

// Opens the options view by its button and gives its two sliders (volume, then mouse speed) once the
// game's settings have filled it in. The view shows its sliders half way until the page has the
// values the engine sends in answer to its request, at once; the page applies and paints them at its
// own pace, so the view is taken a second after the request. A paused game's clock stands still, so
// the wall clock bounds the wait. Empty, with the reason in failure, when not.
std::vector<Slider> OpenOptions(
    PlayThrough::Game& game, Clicks& clicks, std::pair<int, int> button, const char* awaited, std::string& failure)
{
    if (!game.Play(clicks.At("Options opens", button.first, button.second, awaited, 30, SliderBlue), failure))
        return {};
    const auto asked = std::chrono::steady_clock::now();
    // The page fills in the settings a few of the game's frames after it asks: a second of the wall
    // clock alone was once too few of them on a loaded machine, and the sliders were read where the
    // unfilled view had them, a row away from where they then stood.
    const double filled = game.RunSeconds() + 1.0;
    const Step look{"The settings fill the view", "", "", "", "", 5, SliderBlue};
    do {
        if (!game.Play(look, failure))
            return {};
        std::vector<Slider> sliders = Sliders(PlayThrough::LoadShot(game.ShotOf(look)));
        if (sliders.size() >= 2 && std::chrono::steady_clock::now() - asked >= std::chrono::seconds(1)
            && game.RunSeconds() >= filled)
            return sliders;
    } while (std::chrono::steady_clock::now() - asked < std::chrono::seconds(60));
    failure = "the options view showed no two sliders within a minute";
    return {};
}

#define PLAY(game, step)                                                                                               \
    do {                                                                                                               \
        const Step played = (step);                                                                                    \
        std::string failure;                                                                                           \
        ASSERT_TRUE((game).Play(played, failure)) << played.name << ": " << failure;                                   \
    } while (false)

// Plays step until the window shows at least least menu buttons, their middles then in buttons.
#define SHOWN_BUTTONS(buttons, game, step, least)                                                                      \
    std::vector<std::pair<int, int>> buttons;                                                                          \
    do {                                                                                                               \
        const Step played = (step);                                                                                    \
        std::string failure;                                                                                           \
        ASSERT_TRUE((game).PlayUntilButtons(played, (least), buttons, failure)) << played.name << ": " << failure;     \
    } while (false)

}

TEST(PausePlayThrough, EscapePausesResumeGoesOnAndTheOptionsChangedThereOutliveARestart)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    const std::filesystem::path shots = std::filesystem::path(LF_BINARY_DIR) / "playthrough-pause";
    TestSupport::TempDir data;
    SavedSettings saved;
    int volumeLeft = 0;
    int volumeWidth = 0;
    {
        PlayThrough::Game game(shots / "first", LF_SOURCE_DIR, data.Path());
        Clicks clicks(game);
        PLAY(game, (Step{"splash", "", "", "", "Page MainMenu SplashLoaded", 90}));
        const Step firstMenu{
            "Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton};
        // On a fresh data folder Continue is disabled, drawn faded: New game, Levels, Options, Shared
        // levels, Newest version and Quit show.
        SHOWN_BUTTONS(freshMenu, game, firstMenu, 6);
        EXPECT_EQ(freshMenu.size(), 6u) << "Continue is shown enabled without a save";
        PLAY(game, (Step{"New game begins the hub", "Return", "", "", "Level Hub0", 60}));
        PLAY(game, (Step{"Escape stops the game's clock", "Escape", "", "", "Paused yes", 30}));
        const Step paused{"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton};
        // Resume, restart, options, controls, credits, main menu, quit (the way back to the hub is
        // hidden in the hub).
        SHOWN_BUTTONS(pauseButtons, game, paused, 7);
        PLAY(game, clicks.At("Resume", pauseButtons[0].first, pauseButtons[0].second, "Page PauseMenu ResumeGame", 30));
        PLAY(game, (Step{"The game's clock goes on", "", "", "", "Paused no", 30}));
        // The game has its input back: the player looks round and a click projects the avatar.
        PLAY(game, (Step{"Looking around", "", "", "mousemove_relative -- 60 0", "", 10}));
        PLAY(game, (Step{"A click projects the avatar", "", "", "click 1", "Mode 2D", 30}));
        PLAY(game, (Step{"Escape pauses in 2D too", "Escape", "", "", "Paused yes", 30}));
        const Step pausedAgain{
            "The pause page shows again", "", "", "", "Page PauseMenu InitPauseMenu", 30, MenuButton};
        SHOWN_BUTTONS(againButtons, game, pausedAgain, 7);
        const auto options = againButtons[2];
        const auto toMenu = againButtons[againButtons.size() - 2];
        std::string failure;
        const std::vector<Slider> sliders =
            OpenOptions(game, clicks, options, "Page PauseMenu InitOptionsMenu", failure);
        ASSERT_GE(sliders.size(), 2u) << failure;
        // The volume starts full: its blue part is the whole track.
        const Slider volume = sliders[0];
        volumeLeft = volume.left;
        volumeWidth = volume.right - volume.left;
        ASSERT_GT(volumeWidth, 100);
        const int x40 = volume.left + volumeWidth * 2 / 5;
        PLAY(game, clicks.At("The volume goes to 40", x40, volume.y, "Page PauseMenu SetVolume", 30));
        PLAY(game, clicks.At("The mouse speed goes to about 4", x40, sliders[1].y, "", 5));
        const Step done{
            "Done saves the settings", "", "", PlayThrough::ClickLowestButton, "Page PauseMenu SaveOptions", 30};
        PLAY(game, done);
        const std::optional<SavedSettings> file = ReadSettings(data.Path());
        ASSERT_TRUE(file) << "no Settings.trr was written";
        saved = *file;
        PLAY(game, clicks.At("Main menu leaves the level", toMenu.first, toMenu.second, "Level MainMenuLevel", 30));
        PLAY(game, (Step{"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 30}));
        PLAY(game,
            (Step{
                "Enter shows the main menu again", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton}));
        PLAY(game, (Step{"Quit ends the game", "", "", PlayThrough::ClickLowestButton, PlayThrough::ProgramExit, 30}));
    }
    // About 40 of 0 to 100 and about 4 of 0.1 to 10, wherever the clicks fell within a pixel or two.
    EXPECT_NEAR(saved.volume, 40.0, 3.0);
    EXPECT_NEAR(saved.mouseSensitivity, 4.06, 0.4);

    // A second run shows the saved volume in its options: the slider's blue part ends near 40%.
    PlayThrough::Game again(shots / "second", LF_SOURCE_DIR, data.Path());
    Clicks clicks(again);
    PLAY(again, (Step{"splash", "", "", "", "Page MainMenu SplashLoaded", 90}));
    const Step menu{"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton};
    // ... new game, levels, options, shared levels, newest version, quit.
    SHOWN_BUTTONS(menuButtons, again, menu, 6);
    const auto options = menuButtons[2];
    std::string failure;
    const std::vector<Slider> sliders = OpenOptions(again, clicks, options, "Page MainMenu InitOptionsMenu", failure);
    ASSERT_GE(sliders.size(), 2u) << failure;
    EXPECT_EQ(sliders[0].left, volumeLeft);
    EXPECT_NEAR(static_cast<double>(sliders[0].right - volumeLeft) / volumeWidth, 0.4, 0.1);
    // Done, then a new game paused and left by the pause page's Quit.
    PLAY(again, (Step{"Done returns to the menu", "", "", PlayThrough::ClickLowestButton, "", 30, MenuButton}));
    const auto newGame = menuButtons[0];
    PLAY(again, clicks.At("New game begins the hub", newGame.first, newGame.second, "Level Hub0", 60));
    // The hub's begin sets the saved volume, in the frame the trace names the level.
    const std::vector<std::string>& lines = again.Lines();
    const auto hub = std::find(lines.begin(), lines.end(), "Level Hub0");
    const std::string volumeLine = "AudioParam VolumeSetting ";
    const auto set = std::find_if(std::make_reverse_iterator(hub), lines.rend(),
        [&](const std::string& line) { return line.rfind(volumeLine, 0) == 0; });
    ASSERT_NE(set, lines.rend()) << "no volume set before the hub began";
    EXPECT_NEAR(std::atof(set->c_str() + volumeLine.size()), saved.volume, 0.01);
    PLAY(again, (Step{"Escape pauses", "Escape", "", "", "Paused yes", 30}));
    PLAY(again, (Step{"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton}));
    PLAY(again, (Step{"Quit ends the game", "", "", PlayThrough::ClickLowestButton, PlayThrough::ProgramExit, 30}));
    const std::optional<SavedSettings> file = ReadSettings(data.Path());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->volume, saved.volume);
    EXPECT_EQ(file->mouseSensitivity, saved.mouseSensitivity);
}
