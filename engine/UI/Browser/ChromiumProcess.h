#pragma once
// The headless browser as a child process speaking the debugging protocol over two inherited
// pipes: the child reads commands on descriptor 3 and writes answers on descriptor 4. The child
// lives in its own process group and is killed with us (the death signal follows the thread that
// forked it, so Start is called on the main thread). Its profile is a fresh temporary folder
// (ProfileFolder), deleted once the child and its helpers are gone, or by a later start when the
// program was killed; a program that ends without stopping its children ends them on its way out.
#include <atomic>
#include <string>
#include <sys/types.h>

namespace Orlavane {

class ChromiumProcess {
public:
    // The binary started when LF_CHROMIUM names none.
    static constexpr const char* DefaultBinary = "chromium-headless-shell";

    ChromiumProcess() = default;
    // Kills and reaps a child still running.
    ~ChromiumProcess();
    ChromiumProcess(const ChromiumProcess&) = delete;
    ChromiumProcess& operator=(const ChromiumProcess&) = delete;

    // Forks and starts binary (a path, or a name looked up on PATH). False, with the reason, when
    // no pipe, profile or child could be made, or once EndAll has run; a binary that cannot be run shows up later as a
    // pipe that closes at once.
    // beginFrameControl false starts a browser that paints on its own clock (no begin-frame
    // requests), as a plain headless browser does.
    bool Start(const std::string& binary, std::string& error, bool beginFrameControl = true);

    // Our ends: commands are written to the one, answers read from the other; -1 once closed.
    int CommandFd() const { return m_commandFd; }
    int AnswerFd() const { return m_answerFd; }
    void CloseCommandFd();
    void CloseAnswerFd();

    pid_t Pid() const { return m_pid; }
    // Whether the child has ended; it is not reaped, and its helpers are killed. Any thread.
    bool HasEnded() const;
    // Waits up to graceMs for the child to end by itself, then kills its process group and reaps
    // it. Nothing when there is no child.
    void Stop(int graceMs);
    // Closes our pipe ends and deletes the profile; the child must be stopped first.
    void Release();

    // The binary LF_CHROMIUM names, else DefaultBinary.
    static std::string BinaryFromEnvironment();
    // Kills every child still running, with its helpers, and deletes its profile, whoever owns it:
    // for an end of the program that cannot wait for the owners (Ctrl+C while the game starts).
    // A Start on another thread either has its child ended here or starts none. Any thread.
    static void EndAll();

private:
    std::atomic<pid_t> m_pid{-1};
    // The child's process group, kept after it is reaped: its helpers may outlive it briefly.
    pid_t m_group = -1;
    int m_commandFd = -1;
    int m_answerFd = -1;
    std::string m_profile;
};

}
