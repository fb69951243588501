#pragma once
// The built program as a child process of a test: started in a folder with the test markers set
// (LF_TEST, LF_FRAME_TRACE) and the rest of the test's environment, its standard output (and, when
// asked, its standard error) read line by line without ever letting the pipe fill up, killed and
// reaped at the end.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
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
    // Which of the child's streams its lines are read from; standard error otherwise goes where the
    // test's own goes.
    enum class Read { output, outputAndErrors };

    // extra holds variables ("NAME=value") set besides the test markers, over the test's own.
    ChildProgram(const std::string& program, const std::string& folder, const std::vector<std::string>& extra = {},
        Read read = Read::output)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (read == Read::outputAndErrors)
            posix_spawn_file_actions_adddup2(&actions, out[1], 2);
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

    // Reads all the output the child has written so far, without waiting for more. Unlike a short
    // bounded read it cannot end before its first read when this process is kept off the
    // processor, which would leave what is queued to be read as if it were new.
    void ReadWritten()
    {
        // A child that writes as fast as it is read is still left after a bounded amount.
        for (int reads = 0; reads < 1024 && Pump(0); ++reads) {}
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
    // Reads output until done() holds, the child ends, or the child has used no processor time for
    // stall; true when done() held. For waits as long as the child's own work (its start, say),
    // which a loaded machine or a sanitizer stretches many times over: a child that is stuck stops
    // working, one that is starved goes on working, however slowly.
    template <typename Done>
    bool ReadWhileWorking(Done done, std::chrono::milliseconds stall)
    {
        long used = ProcessorTicks();
        auto lastWork = std::chrono::steady_clock::now();
        while (!done()) {
            if (!Running())
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (const long ticks = ProcessorTicks(); ticks != used) {
                used = ticks;
                lastWork = now;
            } else if (now - lastWork > stall) {
                return false;
            }
            Pump(200);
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
    // How the child ended ("it ended with code 1", "signal 11 (Segmentation fault) ended it"); empty
    // while it runs.
    std::string Ending() const
    {
        if (!m_reaped)
            return {};
        if (WIFSIGNALED(m_status))
            return "signal " + std::to_string(WTERMSIG(m_status)) + " (" + strsignal(WTERMSIG(m_status)) + ") ended it";
        return "it ended with code " + std::to_string(WEXITSTATUS(m_status));
    }
    // The processor time the child's threads have used, in clock ticks; -1 once it is gone.
    long ProcessorTicks() const
    {
        char path[32];
        std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(m_pid));
        return TicksIn(path);
    }
    // The processor time its main thread has used alone: the others (the sound's, say) go on
    // working while it is stuck.
    long MainThreadTicks() const
    {
        char path[48];
        std::snprintf(path, sizeof path, "/proc/%d/task/%d/stat", static_cast<int>(m_pid), static_cast<int>(m_pid));
        return TicksIn(path);
    }

private:
    // Reads what has come within timeoutMs (at most 200); whether any output was read.
    bool Pump(int timeoutMs)
    {
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        if (poll(fds, 2, std::min(timeoutMs, 200)) <= 0)
            return false;
        ssize_t got = 0;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[65536];
            got = read(m_out, buffer, sizeof buffer);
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
        return got > 0;
    }
    static long TicksIn(const char* path)
    {
        FILE* file = std::fopen(path, "r");
        if (!file)
            return -1;
        char text[1024];
        const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        text[got] = 0;
        // The fields after the name, which may hold spaces and parentheses: the state is the third,
        // the user and system times the fourteenth and fifteenth.
        const char* field = std::strrchr(text, ')');
        long user = -1;
        long system = -1;
        if (!field
            || std::sscanf(field + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &user, &system) != 2)
            return -1;
        return user + system;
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
