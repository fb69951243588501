// The built program on an X server of the test's own, ended the two ways a player's session ends
// it: the window closed, and the X server gone under it (a desktop session ending, a crash of the
// server). Either way it ends within a bound with its own code and last line, not by a signal and
// without a crash dump; its browser child, that child's helpers and its profile folder are gone
// with it; and (when the suite runs under a sanitizer) no report is made on the way out.
#include "../Engine/ChildProgram.h"
#include "Platform/DisplayLoss.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

#include "../Platform/X11Windows.h"

namespace GameProgramEndCases {

// An Xvfb on a display number it picks itself (-displayfd), so that it meets no other test's.
class PrivateXServer {
public:
    PrivateXServer()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        std::string fd = std::to_string(ready[1]);
        std::vector<std::string> args = {
            "Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        // The server writes its display number once it takes connections.
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd wait{ready[0], POLLIN, 0};
            if (poll(&wait, 1, 200) <= 0)
                continue;
            char c = 0;
            if (read(ready[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(ready[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~PrivateXServer() { Kill(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Name() const { return m_display; }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The children of pid's main thread (where the browser is started), each the leader of its group.
std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    std::string path = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        int child = 0;
        while (std::fscanf(file, "%d", &child) == 1)
            children.push_back(child);
        std::fclose(file);
    }
    return children;
}

// The processes still running (zombies are ended) in the given process groups.
std::vector<std::string> LiveInGroups(const std::set<pid_t>& groups)
{
    std::vector<std::string> live;
    DIR* proc = opendir("/proc");
    if (!proc)
        return live;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        // A process may end between the listing and the reading.
        FILE* file = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
        if (!file)
            continue;
        char text[1024];
        std::string stat(text, std::fread(text, 1, sizeof text, file));
        std::fclose(file);
        // The fields after the name, which may hold spaces and parentheses: the state, the parent,
        // then the group.
        std::size_t close = stat.rfind(')');
        char state = 0;
        int parent = 0;
        int group = 0;
        if (close == std::string::npos
            || std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &group) != 3)
            continue;
        if (state != 'Z' && groups.count(group))
            live.push_back(stat.substr(0, close + 1));
    }
    closedir(proc);
    return live;
}

// How the session ends, and what the program then says last and ends with.
struct EndCase {
    const char* name;
    bool displayLost;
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
    PrivateXServer server;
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
    // Its start is the program's own work, waited for while it works (seconds, many more on a
    // loaded machine or under a sanitizer); its frames then run with the sound and the browser.
    ASSERT_TRUE(game.ReadWhileWorking([&] { return game.Count("SystemNames:") >= 1; }, std::chrono::seconds(30)))
        << "the program ended or stalled before its first frames";
    std::set<pid_t> groups;
    for (pid_t child : ChildrenOf(game.Pid()))
        groups.insert(child);

    if (end.displayLost) {
        server.Kill();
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
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), end.lastLine);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), end.lastLine), 1);
    for (const std::string& line : lines)
        for (const char* report : {"runtime error", "AddressSanitizer", "ThreadSanitizer", "LeakSanitizer"})
            EXPECT_EQ(line.find(report), std::string::npos) << line;
    EXPECT_FALSE(std::filesystem::exists(folder / "crash_dump.dmp"));

    // The browser's helpers, in its group, are killed with it; a moment for them to go.
    std::vector<std::string> left = LiveInGroups(groups);
    for (int i = 0; i < 50 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        left = LiveInGroups(groups);
    }
    EXPECT_TRUE(left.empty()) << left.size() << " process(es) left, the first " << left.front();
    for (const auto& entry : std::filesystem::directory_iterator(temporary.Path()))
        EXPECT_EQ(entry.path().filename().string().rfind("lanternfold-browser-", 0), std::string::npos)
            << entry.path() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(, GameProgramEnd,
    ::testing::Values(
        EndCase{"WindowClosed", false, "QuitLevel", 0}, EndCase{"DisplayLost", true, Orlavane::DisplayLostMessage, 1}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
