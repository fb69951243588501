#include "PlayThrough.h"

#include "AudioAnalysis.h"
#include "ChildProcesses.h"
#include "PrivateXServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>

// This program's own copy of the image reader and writer the screenshots use.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
// Last: Xlib's macros would rename words of the engine's headers.
#include "../../engine/Graphics/Screenshot.h"

namespace PlayThrough {

namespace {

// Why the play has no X server of its own; empty when it has one.
std::string g_noOwnDisplay;

// Each play on an X server of its own: the keys it holds and the clicks it sends meet no other
// test's window, so the rest of the suite runs on beside it. Where none can be started, the plays
// fail (WhyNotPlayable) and the display the test was given is forgotten, so that nothing of theirs
// reaches a display other tests share. The server repeats no held key: the game itself takes a key
// as held until it is let go, and the repeats went on to its pages at the wall clock's pace, where
// a starved program's pages were flooded with them, a page's held arrow key moved on, and a key
// sent by a starved driver typed twice.
class OwnDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        m_server = std::make_unique<TestSupport::PrivateXServer>("1280x720x24");
        if (m_server->Name().empty()) {
            g_noOwnDisplay = "the play has no X server of its own: " + m_server->Failure();
            unsetenv("DISPLAY");
            return;
        }
        setenv("DISPLAY", m_server->Name().c_str(), 1);
        // The server keeps the setting: it does not reset when its last client goes.
        if (Display* display = XOpenDisplay(nullptr)) {
            XAutoRepeatOff(display);
            XCloseDisplay(display);
        }
    }
    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<TestSupport::PrivateXServer> m_server;
};

testing::Environment* const ownDisplay = testing::AddGlobalTestEnvironment(new OwnDisplay);

// How long a program that has not yet run its first frames may use no processor time before it is
// taken as stuck.
constexpr std::chrono::seconds StartStall{30};

// The code the game's trace gives the key xdotool names ("space", "d"), or -1 for one it is not
// told apart by here.
int KeyCode(const std::string& key)
{
    if (key == "space")
        return ' ';
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return std::toupper(static_cast<unsigned char>(key[0]));
    return -1;
}

bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether some pixel of picture is colour within the play's tolerance.
bool Shows(const Picture& picture, const std::vector<int>& colour)
{
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        if (std::abs(picture.rgb[i] - colour[0]) <= 12 && std::abs(picture.rgb[i + 1] - colour[1]) <= 12
            && std::abs(picture.rgb[i + 2] - colour[2]) <= 12)
            return true;
    return false;
}

std::string FileName(const std::string& name)
{
    std::string file;
    for (char c : name)
        file += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return file;
}

}

std::string WhyNotPlayable()
{
    if (!g_noOwnDisplay.empty()) {
        ADD_FAILURE() << g_noOwnDisplay;
        return g_noOwnDisplay;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no display";
    if (!Run("command -v xdotool") || !Run("command -v xwd"))
        return "xdotool or xwd is missing (scripts/setup --dev)";
    return {};
}

namespace {

std::vector<std::string> With(std::vector<std::string> variables, const std::vector<std::string>& more)
{
    variables.insert(variables.end(), more.begin(), more.end());
    return variables;
}

// The file of the pages' trail among a play's pictures, begun afresh by the first play of the test
// program that keeps its pictures there: the plays of one test that share a folder add theirs.
std::filesystem::path PageTrailIn(const std::filesystem::path& shots)
{
    static std::set<std::filesystem::path> begun;
    std::filesystem::create_directories(shots);
    const std::filesystem::path trail = shots / "page-trail.txt";
    if (begun.insert(shots).second) {
        std::error_code ignored;
        std::filesystem::remove(trail, ignored);
    }
    return trail;
}

}

Game::Game(const std::filesystem::path& shots, const std::filesystem::path& root, const std::filesystem::path& data,
    const std::vector<std::string>& environment)
    : m_dataFolder(data.empty() ? m_data.Path() : data), m_shots(shots), m_audio(m_dataFolder / "audio.raw"),
      m_program(LF_GAME_PROGRAM, root.string(),
          With({"LF_PLAY_TRACE=1", "XDG_DATA_HOME=" + m_dataFolder.string(), "SDL_AUDIODRIVER=disk",
                   "SDL_DISKAUDIOFILE=" + m_audio.string(), "TMPDIR=" + m_temporary.Path().string(),
                   "LF_PAGE_TRAIL=" + PageTrailIn(shots).string()},
              environment))
{
}

Game::~Game()
{
    // A step that failed leaves a key held down on the shared display otherwise.
    Run("xdotool keyup a d e Left Right space");
    if (!m_program.Running())
        return;
    // A play that failed leaves the program running: its browser, a process group of its own, would
    // outlive the kill and write on into its profile folder after the temporary folder is deleted.
    std::set<pid_t> browser;
    for (pid_t child : TestSupport::ChildrenOf(m_program.Pid()))
        browser.insert(child);
    kill(m_program.Pid(), SIGKILL);
    for (pid_t group : browser)
        kill(-group, SIGKILL);
    const auto began = std::chrono::steady_clock::now();
    while (!TestSupport::LiveInGroups(browser).empty() && std::chrono::steady_clock::now() - began < StepStall)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::filesystem::path Game::ShotOf(const Step& step) const
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", m_taken);
    return m_shots / (number + FileName(step.name) + ".png");
}

const Game::Reading& Game::Clock()
{
    const std::vector<std::string>& lines = m_program.Lines();
    for (; m_clockScanned < lines.size(); ++m_clockScanned) {
        Reading reading;
        const std::string& line = lines[m_clockScanned];
        if (std::sscanf(line.c_str(), "Clock %lu %lf %lf", &reading.frame, &reading.game, &reading.run) == 3) {
            m_clock = reading;
        } else if (line.rfind("Keys", 0) == 0) {
            // The frame that read them began where the one before ended.
            m_keysSince = m_clock.game;
            m_keys.clear();
            std::istringstream codes(line.substr(4));
            for (int code = 0; codes >> code;)
                m_keys.insert(code);
        }
    }
    return m_clock;
}

std::function<bool()> Game::KeySeenFor(const std::string& key, bool down, double seconds)
{
    // From the newest frame the program has written out.
    m_program.ReadWritten();
    const double from = Clock().game;
    const int code = KeyCode(key);
    return [this, from, code, down, seconds] {
        const double now = Clock().game;
        if (code < 0)
            return now >= from + seconds;
        return m_keys.contains(code) == down && now >= std::max(from, m_keysSince) + seconds;
    };
}

bool Game::Stalled()
{
    if (!m_stalled.empty())
        return true;
    const auto now = std::chrono::steady_clock::now();
    const unsigned long frame = Clock().frame;
    const long ticks = m_program.MainThreadTicks();
    if (frame != m_seenFrame) {
        m_seenFrame = frame;
        m_framedAt = m_workedAt = now;
    } else if (ticks != m_seenTicks) {
        m_workedAt = now;
    }
    m_seenTicks = ticks;
    auto seconds = [](auto duration) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    };
    if (now - m_workedAt > m_stallLimit)
        m_stalled = "the program stalled: no frame and no processor time on its main thread for "
            + seconds(now - m_workedAt) + " s";
    else if (now - m_framedAt > FrameStall)
        m_stalled = "the program stalled: no frame for " + seconds(now - m_framedAt) + " s";
    return !m_stalled.empty();
}

bool Game::StepOver()
{
    if (Clock().run - m_stepStart < m_stepSeconds)
        return false;
    return !m_pageStep
        || std::chrono::steady_clock::now() - m_stepBegan >= std::chrono::duration<double>(m_stepSeconds);
}

bool Game::Halted()
{
    return !m_program.Running() || StepOver() || Stalled();
}

bool Game::ReadWhile(const std::function<bool()>& done, const std::function<bool()>& over)
{
    while (!done()) {
        if (!m_program.Running() || over() || Stalled())
            return false;
        m_program.ReadUntil(done, std::chrono::milliseconds(100));
    }
    return true;
}

void Game::Drain()
{
    m_program.ReadUntil([] { return false; }, std::chrono::milliseconds(250));
}

bool Game::Play(const Step& step, std::string& failure)
{
    if (m_program.Pid() <= 0) {
        failure = "the program did not start";
        return false;
    }
    // The program's start is its own work, seconds on a free machine and many times that on a
    // loaded one or under a sanitizer: the first step's time counts from its first ten frames,
    // waited for while it works.
    if (!m_window && !m_program.ReadWhileWorking([&] { return m_program.Count("SystemTimes:") > 0; }, StartStall)) {
        failure = "the program ended or stalled before its first frames";
        return false;
    }
    // Output left unread while the last step took its pictures is read first: the step's time
    // counts from the program's run as it is now, not as it was when reading stopped.
    m_program.ReadWritten();
    const auto began = std::chrono::steady_clock::now();
    BeginStep(step.seconds);
    const std::string mouse = step.mouse;
    m_pageStep = std::string(step.awaited).rfind("Page ", 0) == 0 || !step.shown.empty()
        || mouse.rfind("click button ", 0) == 0 || mouse.rfind(ClickSideButton, 0) == 0;
    const std::size_t from = m_program.Lines().size();
    if (!m_window) {
        Display* display = XOpenDisplay(nullptr);
        if (display) {
            ReadWhile(
                [&] { return (m_window = FindWindowOf(display, m_program.Pid())) != 0; }, [&] { return StepOver(); });
            XCloseDisplay(display);
        }
        if (!m_window) {
            failure = m_stalled.empty() ? "the program showed no window" : m_stalled;
            return false;
        }
        // Keys go where the pointer is on a display without a window manager.
        Run("xdotool mousemove --sync --window " + std::to_string(m_window) + " 40 40");
    }
    // The keys go to the game's window even when another program's window opens under the pointer.
    Run("xdotool windowfocus --sync " + std::to_string(m_window));
    if (*step.keys)
        Run(std::string("xdotool key --delay 120 ") + step.keys);
    if (*step.held)
        Run(std::string("xdotool keydown ") + step.held);
    const bool exits = step.awaited == std::string(ProgramExit);
    std::set<pid_t> browser;
    if (exits)
        for (pid_t child : TestSupport::ChildrenOf(m_program.Pid()))
            browser.insert(child);
    const std::string side = ClickSideButton;
    const std::string menu = ClickMenuButton;
    const std::string any = "click button ";
    bool clicked = true;
    if (mouse.rfind(side, 0) == 0 || mouse.rfind(menu, 0) == 0 || mouse.rfind(any, 0) == 0) {
        const bool sideButton = mouse.rfind(side, 0) == 0;
        const bool menuButton = mouse.rfind(menu, 0) == 0;
        const int index = std::atoi(mouse.c_str() + (sideButton ? side : menuButton ? menu : any).size());
        // A page still coming in, as the main menu after the splash page on a loaded machine, is
        // waited for until the step's time is up.
        while (!(clicked = ClickButton(index, sideButton ? 140 : menuButton ? 110 : 0)) && !Halted())
            // Lets the output drain while the view paints.
            Drain();
    } else if (mouse == CloseWindow) {
        RequestClose();
    } else if (mouse == Interrupt) {
        kill(m_program.Pid(), SIGINT);
    } else if (*step.mouse) {
        Run(std::string("xdotool ") + step.mouse);
    }
    bool came = clicked && Await(step, from);
    std::string left;
    if (came && exits)
        came = (left = BrowserLeft(browser)).empty();
    if (*step.held)
        Run(std::string("xdotool keyup ") + step.held);
    ++m_taken;
    const bool seen = clicked && Shoot(step);
    if (!clicked)
        WritePng(m_shots / "button-search.png", m_searched);
    if (came && seen)
        return true;
    std::ostringstream text;
    const double run = Clock().run - m_stepStart;
    const auto wall = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began);
    if (!m_stalled.empty())
        text << m_stalled;
    else if (!clicked)
        text << "the window shows no such button to click";
    else if (came)
        text << "the window never showed the colour " << step.shown[0] << " " << step.shown[1] << " " << step.shown[2];
    else if (!left.empty())
        text << "the program ended with code 0 but left " << left;
    else if (!exits)
        text << "no \"" << step.awaited << "\" within " << step.seconds << " s";
    else
        text << "the program did not end with code 0 within " << step.seconds << " s (code " << m_exitCode << ")";
    if (const std::string ending = m_program.Ending(); !ending.empty() && !exits)
        text << "; " << ending;
    text << " (" << run << " s of the game's run, " << wall.count()
         << " s of the wall clock); the trace since the step began:";
    for (std::size_t i = from; i < m_program.Lines().size(); ++i)
        if (const std::string& line = m_program.Lines()[i];
            line.rfind("At ", 0) != 0 && line.rfind("System", 0) != 0 && line.rfind("Clock ", 0) != 0)
            text << "\n  " << line;
    failure = text.str();
    return false;
}

void Game::BeginStep(double seconds)
{
    m_stepStart = Clock().run;
    m_stepSeconds = seconds;
    m_stepBegan = std::chrono::steady_clock::now();
    m_pageStep = false;
    m_stalled.clear();
    m_seenFrame = Clock().frame;
    m_seenTicks = m_program.MainThreadTicks();
    m_framedAt = m_workedAt = std::chrono::steady_clock::now();
}

bool Game::HoldFor(const char* key, double seconds, std::string& failure)
{
    // From the newest frame: what the program wrote while the driver was busy elsewhere is read
    // first. The step's own time is a margin over the hold, which a paused game's clock would
    // never end.
    Drain();
    BeginStep(seconds + 30.0);
    Run("xdotool windowfocus --sync " + std::to_string(m_window));
    if (*key)
        Run(std::string("xdotool keydown ") + key);
    const bool held = ReadWhile(KeySeenFor(key, true, seconds), [&] { return StepOver(); });
    if (*key)
        Run(std::string("xdotool keyup ") + key);
    if (!held)
        failure = WhyNot(std::string("the game did not hold ") + (*key ? key : "still") + " for "
            + std::to_string(seconds) + " s of its time");
    return held;
}

bool Game::HoldUntil(
    const char* keys, const std::function<bool()>& done, double seconds, std::string& failure, bool release)
{
    // What the program wrote meanwhile, without waiting for more: a jump is timed by it.
    m_program.ReadWritten();
    BeginStep(seconds);
    if (*keys)
        Run(std::string("xdotool keydown ") + keys);
    const bool came = ReadWhile(done, [&] { return StepOver(); });
    if (*keys && release)
        Run(std::string("xdotool keyup ") + keys);
    if (!came)
        failure = WhyNot("not done within " + std::to_string(seconds) + " s of the game's run");
    return came;
}

std::string Game::WhyNot(const std::string& timedOut)
{
    if (!m_stalled.empty())
        return m_stalled;
    return m_program.Running() ? timedOut : "the program ended: " + m_program.Ending();
}

void Game::Release(const char* keys)
{
    Run(std::string("xdotool keyup ") + keys);
}

bool Game::PlayAll(const std::vector<Step>& steps, std::string& failure)
{
    for (const Step& step : steps)
        if (!Play(step, failure)) {
            failure = step.name + std::string(": ") + failure;
            return false;
        }
    return true;
}

bool Game::PlayUntilButtons(
    const Step& step, std::size_t count, std::vector<std::pair<int, int>>& buttons, std::string& failure)
{
    if (!Play(step, failure))
        return false;
    Picture picture = LoadShot(ShotOf(step));
    buttons = MenuButtons(picture);
    BeginStep(step.seconds);
    m_pageStep = true;
    while (buttons.size() < count && !Halted()) {
        // Lets the output drain while the page paints.
        Drain();
        picture = WindowPicture(m_program.Pid());
        buttons = MenuButtons(picture);
    }
    WritePng(ShotOf(step), picture);
    if (buttons.size() >= count)
        return true;
    failure = WhyNot("the window showed " + std::to_string(buttons.size()) + " of " + std::to_string(count)
        + " buttons within " + std::to_string(step.seconds) + " s");
    return false;
}

bool Game::Shoot(const Step& step)
{
    // The pictures looked at meanwhile are not kept: the step's file is its last.
    Picture picture;
    bool seen = false;
    do {
        if (!m_program.Running()) {
            seen = step.shown.empty();
            break;
        }
        picture = WindowPicture(m_program.Pid());
        if ((seen = step.shown.empty() || Shows(picture, step.shown)))
            break;
        // Lets the output drain while the page paints.
        Drain();
    } while (!Halted());
    WritePng(ShotOf(step), picture);
    return seen;
}

bool Game::Await(const Step& step, std::size_t from)
{
    if (!*step.awaited)
        return true;
    const auto stepOver = [&] { return StepOver(); };
    if (step.awaited == std::string(ProgramExit)) {
        // A program on its way out shows no more frames: its shutdown is bounded by its work.
        ReadWhile([&] { return !m_program.Running(); }, stepOver);
        m_exitCode = m_program.WaitForExit(std::chrono::milliseconds(0));
        return m_exitCode == 0;
    }
    const std::string awaited = step.awaited;
    std::size_t next = std::min(m_cursor, from);
    auto found = [&] {
        for (; next < m_program.Lines().size(); ++next)
            if (m_program.Lines()[next].rfind(awaited, 0) == 0) {
                m_cursor = next + 1;
                return true;
            }
        return false;
    };
    if (!*step.tapped)
        return ReadWhile(found, stepOver);
    // Each press is held, then released, on the game's clock from the frame that read it while the
    // trace is read for the line: a loaded machine's game reads a key frames after it was sent, and
    // a jump counted from the sending was cut short.
    const auto forGameSeconds = [&](const std::string& key, bool down, double seconds) {
        return [this, held = KeySeenFor(key, down, seconds)] { return StepOver() || held(); };
    };
    const std::string key = step.tapped;
    std::pair<double, std::size_t> pressedFrom{0.0, 0};
    while (!Halted()) {
        if (ReadWhile(found, forGameSeconds(key, false, TapRest)))
            return true;
        // Stopped since the last press, on a newer place line than that press saw.
        const std::pair<double, std::size_t> place = AvatarPlace();
        if (*step.backOff && pressedFrom.second && place.second > pressedFrom.second
            && std::abs(place.first - pressedFrom.first) < 0.005) {
            Run(std::string("xdotool keyup ") + step.held + " keydown " + step.backOff);
            const bool came = ReadWhile(found, forGameSeconds(step.backOff, true, BackOffHold));
            Run(std::string("xdotool keyup ") + step.backOff + " keydown " + step.held);
            if (came)
                return true;
        }
        pressedFrom = AvatarPlace();
        Run("xdotool keydown " + key);
        const bool came = ReadWhile(found, forGameSeconds(key, true, TapHold));
        Run("xdotool keyup " + key);
        if (came)
            return true;
    }
    return false;
}

bool Game::PlaceOf(const std::string& name, double& x, double& y, double& z) const
{
    const std::string prefix = "At " + name + " ";
    const std::vector<std::string>& lines = m_program.Lines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        if (line->rfind(prefix, 0) == 0)
            return std::sscanf(line->c_str() + prefix.size(), "%lf %lf %lf", &x, &y, &z) == 3;
    return false;
}

std::pair<double, std::size_t> Game::AvatarPlace()
{
    const std::vector<std::string>& lines = m_program.Lines();
    for (; m_placeScanned < lines.size(); ++m_placeScanned) {
        double x = 0.0;
        if (std::sscanf(lines[m_placeScanned].c_str(), "At Player2D %lf", &x) == 1)
            m_avatarPlace = {x, m_placeScanned + 1};
    }
    return m_avatarPlace;
}

std::vector<float> Game::Heard(unsigned channel) const
{
    const std::string bytes = TestSupport::ReadWholeFile(m_audio.string());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return TestSupport::Channel(samples, 2, channel);
}

bool Near(const std::vector<int>& pixel, const std::vector<int>& colour)
{
    return pixel.size() >= 3 && std::abs(pixel[0] - colour[0]) <= 12 && std::abs(pixel[1] - colour[1]) <= 12
        && std::abs(pixel[2] - colour[2]) <= 12;
}

std::vector<std::pair<int, int>> Bands(const Picture& picture, int x, const std::vector<int>& colour)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < picture.height; ++y) {
        if (!Near(picture.At(x, y), colour))
            continue;
        if (bands.empty() || bands.back().second != y - 1)
            bands.emplace_back(y, y);
        else
            bands.back().second = y;
    }
    return bands;
}

std::vector<std::pair<int, int>> MenuButtons(const Picture& picture)
{
    const int x = picture.width / 2 - 120;
    std::vector<std::pair<int, int>> middles;
    for (const auto& [first, last] : Bands(picture, x, MenuButton))
        if (last - first >= 20)
            middles.emplace_back(x, (first + last) / 2);
    return middles;
}

Picture LoadShot(const std::filesystem::path& png)
{
    return LoadPng(png);
}

bool Game::ClickButton(int index, int offset)
{
    m_searched = WindowPicture(m_program.Pid());
    const int x = m_searched.width / 2 - offset;
    const std::vector<std::pair<int, int>> bands = Bands(m_searched, x, MenuButton);
    const int count = static_cast<int>(bands.size());
    const int chosen = index < 0 ? count + index : index;
    if (chosen < 0 || chosen >= count)
        return false;
    const int y = (bands[chosen].first + bands[chosen].second) / 2;
    return Run("xdotool mousemove --sync --window " + std::to_string(m_window) + " " + std::to_string(x) + " "
        + std::to_string(y) + " click 1");
}

std::string Game::BrowserLeft(const std::set<pid_t>& groups)
{
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::string> live = TestSupport::LiveInGroups(groups);
    // Killed with the program, they take a moment to go.
    while (!live.empty() && std::chrono::steady_clock::now() - began < m_stallLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        live = TestSupport::LiveInGroups(groups);
    }
    if (!live.empty())
        return "its browser running, " + std::to_string(live.size()) + " process(es), the first " + live.front();
    for (const auto& entry : std::filesystem::directory_iterator(m_temporary.Path()))
        if (entry.path().filename().string().rfind("lanternfold-browser-", 0) == 0)
            return "its browser's profile folder " + entry.path().string();
    return {};
}


void Game::RequestClose()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    ::RequestClose(display, m_window);
    XCloseDisplay(display);
}

}
