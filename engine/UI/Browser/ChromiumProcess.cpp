#include "UI/Browser/ChromiumProcess.h"

#include "UI/Browser/ProfileFolder.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Orlavane {

namespace {

// The children started and their profiles, until released: what EndAll ends. Never destroyed, as
// a child may be released by a static's destructor.
struct LiveChildren {
    struct Child {
        pid_t pid;
        std::string profile;
    };
    std::mutex lock;
    std::vector<Child> children;
    // Set by EndAll: the program is ending, and no child may start behind it.
    bool ended = false;
    // The process whose end ends its children, once the first started.
    std::atomic<pid_t> owner{0};
};

LiveChildren& Live()
{
    static LiveChildren* live = new LiveChildren;
    return *live;
}

// A program that ends with a browser still running (one held for the whole run, as a benchmark's)
// ends it on its way out. The death signal reaches only the child: a wrapper script's browser,
// its own child, would quit by itself and leave its profile behind. A forked child of the program
// leaves its parent's browsers alone.
void EndAtExit()
{
    if (getpid() == Live().owner)
        ChromiumProcess::EndAll();
}

// Runs in the forked child: only async-signal-safe calls until exec.
[[noreturn]] void ExecChild(int commandRead, int answerWrite, pid_t parent, char* const* argv)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(126);
    // Move the two ends out of the way of 3 and 4 before placing them there.
    int commandFd = fcntl(commandRead, F_DUPFD, 10);
    int answerFd = fcntl(answerWrite, F_DUPFD, 10);
    if (commandFd < 0 || answerFd < 0 || dup2(commandFd, 3) < 0 || dup2(answerFd, 4) < 0)
        _exit(126);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    // dup2 leaves close-on-exec clear on 3 and 4; everything above them goes.
    for (int fd = 5; fd < 1024; ++fd)
        close(fd);
    execvp(argv[0], argv);
    _exit(127);
}

}

ChromiumProcess::~ChromiumProcess()
{
    Stop(0);
    Release();
}

std::string ChromiumProcess::BinaryFromEnvironment()
{
    const char* named = std::getenv("LF_CHROMIUM");
    return named && *named ? named : DefaultBinary;
}

bool ChromiumProcess::Start(const std::string& binary, std::string& error, bool beginFrameControl)
{
    // What killed programs could not delete goes first.
    ProfileFolder::Sweep(ProfileFolder::Base());
    // Held from the profile's making to the child's listing, so that an EndAll on another thread
    // finds the child and its profile listed or never made (a loaded machine can keep this thread
    // off the processor between the fork and the listing while the child starts).
    std::lock_guard<std::mutex> hold(Live().lock);
    if (Live().ended) {
        error = "the program is ending";
        return false;
    }
    if (!Live().owner) {
        Live().owner = getpid();
        std::atexit(&EndAtExit);
        std::at_quick_exit(&EndAtExit);
    }
    if (!ProfileFolder::Make(m_profile, error))
        return false;

    int commands[2];
    int answers[2];
    if (pipe2(commands, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(answers, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        close(commands[0]);
        close(commands[1]);
        return false;
    }

    std::vector<std::string> args = {
        binary,
        "--remote-debugging-pipe",
        "--user-data-dir=" + m_profile,
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
        "--window-size=1280,720",
        "--hide-scrollbars",
        "--mute-audio",
    };
    if (beginFrameControl) {
        args.push_back("--enable-begin-frame-control");
        args.push_back("--run-all-compositor-stages-before-draw");
    }
    // The sandbox needs user namespaces that root does not get.
    if (geteuid() == 0)
        args.push_back("--no-sandbox");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0)
        ExecChild(commands[0], answers[1], parent, argv.data());
    close(commands[0]);
    close(answers[1]);
    if (pid < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        close(commands[1]);
        close(answers[0]);
        return false;
    }
    m_pid = pid;
    m_group = pid;
    ProfileFolder::Note(m_profile, pid);
    Live().children.push_back({pid, m_profile});
    m_commandFd = commands[1];
    m_answerFd = answers[0];
    return true;
}

bool ChromiumProcess::HasEnded() const
{
    pid_t pid = m_pid;
    if (pid <= 0)
        return true;
    siginfo_t info{};
    int waited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    // A child reaped elsewhere (SIGCHLD ignored) is gone as well.
    bool ended = (waited == 0 && info.si_pid == pid) || (waited != 0 && errno == ECHILD)
        || (kill(pid, 0) != 0 && errno == ESRCH);
    if (ended)
        kill(-pid, SIGKILL);
    return ended;
}

void ChromiumProcess::CloseCommandFd()
{
    if (m_commandFd >= 0)
        close(m_commandFd);
    m_commandFd = -1;
}

void ChromiumProcess::CloseAnswerFd()
{
    if (m_answerFd >= 0)
        close(m_answerFd);
    m_answerFd = -1;
}

void ChromiumProcess::Stop(int graceMs)
{
    if (m_pid > 0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
        int status = 0;
        pid_t done = waitpid(m_pid, &status, WNOHANG);
        while (done == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            done = waitpid(m_pid, &status, WNOHANG);
        }
        // The renderer and GPU children share the group; none may outlive the browser.
        kill(-m_pid, SIGKILL);
        if (done == 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
        }
        m_pid = -1;
    }
}

void ChromiumProcess::Release()
{
    CloseCommandFd();
    CloseAnswerFd();
    if (!m_profile.empty()) {
        std::lock_guard<std::mutex> hold(Live().lock);
        std::erase_if(Live().children, [&](const LiveChildren::Child& child) { return child.profile == m_profile; });
        ProfileFolder::Remove(m_group, m_profile);
        m_profile.clear();
    }
}

void ChromiumProcess::EndAll()
{
    std::lock_guard<std::mutex> hold(Live().lock);
    for (const LiveChildren::Child& child : Live().children) {
        kill(-child.pid, SIGKILL);
        kill(child.pid, SIGKILL);
        // Reaped already by its owner, it answers at once.
        int status = 0;
        while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
        ProfileFolder::Remove(child.pid, child.profile);
    }
    Live().children.clear();
    Live().ended = true;
}

}
