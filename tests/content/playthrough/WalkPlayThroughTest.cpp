// A newcomer's walk through the built game, its four levels done (a save that says so): the player
// walks the hub on W alone, then D alone; before the first screen the avatar runs into the deadly
// frame, the HUD says why it died, and it comes back in view; the player enters every portal from
// its screen's left edge, middle and right edge, and each time the avatar lands where it can be
// projected and stands, and projects it from before each screen's middle while it stands on the
// screen's very edge; clicks from beside the last screen, out of the avatar's sight, and reads why
// nothing happens; and opens the credits from the pause page, which roll over an avatar that stays
// alive.
#include "PlayThrough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using PlayThrough::MenuButton;
using PlayThrough::Step;

// Level1 to Level4 done and the tutorial too, the game last left in the hub.
const char* const LevelsDone = R"(resource = {
  completedLevels = [
    "Level1",
    "Level2",
    "Level3",
    "Level4",
  ],
  completedTutorial = true,
  prevLevelData = [
    {
      levelName = "Hub0",
    },
  ],
  openedDoors = [
  ],
}
)";

struct Place {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// How many lines after line from begin with text.
int CountAfter(const std::vector<std::string>& lines, const std::string& text, std::size_t from)
{
    int count = 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        count += lines[i].rfind(text, 0) == 0;
    return count;
}

struct Portal {
    const char* screen;
    const char* level;
    // The screen's middle along the hub's walkway.
    double x;
    // The finale rides a rail and begins in 2D by itself; the others are projected by a click.
    bool clicked;
};

const Portal Portals[] = {
    {"Screen1", "Level1", -16.0, true},
    {"Screen2", "Level2", -8.0, true},
    {"Screen3", "Level3", 0.0, true},
    {"Screen4", "Level4", 8.0, true},
    {"Screen5", "Finale", 16.0, false},
};

// Plays step, or says which and why not.
testing::AssertionResult Played(PlayThrough::Game& game, const Step& step)
{
    std::string failure;
    if (game.Play(step, failure))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << step.name << ": " << failure;
}

testing::AssertionResult Held(PlayThrough::Game& game, const char* key, double seconds)
{
    std::string failure;
    if (game.HoldFor(key, seconds, failure))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "holding '" << key << "': " << failure;
}

// The place of name once half a second of frames has gone by since the last key was let go, from
// the trace's newest line placing it.
std::optional<Place> PlaceNow(PlayThrough::Game& game, const std::string& name)
{
    Place at;
    if (!Held(game, "", 0.5) || !game.PlaceOf(name, at.x, at.y, at.z))
        return std::nullopt;
    return at;
}

// Walks the player along x (D and A) or along y (W and S) until it stands within half a unit of
// target. Held for a span of the game's clock, a walk goes less far on a loaded machine's long
// frames: each span is measured and the rest walked again.
testing::AssertionResult WalkedTo(PlayThrough::Game& game, bool alongX, double target)
{
    for (int tries = 0; tries < 8; ++tries) {
        const std::optional<Place> at = PlaceNow(game, "Player");
        if (!at)
            return testing::AssertionFailure() << "no place of the player";
        const double rest = target - (alongX ? at->x : at->y);
        if (std::fabs(rest) < 0.5)
            return testing::AssertionSuccess();
        const char* key = alongX ? (rest > 0 ? "d" : "a") : (rest > 0 ? "w" : "s");
        if (testing::AssertionResult held = Held(game, key, std::fabs(rest) / 4.0); !held)
            return held;
    }
    return testing::AssertionFailure() << "the player did not come within half a unit of " << target;
}

// What the avatar stands on, from the trace's newest "Surface" line; empty before the first.
std::string SurfaceNow(const PlayThrough::Game& game)
{
    const std::vector<std::string>& lines = game.Lines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->rfind("Surface ", 0) == 0)
            return line->substr(8);
    return {};
}

// Walks the avatar with key (a or d) until it moves onto surface and sees where it stopped: a key
// let go late, as on a loaded machine, carries it on, and it is walked back the other way until it
// stands there.
testing::AssertionResult WalkedOnto(
    PlayThrough::Game& game, const char* name, const char* key, const std::string& surface)
{
    const std::string line = "Surface " + surface;
    const char* walk = key;
    for (int tries = 0; tries < 4; ++tries) {
        if (testing::AssertionResult played = Played(game, {name, "", walk, "", line.c_str(), 30}); !played)
            return played;
        // Once the key's release has reached the game and the avatar stands.
        if (testing::AssertionResult held = Held(game, "", 0.25); !held)
            return held;
        if (SurfaceNow(game) == surface)
            return testing::AssertionSuccess();
        walk = walk == std::string("a") ? "d" : "a";
    }
    return testing::AssertionFailure() << name << ": the avatar stops on " << SurfaceNow(game) << ", not " << surface;
}

// Pauses with Escape and waits for the pause page to show its buttons: eight in a level, with the
// way back to the hub, seven in the hub.
testing::AssertionResult Paused(PlayThrough::Game& game, std::size_t buttons)
{
    if (testing::AssertionResult played = Played(game, {"Escape pauses", "Escape", "", "", "Paused yes", 30}); !played)
        return played;
    std::vector<std::pair<int, int>> shown;
    std::string failure;
    const Step page{"The pause page shows", "", "", "", "Page PauseMenu InitPauseMenu", 60, MenuButton};
    if (!game.PlayUntilButtons(page, buttons, shown, failure))
        return testing::AssertionFailure() << page.name << ": " << failure;
    if (shown.size() != buttons)
        return testing::AssertionFailure() << "the pause page shows " << shown.size() << " buttons, not " << buttons;
    return testing::AssertionSuccess();
}

}

TEST(WalkPlayThrough, ANewcomerWalksEntersEveryPortalFromAcrossItsScreenAndWatchesTheCredits)
{
    if (const std::string why = PlayThrough::WhyNotPlayable(); !why.empty())
        GTEST_SKIP() << why;
    TestSupport::TempDir data;
    TestSupport::WriteWholeFile(data / "Sennacor/Lanternfold/Save.trr", LevelsDone);
    PlayThrough::Game game(std::filesystem::path(LF_BINARY_DIR) / "playthrough-walk", LF_SOURCE_DIR, data.Path());
    ASSERT_TRUE(Played(game, {"splash", "", "", "", "Page MainMenu SplashLoaded", 90}));
    ASSERT_TRUE(
        Played(game, {"Enter shows the main menu", "Return", "", "", "Page MainMenu MainMenuLoaded", 30, MenuButton}));
    ASSERT_TRUE(Played(game, {"Continue goes back to the hub", "", "", "click button 0", "Level Hub0", 60}));
    // From the hub's start the avatar is walked to the post at Screen1's left edge, where it waits.
    ASSERT_TRUE(Played(game, {"A click projects the avatar onto the wall", "", "", "click 1", "Mode 2D", 30}));
    ASSERT_TRUE(Played(game, {"The avatar walks left to the post", "", "a", "", "At ProjectedPlayer -17.", 60}));
    ASSERT_TRUE(Played(game, {"A click goes back to 3D", "", "", "click 1", "Mode 3D", 30}));

    // W alone, then D alone, for 2.5 s of the game's time each.
    std::optional<Place> before = PlaceNow(game, "Player");
    ASSERT_TRUE(before) << "no place of the player in the hub";
    const struct {
        const char* key;
        double dx, dy;
    } walks[] = {{"w", 0, 1}, {"d", 1, 0}};
    for (const auto& walk : walks) {
        ASSERT_TRUE(Held(game, walk.key, 2.5));
        const std::optional<Place> after = PlaceNow(game, "Player");
        ASSERT_TRUE(after) << walk.key;
        const double along = (after->x - before->x) * walk.dx + (after->y - before->y) * walk.dy;
        const double aside = (after->x - before->x) * walk.dy - (after->y - before->y) * walk.dx;
        EXPECT_GE(along, 2.0) << walk.key << " alone walks at a person's pace";
        EXPECT_LT(std::fabs(aside), 0.5) << walk.key;
        before = after;
    }
    // On to 8 units before Screen1, in front of its middle: there a screen fills a third of the view,
    // its edges well inside it, and the avatar crosses it in more than a second, slowly enough to
    // stop it on either edge or in the middle.
    ASSERT_TRUE(WalkedTo(game, true, Portals[0].x));
    ASSERT_TRUE(WalkedTo(game, false, 4.0));
    ASSERT_TRUE(Played(game, {"A click projects the avatar before Screen1", "", "", "click 1", "Mode 2D", 30}));
    // Run right along the walkway, the avatar comes to the view's edge and dies in the red frame:
    // the first such death says on the HUD, for a few seconds, why it died. It comes back in 3D
    // where it last stood, in the player's view.
    ASSERT_TRUE(Played(
        game, {"The avatar runs right into the red border", "", "d", "", "Hud 4 The <b>red border</b> is deadly", 60}));
    ASSERT_TRUE(Played(game, {"It dies there", "", "", "", "Sound Death", 10}));
    ASSERT_TRUE(Played(game, {"It is back at its checkpoint in 3D", "", "", "", "Mode 3D", 10}));
    ASSERT_TRUE(Played(game, {"A click projects the avatar again", "", "", "click 1", "Mode 2D", 30}));
    // Seen from here the avatar's body is narrower on the wall, and the post stops it further left.
    ASSERT_TRUE(Played(game, {"The avatar walks back left to the post", "", "a", "", "At ProjectedPlayer -18.", 60}));

    for (std::size_t n = 0; n < std::size(Portals); ++n) {
        const Portal& portal = Portals[n];
        const std::string level = std::string("Level ") + portal.level;
        // The left edge is where the avatar stands once it has walked onto the screen; the right edge
        // puts the view's edge, and the deadly frame, nearest the landing.
        for (const char* spot : {"left edge", "middle", "right edge"}) {
            SCOPED_TRACE(std::string(spot) + " of " + portal.screen);
            if (spot == std::string("middle")) {
                ASSERT_TRUE(Held(game, "d", 0.5));
            }
            if (spot == std::string("right edge")) {
                ASSERT_TRUE(
                    Played(game, {"The avatar walks right off the screen", "", "d", "", "Surface BackWall", 30}));
                ASSERT_TRUE(WalkedOnto(game, "The avatar walks back onto it", "a", portal.screen));
            }
            ASSERT_TRUE(Played(game, {"Holding E glides into the level", "", "e", "", level.c_str(), 60}));
            if (portal.clicked) {
                ASSERT_TRUE(
                    Played(game, {"A click projects the avatar where it landed", "", "", "click 1", "Mode 2D", 30}));
            } else {
                ASSERT_TRUE(Played(game, {"The level begins in 2D", "", "", "", "Mode 2D", 30}));
            }
            // Landed over ground: it stands there, no death follows.
            const std::size_t landed = game.Lines().size();
            ASSERT_TRUE(Held(game, "", 1.0));
            EXPECT_EQ(CountAfter(game.Lines(), "Sound Death", landed), 0) << "the avatar landed over nothing";
            ASSERT_TRUE(Paused(game, 8));
            // A click, where a loaded machine can repeat an arrow key held for long.
            ASSERT_TRUE(Played(
                game, {"The third button goes back to the hub", "", "", "click side button 2", "Level Hub0", 60}));
            // Back in 3D where the player stood, the avatar where it stood on the screen.
            ASSERT_TRUE(
                Played(game, {"A click projects the avatar before the portal", "", "", "click 1", "Mode 2D", 30}));
        }
        if (n + 1 == std::size(Portals))
            break;
        // The next screen's very edge, then the player steps right to stand before its middle, from
        // where the avatar is still on the screen's picture and is projected there.
        ASSERT_TRUE(WalkedOnto(game, "The avatar walks onto the next screen", "d", Portals[n + 1].screen));
        ASSERT_TRUE(Played(game, {"A click goes back to 3D", "", "", "click 1", "Mode 3D", 30}));
        ASSERT_TRUE(WalkedTo(game, true, Portals[n + 1].x));
        ASSERT_TRUE(
            Played(game, {"A click projects the avatar before the next screen", "", "", "click 1", "Mode 2D", 30}));
    }

    // Off to the side of the last screen, by the hub's right edge, the avatar is out of view: a
    // click is refused, and the HUD says why for long enough to read.
    ASSERT_TRUE(Played(game, {"A click goes back to 3D beside the last screen", "", "", "click 1", "Mode 3D", 30}));
    ASSERT_TRUE(WalkedTo(game, true, 23.0));
    ASSERT_TRUE(WalkedTo(game, false, 9.0));
    ASSERT_TRUE(Played(game,
        {"A click from the side is refused with its reason", "", "", "click 1",
            "Hud 3 Look at<div class='player'/> to switch modes.", 30}));
    ASSERT_TRUE(Played(game, {"The refusal sounds", "", "", "", "Sound ProjectionFail", 10}));

    // The credits from the pause page: resume, restart, options, controls, credits.
    ASSERT_TRUE(Paused(game, 7));
    ASSERT_TRUE(Played(game, {"Credits roll", "", "", "click side button 4", "Level Credits", 60}));
    const std::size_t rolled = game.Lines().size();
    ASSERT_TRUE(Held(game, "", 20.0));
    EXPECT_LE(CountAfter(game.Lines(), "Sound Death", rolled), 1) << "the avatar dies under the credits";
    ASSERT_TRUE(Played(
        game, {"Closing the window ends the game", "", "", PlayThrough::CloseWindow, PlayThrough::ProgramExit, 30}));
}
