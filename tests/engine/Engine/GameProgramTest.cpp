// The built program, started from the repository's root under the test's display: it starts from
// the data tree, opens its window, runs frames that report their statistics to "HUDBrowser", and
// ends with exit code 0 when the window is closed through the X server, as a window manager
// closes it, after telling "MainSpace" that the level is being left.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../Platform/X11Windows.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The child's standard output, read line by line without ever letting the pipe fill up.
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::string& folder)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        std::vector<std::string> environment{"LF_TEST=1", "LF_FRAME_TRACE=1"};
        for (char** variable = environ; *variable; ++variable)
            if (std::strncmp(*variable, "LF_TEST=", 8) != 0 && std::strncmp(*variable, "LF_FRAME_TRACE=", 15) != 0)
                environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        if (m_pid > 0)
            m_pidfd = static_cast<int>(syscall(SYS_pidfd_open, m_pid, 0));
    }
    ~ChildProgram()
    {
        if (Running())
            kill(m_pid, SIGKILL);
        Reap();
        close(m_out);
        if (m_pidfd >= 0)
            close(m_pidfd);
    }

    pid_t Pid() const { return m_pid; }
    bool Running() const { return m_pid > 0 && !m_reaped; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    std::size_t Count(const std::string& prefix) const
    {
        std::size_t count = 0;
        for (const std::string& line : m_lines)
            count += line.rfind(prefix, 0) == 0;
        return count;
    }

    // Reads output until done() holds or the child ends; false when neither happened in time.
    template <typename Done>
    bool ReadUntil(Done done, std::chrono::seconds bound)
    {
        auto deadline = Clock::now() + bound;
        while (!done()) {
            if (!Running())
                return false;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            Pump(static_cast<int>(left));
        }
        return true;
    }
    // Drains the output until the child ends; its exit code, -1 when it did not exit normally in
    // time.
    int WaitForExit(std::chrono::seconds bound)
    {
        ReadUntil([] { return false; }, bound);
        if (Running())
            return -1;
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

private:
    void Pump(int timeoutMs)
    {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        if (poll(fds, 2, std::min(timeoutMs, 200)) <= 0)
            return;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[65536];
            ssize_t got = read(m_out, buffer, sizeof buffer);
            for (ssize_t i = 0; i < got; ++i) {
                if (buffer[i] == '\n') {
                    m_lines.push_back(m_partial);
                    m_partial.clear();
                } else {
                    m_partial += buffer[i];
                }
            }
        }
        if (fds[1].revents & POLLIN)
            Reap();
    }
    void Reap()
    {
        if (m_pid <= 0 || m_reaped)
            return;
        waitpid(m_pid, &m_status, 0);
        m_reaped = true;
    }

    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_out = -1;
    int m_status = 0;
    bool m_reaped = false;
    std::string m_partial;
    std::vector<std::string> m_lines;
};

// What a window manager sends when the user closes a window.
void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// "SystemNames:" and the names "Systems.trr" lists, as the statistics give them.
std::string ListedSystemNames()
{
    std::string text = TestSupport::ReadWholeFile(std::string(LF_SOURCE_DIR) + "/Resources/Default/Systems.trr");
    std::size_t open = text.find('[');
    std::size_t close = text.find(']', open);
    std::string names = "SystemNames:";
    std::string name;
    for (char c : text.substr(open + 1, close - open - 1)) {
        if (c == ',' || c == ' ' || c == '\n') {
            if (!name.empty())
                names += " " + name;
            name.clear();
        } else {
            name += c;
        }
    }
    return name.empty() ? names : names + " " + name;
}

}

TEST(GameProgram, RunsFramesReportingToTheHudAndEndsWithCodeZeroWhenItsWindowIsClosed)
{
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName || !*displayName)
        GTEST_SKIP() << "no display";
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        GTEST_SKIP() << "display cannot be opened";

    ChildProgram game(LF_GAME_PROGRAM, LF_SOURCE_DIR);
    ASSERT_GT(game.Pid(), 0);

    // Every 10 frames the averages, then the names, of the systems "Systems.trr" lists.
    ASSERT_TRUE(game.ReadUntil([&] { return game.Count("SystemNames:") >= 3; }, std::chrono::seconds(60)))
        << "the program ended or sent no statistics";
    std::vector<std::string> reports;
    for (const std::string& line : game.Lines())
        if (line.rfind("System", 0) == 0)
            reports.push_back(line);
    ASSERT_GE(reports.size(), 6u);
    for (std::size_t i = 0; i + 1 < reports.size(); i += 2) {
        EXPECT_EQ(reports[i].rfind("SystemTimes: ", 0), 0u) << reports[i];
        EXPECT_EQ(reports[i + 1], ListedSystemNames());
    }

    Window window = 0;
    ASSERT_TRUE(game.ReadUntil([&] { return (window = FindWindowOf(display, game.Pid())) != 0; }, std::chrono::seconds(30)))
        << "no window shown";
    EXPECT_TRUE(game.Running());

    RequestClose(display, window);
    EXPECT_EQ(game.WaitForExit(std::chrono::seconds(30)), 0);
    // The space of the level being left heard of it last.
    ASSERT_FALSE(game.Lines().empty());
    EXPECT_EQ(game.Lines().back(), "QuitLevel");
    EXPECT_EQ(game.Count("QuitLevel"), 1u);
    XCloseDisplay(display);
}
