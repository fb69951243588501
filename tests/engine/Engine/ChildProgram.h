#pragma once
// The built program as a child process of a test: started in a folder with the test markers set
// (LF_TEST, LF_FRAME_TRACE) and the rest of the test's environment, its standard output read line
// by line without ever letting the pipe fill up, killed and reaped at the end.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class ChildProgram {
public:
    // extra holds variables ("NAME=value") set besides the test markers, over the test's own.
    ChildProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& extra = {})
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        std::vector<std::string> environment{"LF_TEST=1", "LF_FRAME_TRACE=1"};
        environment.insert(environment.end(), extra.begin(), extra.end());
        auto given = [&](const char* variable) {
            for (const std::string& set : environment)
                if (std::strncmp(variable, set.c_str(), set.find('=') + 1) == 0)
                    return true;
            return false;
        };
        for (char** variable = environ; *variable; ++variable)
            if (!given(*variable))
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
    bool ReadUntil(Done done, std::chrono::milliseconds bound)
    {
        auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (!Running())
                return false;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0)
                return false;
            Pump(static_cast<int>(left));
        }
        return true;
    }
    // Drains the output until the child ends; its exit code, -1 when it did not exit normally in
    // time.
    int WaitForExit(std::chrono::milliseconds bound)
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
