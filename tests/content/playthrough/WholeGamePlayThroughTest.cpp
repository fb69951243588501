// The whole game played as a player plays it, on the built program, in one run: a new game from the
// main menu, the hub, each level entered through its screen in the hub and played to its exit,
// back to the hub each time, the Finale, then the ending's scenes one after the other back to the
// main menu, the negative hub's credit title seen in the HUD and the fake end left by walking into
// the doorway its scene opens; then the program started again on the same data, where Continue
// resumes the saved game with the player standing on the hub's floor and the avatar at its own
// size, Level4 entered from the hub once more shows its gate shut for its switch to open, and the
// main menu's level list starts each level, Level4's gate again shut. No trigger runs twice in one
// frame. Each row waits for its trace line within its time on the game's own clock; each row's
// picture is kept under build/playthrough-whole-game/, the trace beside them.
#include "LevelRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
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

// The HUD's text, the first hub's credit title among it.
const std::vector<int> HudText{244, 231, 197};

// The doorway of light that opens in the fake end's desktop: the green of the levels' goals, as the
// scene shades it.
const std::vector<int> DoorwayGreen{33, 134, 45};

// The avatar's size on the wall as it is made (ProjectedPlayer.trr).
constexpr double AvatarWidth = 0.06;
constexpr double AvatarHeight = 0.09;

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

// Whether the picture shows the first hub's credit title: letters of the HUD's text, sharp against
// what lies beside them, in the band across the top middle where the title stands, below the
// level's tagline and above the view's middle, where no hint stands (hints stand at the bottom)
// and a glow of the scene's own light in the HUD's colour has no such edges.
bool ShowsCreditTitle(const Picture& shot)
{
    const auto differs = [](const std::vector<int>& a, const std::vector<int>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90;
    };
    int count = 0;
    for (int y = shot.height * 10 / 100; y < shot.height * 17 / 100; ++y)
        for (int x = shot.width * 25 / 100; x < shot.width * 75 / 100; ++x) {
            const std::vector<int> pixel = shot.At(x, y);
            if (!PlayThrough::Near(pixel, HudText))
                continue;
            for (int dx : {-3, -2, -1, 1, 2, 3})
                if (differs(pixel, shot.At(x + dx, y))) {
                    ++count;
                    break;
                }
        }
    // "Lanternfold" in 40-pixel letters holds far more such pixels.
    return count > 150;
}

// Whether the HUD's picture shows the credit title within eight seconds of the game's run.
bool CreditTitleShows(PlayThrough::Game& game, std::string& failure)
{
    const Step look{"The credit title shows", "", "", "", "", 5};
    const double until = game.RunSeconds() + 8.0;
    while (game.RunSeconds() < until) {
        if (!game.Play(look, failure))
            return false;
        if (ShowsCreditTitle(PlayThrough::LoadShot(game.ShotOf(look))))
            return true;
    }
    failure = "the negative hub's credit title never showed in the HUD";
    return false;
}

// Lines from first on that name a trigger's run: no two alike within one frame, the frames parted
// by the "Clock" lines after each; the first pair found as text, empty when there is none.
std::string TriggerRunTwiceInAFrame(const std::vector<std::string>& lines)
{
    std::set<std::string> frame;
    for (const std::string& line : lines) {
        if (line.rfind("Clock ", 0) == 0)
            frame.clear();
        else if (line.rfind("Trigger ", 0) == 0 && !frame.insert(line).second)
            return line;
    }
    return "";
}

// Whether the player stands for seconds of the game's run: every "At Player" line of that time at
// the height of the first, within a hundredth, on the floor (the player's sphere on it).
bool PlayerStands(PlayThrough::Game& game, double seconds, std::string& failure)
{
    const std::size_t from = game.Lines().size();
    if (!game.HoldFor("", seconds, failure))
        return false;
    std::vector<double> heights;
    for (std::size_t i = from; i < game.Lines().size(); ++i) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        if (std::sscanf(game.Lines()[i].c_str(), "At Player %lf %lf %lf", &x, &y, &z) == 3)
            heights.push_back(z);
    }
    if (heights.size() < 10) {
        failure = "the trace placed the player " + std::to_string(heights.size()) + " times";
        return false;
    }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    if (*high - *low > 0.01 || std::fabs(heights.front() - 1.5) > 0.1) {
        failure = "the player's height went from " + std::to_string(*low) + " to " + std::to_string(*high);
        return false;
    }
    return true;
}

// The avatar's newest size on the trace, false before the first.
bool AvatarSize(const PlayThrough::Game& game, double& width, double& height)
{
    const std::vector<std::string>& lines = game.Lines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (std::sscanf(line->c_str(), "Size ProjectedPlayer %lf %lf", &width, &height) == 2)
            return true;
    return false;
}

// The save the game wrote under its data folder, empty when there is none.
std::string SavedText(const std::filesystem::path& data)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
        if (entry.path().filename() == "Save.trr")
            return TestSupport::ReadWholeFile(entry.path());
    return "";
}

// The save's top level, "levelName" of the last entry the game wrote under its data folder.
std::string SavedLevel(const std::filesystem::path& data)
{
    const std::string text = SavedText(data);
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

// The levels a save's text lists as completed (its completedLevels), in order; the stack of level
// entries, which names the levels the player went into, is not read.
std::vector<std::string> SavedCompleted(const std::string& save)
{
    std::vector<std::string> levels;
    const std::size_t key = save.find("completedLevels = [");
    if (key == std::string::npos)
        return levels;
    const std::size_t end = save.find(']', key);
    for (std::size_t open = save.find('"', key); open < end; open = save.find('"', open)) {
        const std::size_t close = save.find('"', open + 1);
        if (close >= end)
            break;
        levels.push_back(save.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return levels;
}

// Level4's gate as the view from the level's start shows it: a white pillar across the gap beside
// the first ledge, about x -0.22 of the view from y -0.45 up to 0 while it is shut. Raised, it
// leaves the wall's brick there. How many of the points sampled there show the gate's white.
constexpr int GateSamples = 10;
int GateWhite(const Picture& shot)
{
    int white = 0;
    for (int i = 0; i < GateSamples; ++i) {
        const std::vector<int> pixel = shot.AtDevice(-0.22f, -0.45f + 0.05f * static_cast<float>(i));
        if (pixel.size() == 3 && *std::min_element(pixel.begin(), pixel.end()) > 150
            && *std::max_element(pixel.begin(), pixel.end()) - *std::min_element(pixel.begin(), pixel.end()) < 40)
            ++white;
    }
    return white;
}

// Whether the view shows Level4's gate shut (or raised) within five seconds of the game's run. A
// gate to be seen shut is looked at once the level has run longer than a gate takes to rise: one
// that opened as the level began stands raised by then.
bool GateShows(PlayThrough::Game& game, bool shut, std::string& failure)
{
    const Step look{shut ? "Level4's gate stands shut" : "Level4's gate is raised", "", "", "", "", 5};
    if (shut && !game.HoldFor("", 1.5, failure))
        return false;
    const double until = game.RunSeconds() + 5.0;
    while (game.RunSeconds() < until) {
        if (!game.Play(look, failure))
            return false;
        const int white = GateWhite(PlayThrough::LoadShot(game.ShotOf(look)));
        if (shut ? white == GateSamples : white == 0)
            return true;
    }
    failure = shut ? "Level4's gate does not stand shut as the level begins" : "the switch did not raise Level4's gate";
    return false;
}

// Level4 from its start: the gate stands shut; projected, the avatar runs into the switch, which
// brings the player back into 3D and raises the gate.
bool TheSwitchRaisesTheGate(PlayThrough::Game& game, std::string& failure)
{
    return GateShows(game, true, failure)
        && game.PlayAll(
            {
                {"A click projects the avatar in Level4", "", "", "click 1", "Mode 2D", 30},
                {"Running right into the switch opens the gate", "", "d", "", "Mode 3D", 30},
            },
            failure)
        && GateShows(game, false, failure);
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

// A click projects the avatar, which runs right to the exit in 2D with a jump at each of the
// level's steps and edges (the x of the view the avatar has come to).
bool ProjectAndRun(PlayThrough::Game& game, const std::vector<PlayThrough::Jump>& jumps, std::string& failure)
{
    return game.Play({"A click projects the avatar", "", "", "click 1", "Mode 2D", 30}, failure)
        && PlayThrough::RunToTheExit(game, jumps, failure);
}

// Level2: over the tall step, across the two gaps in low jumps (a held one carries past the middle
// ledge), the second under the low ceiling.
bool PlayLevelTwo(PlayThrough::Game& game, std::string& failure)
{
    return ProjectAndRun(game, {{-0.53, 0.4}, {-0.12, 0.15}, {0.33, 0.15}}, failure);
}

// Level3: over the spikes, and across the pit in a low jump under the fan.
bool PlayLevelThree(PlayThrough::Game& game, std::string& failure)
{
    return ProjectAndRun(game, {{-0.6, 0.35}, {0.0, 0.15}}, failure);
}

// Level4: projected from its start the avatar runs into the switch, which raises the shut gate and
// brings the player back into 3D; projected again it jumps the gap where the gate stood and stops
// on the middle ledge. The player walks to the green mark, from where the beam before the wall
// bridges the gap beyond the ledge, and projects the avatar again, which runs on to the exit.
bool PlayLevelFour(PlayThrough::Game& game, std::string& failure)
{
    if (!TheSwitchRaisesTheGate(game, failure))
        return false;
    if (!game.Play({"A click projects the avatar before the open gate", "", "", "click 1", "Mode 2D", 30}, failure))
        return false;
    PlayThrough::AvatarRun run(game);
    if (!run.Jumps({{-0.45, 0.3}}, failure) || !run.StopAt(0.0, failure)) {
        failure = "jumping where the gate stood: " + failure;
        return false;
    }
    if (!game.Play({"A click brings the player back", "", "", "click 1", "Mode 3D", 30}, failure))
        return false;
    if (!PlayThrough::WalkTo(game, 8.0, -2.0, 0.45, failure)) {
        failure = "walking to the green mark: " + failure;
        return false;
    }
    if (!game.Play({"A click from the mark projects the avatar", "", "", "click 1", "Mode 2D", 30}, failure))
        return false;
    return PlayThrough::RunToTheExit(game, {}, failure);
}

// The Finale begins in 2D: the avatar runs into the turn panel, which rides the player on to the
// rail's next point and back into 2D; from there it jumps onto the bridge and runs over it, its
// step riding the rail on, to the goal, which rides the player out of the level.
bool PlayFinale(PlayThrough::Game& game, std::string& failure)
{
    if (!game.PlayAll(
            {
                {"The Finale begins in 2D", "", "", "", "Mode 2D", 30},
                {"Running right into the turn panel rides the rail", "", "d", "", "Sound FirstRotation", 30},
                {"The ride ends in 2D", "", "", "", "Mode 2D", 30},
            },
            failure))
        return false;
    return PlayThrough::RunToTheExit(game, {{-0.4, 0.4}}, failure);
}

// The levels after Level1, each entered from the next screen to the right in the hub, and how
// each is played to its exit.
struct LevelPlay {
    const char* level;
    bool (*play)(PlayThrough::Game&, std::string&);
};

const LevelPlay LevelPlays[] = {
    {"Level2", PlayLevelTwo},
    {"Level3", PlayLevelThree},
    {"Level4", PlayLevelFour},
    {"Finale", PlayFinale},
};

// The ending's scenes after the Finale: the menu board that waits for a key, the negative hub, the
// endless hub left by its pause page's Quit, the ending with its credit titles, the fake end of the
// game and the final goal that brings the main menu back.
const std::vector<Step> EndingSteps = {
    {"The menu board waits for a key", "", "", "", "Level MainMenuEnd", 60},
    {"A key selects it", "Return", "", "", "Sound Play_selection", 30},
    {"The negative hub follows", "", "", "", "Level HubNeg", 30},
    {"Its desktop plays at the first glance", "", "", "", "Sound Play_Unlock_Mechanism", 30},
    {"Walking on opens the door and reaches the goal", "", "w", "", "Sound Play_goal", 60},
    {"The endless hub follows", "", "", "", "Level HubInfinity", 30},
    {"Escape pauses it", "Escape", "", "", "Paused yes", 30},
    {"Its pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton},
    {"Its Quit leads into the ending", "", "", PlayThrough::ClickLowestButton, "Level Ending1", 60},
    {"Looked at, its desktop plays", "", "", "", "Sound Play_Unlock_Mechanism", 30},
    {"Walking, the ending's cue is 2D", "", "w", "", "Sound To2D", 30},
    {"Walking on reaches the fake end of the game", "", "w", "", "Level FakeGameEndLevel", 60},
    // Standing still, as a stranger does when the game seems to have ended, whatever the desktop shows.
    {"A doorway of light opens in the desktop", "", "", "", "", 30, DoorwayGreen},
    {"Walking into the doorway reaches the final goal and the main menu", "", "w", "", "Level MainMenuLevel", 60},
    {"The splash page comes back", "", "", "", "Page MainMenu SplashLoaded", 60},
    {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
};

// What each scene of the ending shows on the trace, between its level's line and the next scene's:
// the lines that begin with each of wanted.
struct SceneLines {
    const char* from;
    const char* to;
    std::vector<std::string> wanted;
};

const SceneLines EndingScenes[] = {
    {"Level Finale", "Level MainMenuEnd",
        {"Page HUDBrowser GetBrowserLevelData", "Mode 2D", "Sound FirstRotation", "Sound Play_goal"}},
    {"Level MainMenuEnd", "Level HubNeg", {"Page HUDBrowser GetBrowserLevelData", "Sound Play_selection"}},
    // The negative hub sounds its goal's distance.
    {"Level HubNeg", "Level HubInfinity",
        {"Page HUDBrowser GetBrowserLevelData", "AudioParam distanceToGoal ", "Sound Play_goal"}},
    // The pause page's Quit is the fake one.
    {"Level HubInfinity", "Level Ending1",
        {"Page HUDBrowser GetBrowserLevelData", "Page PauseMenu InitPauseMenu", "Page Engine FakeQuitGame"}},
    // The ending cuts its titles from their page.
    {"Level Ending1", "Level FakeGameEndLevel",
        {"Page HUDBrowser GetBrowserLevelData", "Page CreditsTitles LevelTitleRect"}},
    // The fake end of the game leads to the main menu's pages.
    // The ending completes the Finale, the level whose screen led into it.
    {"Level FakeGameEndLevel", "(the end)",
        {"Page HUDBrowser GetBrowserLevelData", "Completed Finale", "Level MainMenuLevel", "Page MainMenu SplashLoaded",
            "Page MainMenu MainMenuLoaded"}},
};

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
        for (std::size_t i = 0; i < std::size(LevelPlays); ++i) {
            const std::string level = LevelPlays[i].level;
            const std::string screen = "Screen" + std::to_string(i + 2);
            ASSERT_TRUE(game.PlayAll(
                {
                    {texts.Text("The avatar walks right onto " + screen), "", "d", "", texts.Text("Surface " + screen),
                        60},
                    {texts.Text("Holding E enters " + level), "", "e", "", texts.Text("Level " + level), 60},
                },
                failure))
                << failure;
            ASSERT_TRUE(LevelPlays[i].play(game, failure)) << level << ": " << failure;
            // The Finale's goal leads on into the ending.
            if (level == "Finale")
                break;
            ASSERT_TRUE(game.PlayAll(
                {
                    {texts.Text(level + "'s exit completes it"), "", "", "", texts.Text("Completed " + level), 30},
                    {texts.Text("The hub begins again after " + level), "", "", "", "Level Hub0", 60},
                    {texts.Text("The return ends in 2D before " + screen), "", "", "", "Mode 2D", 60},
                },
                failure))
                << failure;
        }
        ExpectEveryLevelBegunPlayedAndCompleted(game.Lines(), {"Level1", "Level2", "Level3", "Level4"});
        const auto hubNeg = std::find_if(EndingSteps.begin(), EndingSteps.end(),
            [](const Step& step) { return step.awaited == std::string("Level HubNeg"); });
        ASSERT_TRUE(game.PlayAll(std::vector<Step>(EndingSteps.begin(), hubNeg + 1), failure)) << failure;
        EXPECT_TRUE(CreditTitleShows(game, failure)) << failure;
        ASSERT_TRUE(game.PlayAll(std::vector<Step>(hubNeg + 1, EndingSteps.end()), failure)) << failure;
        for (const SceneLines& scene : EndingScenes) {
            const std::vector<std::string> lines = Scene(game.Lines(), scene.from, scene.to);
            EXPECT_FALSE(lines.empty()) << scene.from << " was not begun";
            for (const std::string& wanted : scene.wanted)
                EXPECT_TRUE(Has(lines, wanted)) << scene.from << " shows no " << wanted;
        }
        // The final goal saved the way back into the first hub, before its first portal, and the
        // Finale as completed rather than the scene the goal stands in.
        EXPECT_EQ(SavedLevel(data.Path()), "Hub0");
        const std::string save = SavedText(data.Path());
        EXPECT_NE(save.find("portalName = \"Portal1\""), std::string::npos) << save;
        const std::vector<std::string> completed = SavedCompleted(save);
        EXPECT_NE(std::find(completed.begin(), completed.end(), "Finale"), completed.end()) << save;
        EXPECT_EQ(save.find("FakeGameEndLevel"), std::string::npos) << save;
        EXPECT_EQ(TriggerRunTwiceInAFrame(game.Lines()), "") << "a trigger ran twice in one frame";
        // The endless hub's fake quit left the window's first close to be swallowed: the menu's Quit
        // ends the game.
        ASSERT_TRUE(game.Play(
            {"Quit ends the game", "", "", PlayThrough::ClickLowestButton, PlayThrough::ProgramExit, 30}, failure))
            << failure;
    }

    // The second run: Continue begins the level the save holds on top of its stack, Level4 is
    // entered from the hub once more, and the level list starts each level, the pause page's Main
    // menu leading back to the list each time.
    const std::string saved = SavedLevel(data.Path());
    ASSERT_FALSE(saved.empty()) << "no level was saved";
    // The menu highlights Continue once a save is read: Enter continues, Down Down Enter opens the
    // level list.
    const std::vector<Step> resume = {
        {"splash", "", "", "", "Page MainMenu SplashLoaded", 90},
        {"Enter shows the main menu with Continue", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton},
        {"Continue resumes the saved game", "Return", "", "", texts.Text("Level " + saved), 60},
        // The save's way back is played: the player and the avatar are made there, and the sound
        // and the picture come back from the fade.
        {"The hub's first frames", "", "", "", "At Player ", 30},
    };
    const std::vector<Step> toLevelFour = {
        {"A click projects the avatar before Screen1", "", "", "click 1", "Mode 2D", 30},
        {"The avatar walks right onto Screen4", "", "d", "", "Surface Screen4", 60},
        {"Holding E enters Level4 once more", "", "e", "", "Level Level4", 60},
    };
    std::vector<Step> again;
    const char* const listed[] = {"Level1", "Level2", "Level3", "Level4"};
    for (int i = 0; i < 4; ++i) {
        const std::string level = listed[i];
        Append(again,
            {
                {texts.Text("Escape pauses " + std::string(i == 0 ? "Level4" : listed[i - 1])), "Escape", "", "",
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
    PlayThrough::Game second(shots / "continue", LF_SOURCE_DIR, data.Path());
    struct KeptAgain {
        const PlayThrough::Game& game;
        std::filesystem::path file;
        ~KeptAgain() { KeepTrace(game, file); }
    } keptAgain{second, shots / "continue" / "trace.txt"};
    ASSERT_TRUE(second.PlayAll(resume, failure)) << failure;
    // Continued after the ending, the player stands on the hub's floor, the avatar at its own size.
    EXPECT_TRUE(second.HoldFor("", 1.0, failure) && PlayerStands(second, 5.0, failure)) << failure;
    double width = 0.0;
    double height = 0.0;
    EXPECT_TRUE(AvatarSize(second, width, height)) << "the trace gave no avatar's size";
    EXPECT_NEAR(width, AvatarWidth, 1e-4);
    EXPECT_NEAR(height, AvatarHeight, 1e-4);
    // Level4 is played again as it was the first time: its gate shut, for its switch to raise.
    // Before Portal1's screen, where the final goal left the player, Screen4 is out of sight: the
    // player steps right, as far from the wall as the avatar was put on Portal1's screen from (a
    // step back would show its feet in the walkway), to where that screen and Screen4 are both in
    // view.
    ASSERT_TRUE(PlayThrough::WalkTo(second, -5.5, -2.0, 0.45, failure)) << "walking from Screen1: " << failure;
    ASSERT_TRUE(second.PlayAll(toLevelFour, failure)) << failure;
    ASSERT_TRUE(TheSwitchRaisesTheGate(second, failure)) << "Level4 from the hub: " << failure;
    ASSERT_TRUE(second.PlayAll(again, failure)) << failure;
    // Begun from the list, in a program that read the save, the same.
    ASSERT_TRUE(TheSwitchRaisesTheGate(second, failure)) << "Level4 from the list: " << failure;
    ASSERT_TRUE(second.Play(
        {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30}, failure))
        << failure;
    EXPECT_EQ(TriggerRunTwiceInAFrame(second.Lines()), "") << "a trigger ran twice in one frame";
}

// The completed list is read apart from the stack: a save whose stack holds the Finale, as it does
// from the Finale's portal on, has not completed it unless its completed list says so.
TEST(WholeGamePlayThrough, TheSavesCompletedLevelsAreReadFromItsCompletedListAlone)
{
    const std::string save = R"(resource = {
  completedLevels = [
    "Level1",
    "Level4",
  ],
  completedTutorial = true,
  prevLevelData = [
    {
      portalName = "Portal5",
      levelName = "Finale",
    },
  ],
  openedDoors = [
    "FinaleDoor",
  ],
}
)";
    EXPECT_EQ(SavedCompleted(save), (std::vector<std::string>{"Level1", "Level4"}));
    EXPECT_EQ(SavedCompleted("resource = { completedLevels = [ ], }"), std::vector<std::string>{});
}
