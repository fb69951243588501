// The built program on an X server of the test's own, ended the two ways a player's session ends
// it: the window closed, and the X server gone under it (a desktop session ending, a crash of the
// server). Either way it ends within a bound with its own code and last line, not by a signal and
// without a crash dump; its browser child, that child's helpers and its profile folder are gone
// with it; and (when the suite runs under a sanitizer) no report is made on the way out. Ctrl+C in
// its terminal ends it as closing the window does, while it starts as while it runs. Killed, it can
// delete nothing: the profile folder it leaves is deleted by the next browser's start once its browser
// has followed it. And a program showing the error box, whose box runs in a process forked from it, leaves no such process behind
// when its display goes or it is interrupted under the box.
#include "../Engine/ChildProgram.h"
#include "ChildProcesses.h"
#include "PrivateXServer.h"
#include "Platform/Window/DisplayLoss.h"
#include "TestSupport.h"
#include "UI/Browser/ProfileFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../Platform/Window/X11Windows.h"
#include <X11/Xutil.h>

namespace GameProgramEndCases {

using TestSupport::ChildrenOf;
using TestSupport::LiveInGroups;

// How the session ends.
enum class Ending {
    windowClosed,
    displayLost,
    // SIGINT, as Ctrl+C in the terminal sends it, once the frames run.
    interrupted,
    // SIGINT once the browser has started, while the program still starts.
    interruptedWhileStarting,
    // SIGKILL once the frames run.
    killed,
};

// How the session ends, and what the program then says last (nothing to check when null) and ends
// with (-1 for a signal).
struct EndCase {
    const char* name;
    Ending ending;
    const char* lastLine;
    int code;
};

void PrintTo(const EndCase& end, std::ostream* out)
{
    *out << end.name;
}

class GameProgramEnd : public ::testing::TestWithParam<EndCase> {};

}

using namespace GameProgramEndCases;

TEST_P(GameProgramEnd, EndsWithItsCodeLeavingNoBrowserProfileNorCrashBehind)
{
    const EndCase& end = GetParam();
    TestSupport::PrivateXServer server("1280x1024x24");
    if (server.Name().empty())
        GTEST_SKIP() << "no X server of the test's own (Xvfb) could be started";
    // A folder of its own, where a crash would leave its dump.
    TestSupport::TempDir folder;
    std::filesystem::copy(
        std::string(LF_SOURCE_DIR) + "/Resources", folder / "Resources", std::filesystem::copy_options::recursive);
    TestSupport::TempDir home;
    TestSupport::TempDir temporary;
    ChildProgram game(LF_GAME_PROGRAM, folder.Path().string(),
        {"DISPLAY=" + server.Name(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", "XDG_DATA_HOME=" + home.Path().string(),
            "TMPDIR=" + temporary.Path().string(), "SDL_AUDIODRIVER=disk",
            "SDL_DISKAUDIOFILE=" + (temporary / "audio.raw").string()},
        ChildProgram::Read::outputAndErrors);
    ASSERT_GT(game.Pid(), 0);
    std::set<pid_t> groups;
    if (end.ending == Ending::interruptedWhileStarting) {
        // The browser is the main thread's child, started before the first page loads.
        ASSERT_TRUE(game.ReadWhileWorking([&] { return !ChildrenOf(game.Pid()).empty(); }, std::chrono::seconds(30)))
            << "the program ended or stalled before it started its browser";
    } else {
        // Its start is the program's own work, waited for while it works (seconds, many more on a
        // loaded machine or under a sanitizer); its frames then run with the sound and the browser.
        ASSERT_TRUE(game.ReadWhileWorking([&] { return game.Count("SystemNames:") >= 1; }, std::chrono::seconds(30)))
            << "the program ended or stalled before its first frames";
    }
    for (pid_t child : ChildrenOf(game.Pid()))
        groups.insert(child);

    if (end.ending == Ending::displayLost) {
        server.Kill();
    } else if (end.ending == Ending::killed) {
        kill(game.Pid(), SIGKILL);
    } else if (end.ending != Ending::windowClosed) {
        kill(game.Pid(), SIGINT);
    } else {
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(display, nullptr);
        Window window = 0;
        EXPECT_TRUE(
            game.ReadUntil([&] { return (window = FindWindowOf(display, game.Pid())) != 0; }, std::chrono::seconds(30)))
            << "no window shown";
        if (window)
            RequestClose(display, window);
        XCloseDisplay(display);
    }
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(60)), end.code) << "still running, or ended by a signal";

    std::vector<std::string> lines = game.Lines();
    std::erase(lines, std::string());
    if (end.lastLine) {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), end.lastLine);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), end.lastLine), 1);
    }
    for (const std::string& line : lines)
        for (const char* report : {"runtime error", "AddressSanitizer", "ThreadSanitizer", "LeakSanitizer"})
            EXPECT_EQ(line.find(report), std::string::npos) << line;
    EXPECT_FALSE(std::filesystem::exists(folder / "crash_dump.dmp"));

    // The browser's helpers, in its group, are killed with it, or quit once the killed program's end
    // of their pipe has closed; a moment for them to go.
    std::vector<std::string> left = LiveInGroups(groups);
    for (int i = 0; i < 600 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = LiveInGroups(groups);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " process(es) left, the first " << left.front();
    if (end.ending == Ending::killed) {
        const auto profiles = std::count_if(std::filesystem::directory_iterator(temporary.Path()), {},
            [](const auto& entry) { return entry.path().filename().string().rfind("lanternfold-browser-", 0) == 0; });
        EXPECT_EQ(profiles, 1) << "a killed program deletes nothing";
        Orlavane::ProfileFolder::Sweep(temporary.Path().string());
    }
    for (const auto& entry : std::filesystem::directory_iterator(temporary.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("lanternfold-browser-", 0), std::string::npos)
            << entry.path() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(, GameProgramEnd,
    ::testing::Values(EndCase{"WindowClosed", Ending::windowClosed, "QuitLevel", 0},
        EndCase{"DisplayLost", Ending::displayLost, Orlavane::DisplayLostMessage, 1},
        EndCase{"Interrupted", Ending::interrupted, "QuitLevel", 0},
        EndCase{"InterruptedWhileStarting", Ending::interruptedWhileStarting, nullptr, 0},
        EndCase{"Killed", Ending::killed, nullptr, -1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

namespace GameProgramEndCases {

// How a program showing the error box is ended under it.
enum class BoxEnding {
    displayLost,
    // The program killed, then its display gone: the box's process is left on its own.
    killedThenDisplayLost,
    // SIGINT to every process of the program, as Ctrl+C in its terminal sends it.
    interrupted,
};

struct BoxCase {
    const char* name;
    BoxEnding ending;
    // The program's code, -1 when it is killed.
    int code;
};

void PrintTo(const BoxCase& box, std::ostream* out)
{
    *out << box.name;
}

// The viewable top-level window titled title, 0 when there is none.
Window FindTitled(Display* display, const char* title)
{
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        // The name may be in UTF-8, which XFetchName does not give.
        XTextProperty name{};
        XWindowAttributes attributes;
        if (XGetWMName(display, children[i], &name) && name.value
            && std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title
            && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name.value)
            XFree(name.value);
    }
    if (children)
        XFree(children);
    return found;
}

// Whether pid is a process that has not ended (a zombie has).
bool Alive(pid_t pid)
{
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file)
        return false;
    char text[1024];
    std::string stat(text, std::fread(text, 1, sizeof text, file));
    std::fclose(file);
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class BoxUnderTheEnd : public ::testing::TestWithParam<BoxCase> {};

}

TEST_P(BoxUnderTheEnd, TheBoxsProcessEndsWithoutTheProgramsEndHooks)
{
    const BoxCase& box = GetParam();
    TestSupport::PrivateXServer server("1280x1024x24");
    if (server.Name().empty())
        GTEST_SKIP() << "no X server of the test's own (Xvfb) could be started";
    TestSupport::TempDir folder;
    ChildProgram program(LF_BOX_CHILD, folder.Path().string(),
        {"DISPLAY=" + server.Name(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"}, ChildProgram::Read::outputAndErrors);
    ASSERT_GT(program.Pid(), 0);
    ASSERT_TRUE(program.ReadWhileWorking([&] { return program.Count("box") >= 1; }, std::chrono::seconds(30)))
        << "the program ended or stalled before its box";
    // The box is made by a process of its own, forked from the program's main thread.
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    std::vector<pid_t> children;
    ASSERT_TRUE(program.ReadUntil(
        [&] { return FindTitled(display, "ERROR!") != 0 && !(children = ChildrenOf(program.Pid())).empty(); },
        std::chrono::seconds(60)))
        << "no box shown";
    XCloseDisplay(display);
    ASSERT_EQ(children.size(), 1u);
    const pid_t boxProcess = children.front();

    switch (box.ending) {
    case BoxEnding::displayLost:
        server.Kill();
        break;
    case BoxEnding::killedThenDisplayLost:
        kill(program.Pid(), SIGKILL);
        program.WaitForExit(std::chrono::seconds(30));
        server.Kill();
        break;
    case BoxEnding::interrupted:
        kill(boxProcess, SIGINT);
        kill(program.Pid(), SIGINT);
        break;
    }
    if (box.code >= 0) {
        EXPECT_EQ(program.WaitForExit(std::chrono::seconds(60)), box.code) << "still running, or ended by a signal";
        // The program's own end ran its hook, once.
        EXPECT_EQ(program.Count("end hook"), 1u);
    }
    // Not its parent once the program is gone: its end is watched for, within a bound.
    for (int i = 0; i < 300 && Alive(boxProcess); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Alive(boxProcess)) << "the box's process " << boxProcess << " is left";
    if (Alive(boxProcess))
        kill(boxProcess, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(, BoxUnderTheEnd,
    ::testing::Values(BoxCase{"DisplayLost", BoxEnding::displayLost, 1},
        BoxCase{"KilledThenDisplayLost", BoxEnding::killedThenDisplayLost, -1},
        BoxCase{"Interrupted", BoxEnding::interrupted, 0}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
