#pragma once
// For tests that talk HTTP: tests/data/Http/RecordingServer.py run on a free port of 127.0.0.1;
// every request it receives is read back as "GET <raw path>". And a port where nothing listens.
#include "TestSupport.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

// tests/data/Http/RecordingServer.py run on a free port of 127.0.0.1; every request it receives
// is read back as "GET <raw path>".
class RecordingServer {
public:
    explicit RecordingServer(const std::filesystem::path& folder)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string script = TestSupport::DataPath("Http/RecordingServer.py").string();
        std::string folderText = folder.string();
        char* argv[] = {
            const_cast<char*>("python3"), const_cast<char*>("-S"), script.data(), folderText.data(), nullptr};
        if (posix_spawnp(&m_pid, "python3", &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        // A loaded machine may take long to start the interpreter.
        std::string first = NextLine();
        if (first.rfind("PORT ", 0) == 0)
            m_port = first.substr(5);
    }
    ~RecordingServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_out);
    }

    bool Running() const { return !m_port.empty(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + m_port + path; }

    // The next request the server received, "" when none arrived within the wait.
    std::string NextRequest() { return NextLine(); }

private:
    // The bound only ends a wait that would never end: on a loaded machine a starting server or a
    // request can take many seconds.
    std::string NextLine()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            std::size_t end = m_buffered.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffered.substr(0, end);
                m_buffered.erase(0, end + 1);
                return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return "";
            char block[512];
            ssize_t got = read(m_out, block, sizeof block);
            if (got <= 0)
                return "";
            m_buffered.append(block, static_cast<std::size_t>(got));
        }
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_port;
    std::string m_buffered;
};

// A port of 127.0.0.1 on which nothing listens.
inline std::string RefusedUrl(const std::string& path)
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}

}
