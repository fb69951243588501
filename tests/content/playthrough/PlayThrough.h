#pragma once
// The built game played as a person plays it: started under the test's display with its play trace
// on, a data folder of its own and its sound written to a file, driven through the X server's test
// extension (xdotool) one step at a time. Each step sends its input, waits for the trace line it
// brings within its time limit, and keeps a screenshot of the window. Time limits and key holds are
// counted on the game's own clock, from its trace: a program slowed by a loaded machine or a
// sanitizer gets the wall-clock time it needs, one that stops working fails its step at once.
#include "../../engine/Engine/ChildProgram.h"
#include "../../engine/Graphics/Picture.h"
#include "TestSupport.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace PlayThrough {

// One step of a play: what is sent, then what is waited for.
struct Step {
    const char* name;
    // xdotool's key names, sent one after the other ("Escape Down Return"); empty sends none.
    const char* keys;
    // A key held down until the awaited line comes ("a", "e"), or empty.
    const char* held;
    // xdotool's mouse command sent after the keys ("click 1", "mousemove_relative -- 200 0"), or
    // one of the play's own commands below, or empty.
    const char* mouse;
    // The trace line waited for, from its start ("Level Hub0"), among the lines after the previous
    // step's; ProgramExit waits for the program's end with code 0; empty waits for nothing but the
    // step's colour.
    const char* awaited;
    // The step's time limit, in seconds of the game's run (paused or not), which a starved program
    // counts more slowly than the wall clock: each frame counts at most a tenth of a second. A step
    // that waits on a page (its line is a page's, it looks for a colour or clicks a button) has at
    // least as many seconds of the wall clock too: the browser keeps its own pace.
    int seconds;
    // A colour (r, g, b) the window shows once the step is done, or empty.
    std::vector<int> shown = {};
    // A key pressed again and again while the line is waited for ("space"), or empty: each press is
    // held for TapHold seconds of the game's time and released for TapRest.
    const char* tapped = "";
    // A key held for BackOffHold seconds, with held let go, before a press of tapped when the avatar
    // has not moved since the press before ("a" against a held "d"), or empty: as a player stopped
    // against a wall steps back and jumps again.
    const char* backOff = "";
};

// The program's end with code 0, its browser (each of its processes) and the browser's profile
// folder gone with it.
inline constexpr const char* ProgramExit = "(the program ends with code 0)";

// A tap is the one the play was written with on a free machine, now counted in the game's own time.
// The jump cut short at 0.35 s still rises within a tenth of a full one, which clears Level1's
// ledge from anywhere before it, its face included.
inline constexpr double TapHold = 0.35;
inline constexpr double TapRest = 0.4;
inline constexpr double BackOffHold = 0.25;

// How long a program may show no new frame and use no processor time on its main thread before
// its step fails as stalled; and how long it may show no frame at all, working or not.
inline constexpr std::chrono::seconds StepStall{30};
inline constexpr std::chrono::seconds FrameStall{300};

// The menus' buttons, rgb(236, 196, 120), and the panel of a menu's view, rgba(24, 18, 44, 0.85)
// over the dark frame behind.
inline const std::vector<int> MenuButton{236, 196, 120};
inline const std::vector<int> ViewPanel{20, 15, 37};

// Whether pixel (r, g, b) is colour within the play's tolerance of 12 a channel.
bool Near(const std::vector<int>& pixel, const std::vector<int>& colour);
// The rows [first, last] where column x shows colour without a break, from the top.
std::vector<std::pair<int, int>> Bands(const Picture& picture, int x, const std::vector<int>& colour);
// The middles of a menu page's buttons, from the top, looked for 120 pixels left of the middle,
// beside the labels (a label across the middle would split its button in two).
std::vector<std::pair<int, int>> MenuButtons(const Picture& picture);
// A step's screenshot as r, g, b; empty when it cannot be read.
Picture LoadShot(const std::filesystem::path& png);

// Mouse commands of the play itself: "click button <n>" clicks the middle of a menu page's n-th
// button from the top (from the bottom for a negative n: -1 is the lowest), found as a band of the
// menus' button colour down the middle of the window's picture, waited for until the step's time is
// up; CloseWindow asks the window to close as a window manager does.
inline constexpr const char* ClickLowestButton = "click button -1";
// "click side button <n>": as "click button <n>", among the buttons of the pause page and the main
// menu's views (300 pixels wide), found 140 pixels left of the middle: beside the centred labels,
// which would split one in two, and beside the main menu's narrower buttons, so that a view still
// coming in is waited for until the step's time is up.
inline constexpr const char* ClickSideButton = "click side button ";
// "click menu button <n>": as "click button <n>", among the main menu's own buttons (260 pixels
// wide), found 110 pixels left of the middle, beside their centred labels.
inline constexpr const char* ClickMenuButton = "click menu button ";
inline constexpr const char* CloseWindow = "close the window";
// Sends the program SIGINT, as Ctrl+C in the terminal it was started from does.
inline constexpr const char* Interrupt = "interrupt the program";

class Game {
public:
    // The program started in root (the repository's root unless given); pictures go to shots, with
    // the trail of its pages' loads and frames (page-trail.txt, PageTrail). Its data folder is its
    // own, or data when given, so a second run finds what the first one saved. environment adds
    // variables of the program's own ("LF_ANALYTICS_HOST=...").
    explicit Game(const std::filesystem::path& shots, const std::filesystem::path& root = LF_SOURCE_DIR,
        const std::filesystem::path& data = {}, const std::vector<std::string>& environment = {});
    ~Game();

    // Sends the step's input and waits for its line; false with the reason in failure.
    bool Play(const Step& step, std::string& failure);
    // Plays the steps in order up to the first that fails; false with its name and reason in failure.
    bool PlayAll(const std::vector<Step>& steps, std::string& failure);
    // Plays step, then takes the window's picture again until it shows at least count menu buttons
    // (MenuButtons) or another step's time has run: a page's picture comes at the browser's pace, and
    // the step's colour alone may be the level's behind the page. The buttons' middles, from the top,
    // in buttons; false with the reason in failure.
    bool PlayUntilButtons(
        const Step& step, std::size_t count, std::vector<std::pair<int, int>>& buttons, std::string& failure);
    // Holds key (xdotool's name, or empty for none) for seconds of the game's time, reading the
    // trace meanwhile; false with the reason in failure when the program ends or stalls first.
    // Only after a step has found the window.
    bool HoldFor(const char* key, double seconds, std::string& failure);
    // Holds keys (xdotool's names, "d space" for two; empty for none) until done() holds, reading the
    // trace meanwhile, and lets them go unless release is false; false with the reason in failure
    // when seconds of the game's run pass first or the program ends or stalls. Only after a step has
    // found the window.
    bool HoldUntil(
        const char* keys, const std::function<bool()>& done, double seconds, std::string& failure, bool release = true);
    // Lets go of keys held by HoldUntil without release.
    void Release(const char* keys);
    // The newest place line of the named object ("At Player x y z") as (x, y, z); false before the
    // first.
    bool PlaceOf(const std::string& name, double& x, double& y, double& z) const;
    // The file of the step's screenshot, once taken.
    std::filesystem::path ShotOf(const Step& step) const;
    const std::vector<std::string>& Lines() const { return m_program.Lines(); }
    const std::filesystem::path& AudioFile() const { return m_audio; }
    // One channel of what the sound card's stand-in has been given so far (16-bit stereo at 48 kHz),
    // scaled to -1..1: 0 left, 1 right.
    std::vector<float> Heard(unsigned channel) const;
    const std::filesystem::path& DataFolder() const { return m_dataFolder; }
    // The program's TMPDIR, deleted with the play.
    const std::filesystem::path& TemporaryFolder() const { return m_temporary.Path(); }
    // The game's window, once the first step has found it.
    unsigned long Window() const { return m_window; }
    pid_t Pid() const { return m_program.Pid(); }
    // Seconds of the game's run so far, from its trace.
    double RunSeconds() { return Clock().run; }
    // Sets how long the program may do nothing before a step fails as stalled.
    void StallAfter(std::chrono::milliseconds stall) { m_stallLimit = stall; }

private:
    // The trace's last "Clock" line.
    struct Reading {
        unsigned long frame = 0;
        double game = 0.0;
        double run = 0.0;
    };
    const Reading& Clock();
    // Whether the game has read key (xdotool's name) as down, or as up, for seconds of its time,
    // counted from the frame that read it and from now at the earliest; a key the trace does not
    // tell apart, or none, counts from now.
    std::function<bool()> KeySeenFor(const std::string& key, bool down, double seconds);
    // Reads the output until done() holds; false when over() holds first, the program ends or it
    // stalls.
    bool ReadWhile(const std::function<bool()>& done, const std::function<bool()>& over);
    // Whether the step's time is up: on the game's run clock, and for a step that waits on a page on
    // the wall clock as well.
    bool StepOver();
    // Whether the program has ended or stalled, or the step's time is up.
    bool Halted();
    // Whether the program has done nothing for too long; m_stalled says how.
    bool Stalled();
    // Reads the output for a while, whatever it brings.
    void Drain();
    // Why a hold came to no end: the stall, else timedOut while the program runs, else its end.
    std::string WhyNot(const std::string& timedOut);
    // A step of seconds on the game's run clock begins now: its time and its signs of work count
    // from here.
    void BeginStep(double seconds);
    bool Await(const Step& step, std::size_t from);
    // The newest place line of the 2D avatar, "At Player2D x y z", from the trace: its x and its
    // number among the lines, 0 before the first.
    std::pair<double, std::size_t> AvatarPlace();
    // Takes the step's screenshot until it shows the step's colour or the step's time is up.
    bool Shoot(const Step& step);
    // Clicks the index-th button of the window's picture, found down the column offset pixels
    // left of its middle; false when it shows no such button.
    bool ClickButton(int index, int offset = 0);
    void RequestClose();
    // Waits for the ended program's browser processes to go, within the stall limit; what is left of
    // the browser (its processes, its profile folder), empty when nothing is.
    std::string BrowserLeft(const std::set<pid_t>& groups);

    TestSupport::TempDir m_data;
    // The program's TMPDIR, where its browser makes its profile folder.
    TestSupport::TempDir m_temporary;
    std::filesystem::path m_dataFolder;
    std::filesystem::path m_shots;
    std::filesystem::path m_audio;
    ChildProgram m_program;
    unsigned long m_window = 0;
    int m_taken = 0;
    // The picture the last button was looked for in, kept as "button-search.png" when none was found.
    Picture m_searched;
    // The first trace line after the previous step's awaited line.
    std::size_t m_cursor = 0;
    int m_exitCode = -1;
    Reading m_clock;
    std::size_t m_clockScanned = 0;
    // The codes of the keys the game holds, from the trace's newest "Keys" line, and the game's time
    // at the start of the frame that read them.
    std::set<int> m_keys;
    double m_keysSince = 0.0;
    std::pair<double, std::size_t> m_avatarPlace{0.0, 0};
    std::size_t m_placeScanned = 0;
    // Where the step began on the run clock, and its limit there.
    double m_stepStart = 0.0;
    double m_stepSeconds = 0.0;
    // Where the step began on the wall clock, and whether it waits on a page.
    std::chrono::steady_clock::time_point m_stepBegan;
    bool m_pageStep = false;
    std::chrono::milliseconds m_stallLimit = StepStall;
    // The last sign of work: a new frame, or processor time used on the main thread.
    unsigned long m_seenFrame = 0;
    long m_seenTicks = -1;
    std::chrono::steady_clock::time_point m_workedAt;
    std::chrono::steady_clock::time_point m_framedAt;
    // How the program stalled, once it has.
    std::string m_stalled;
};

// Why the game cannot be played here (no display, or xdotool or xwd missing to drive and see it);
// empty when it can. A play that could not have an X server of its own fails here, with the reason.
std::string WhyNotPlayable();

}
