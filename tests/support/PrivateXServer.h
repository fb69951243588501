#pragma once
// An X server of a test's own, for a test whose windows must meet no other test's: one that holds
// keys down or clicks where another's window could take them.
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace TestSupport {

// An Xvfb on a display number it picks itself (-displayfd), so that it meets no other test's.
class PrivateXServer {
public:
    // screen as Xvfb takes it, "1280x720x24".
    explicit PrivateXServer(const std::string& screen)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        std::string fd = std::to_string(ready[1]);
        std::vector<std::string> args = {
            "Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        if (spawned != 0) {
            m_pid = -1;
            m_failure = std::string("Xvfb could not be started: ") + std::strerror(spawned);
        }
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
        else if (m_pid > 0) {
            m_failure = "Xvfb named no display within 30 s";
            Kill();
        }
    }
    ~PrivateXServer() { Kill(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Name() const { return m_display; }
    // Why the server did not start; empty when it did.
    const std::string& Failure() const { return m_failure; }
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
    std::string m_failure;
};

}
