#include "MiniDumpReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    pid_t pid = 0;
    bool finished = false;
    bool signaled = false;
    int signal = 0;
    int exitCode = 0;
};

// Runs the crash program in folder with LF_TEST set, waiting at most 60 seconds for it to end.
Outcome RunChild(const fs::path& program, const std::string& mode, const fs::path& folder)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> environment{"LF_TEST=1"};
    for (char** variable = environ; *variable; ++variable)
        if (std::strncmp(*variable, "LF_TEST=", 8) != 0)
            environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    std::string modeText = mode;
    char* argv[] = {path.data(), modeText.data(), nullptr};
    pid_t pid;
    int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0)
        return outcome;
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{pidfd, POLLIN, 0};
    if (pidfd < 0 || poll(&ended, 1, 60000) != 1)
        kill(pid, SIGKILL);
    if (pidfd >= 0)
        close(pidfd);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.pid = pid;
    outcome.finished = true;
    outcome.signaled = WIFSIGNALED(status);
    outcome.signal = outcome.signaled ? WTERMSIG(status) : 0;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

const MiniDumpReader::Module* ModuleAt(const MiniDumpReader::Dump& dump, std::uint64_t address)
{
    for (const auto& module : dump.modules)
        if (address >= module.base && address < module.base + module.size)
            return &module;
    return nullptr;
}

}

TEST(CrashGuard, FaultWritesAMinidumpOfTheFaultingThreadAndTheSignalEndsTheProcess)
{
    struct Case {
        std::string mode;
        int signal;
        std::uint32_t signalCode;
        // Run from a copy of the program whose path is not plain ASCII.
        bool copied;
    };
    const Case cases[] = {
        {"null", SIGSEGV, SEGV_MAPERR, false},
        {"abort", SIGABRT, static_cast<std::uint32_t>(SI_TKILL), false},
        {"divide", SIGFPE, FPE_INTDIV, false},
        {"overflow", SIGSEGV, 0, false},
        {"thread", SIGSEGV, SEGV_MAPERR, true},
        // An exception nobody catches ends in the terminate handler, which aborts.
        {"throw", SIGABRT, static_cast<std::uint32_t>(SI_TKILL), false},
        // The program's own handler, installed before the guard, is not run: the guard's ends the
        // process.
        {"previous", SIGSEGV, SEGV_MAPERR, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestSupport::TempDir folder;
        fs::path program = fs::canonical(LF_CRASH_CHILD);
        if (c.copied) {
            fs::path copy = folder / "crash_\xC3\xA9t\xC3\xA9";
            fs::copy_file(program, copy);
            program = copy;
        }
        // An older dump is replaced.
        TestSupport::WriteWholeFile(folder / "crash_dump.dmp", std::string(1 << 20, 'x'));

        Outcome outcome = RunChild(program, c.mode, folder.Path());
        ASSERT_TRUE(outcome.finished);
        EXPECT_TRUE(outcome.signaled);
        EXPECT_EQ(outcome.signal, c.signal);

        std::string bytes = TestSupport::ReadWholeFile(folder / "crash_dump.dmp");
        MiniDumpReader::Dump dump;
        ASSERT_NO_THROW(dump = MiniDumpReader::Reader(bytes).Read());
        EXPECT_EQ(dump.version & 0xFFFF, 0xA793u);
        for (std::uint32_t stream : {3u, 4u, 5u, 6u, 7u, 15u})
            EXPECT_EQ(dump.streamCounts[stream], 1) << "stream " << stream;

        EXPECT_EQ(dump.architecture, 9);
        EXPECT_GE(dump.processors, 1);
        EXPECT_EQ(dump.platform, 0x8201u);
        EXPECT_EQ(dump.processId, static_cast<std::uint32_t>(outcome.pid));
        EXPECT_EQ(dump.systemText.rfind("Linux ", 0), 0u) << dump.systemText;

        EXPECT_EQ(dump.exceptionCode, static_cast<std::uint32_t>(c.signal));
        if (c.signalCode != 0) {
            EXPECT_EQ(dump.exceptionFlags, c.signalCode);
        }
        ASSERT_EQ(dump.threads.size(), 1u);
        const MiniDumpReader::Thread& thread = dump.threads[0];
        EXPECT_EQ(thread.id, dump.exceptionThread);
        EXPECT_NE(thread.id, 0u);
        EXPECT_EQ(thread.context.rip, dump.exceptionContext.rip);
        EXPECT_EQ(thread.context.flags & 0x00100000u, 0x00100000u);
        EXPECT_NE(thread.context.rip, 0u);
        ASSERT_FALSE(thread.stack.empty());
        if (c.mode == "overflow") {
            // The stack pointer may have left the stack; what is kept starts at its lowest page.
            EXPECT_LE(thread.stackStart, thread.context.rsp + 4096);
            EXPECT_GT(thread.stackStart + thread.stack.size(), thread.context.rsp);
        } else {
            EXPECT_GE(thread.context.rsp, thread.stackStart);
            EXPECT_LT(thread.context.rsp, thread.stackStart + thread.stack.size());
        }
        ASSERT_EQ(dump.memory.size(), 1u);
        EXPECT_EQ(dump.memory[0].first, thread.stackStart);
        EXPECT_EQ(dump.memory[0].second, thread.stack.size());

        const MiniDumpReader::Module* executable = nullptr;
        for (const auto& module : dump.modules)
            if (module.name == program.string())
                executable = &module;
        ASSERT_NE(executable, nullptr) << "no module named " << program;
        EXPECT_NE(ModuleAt(dump, thread.context.rip), nullptr);

        if (c.mode == "null" || c.mode == "thread") {
            EXPECT_EQ(dump.exceptionAddress, 0u);
            EXPECT_EQ(ModuleAt(dump, thread.context.rip), executable);
            // The stack holds the return address into the caller of the faulting function.
            bool returnAddress = false;
            for (std::size_t at = 0; at + 8 <= thread.stack.size(); at += 8) {
                std::uint64_t word;
                std::memcpy(&word, thread.stack.data() + at, 8);
                returnAddress = returnAddress || (word != thread.context.rip && ModuleAt(dump, word) == executable);
            }
            EXPECT_TRUE(returnAddress);
        }
        if (c.mode == "divide") {
            EXPECT_EQ(dump.exceptionAddress, thread.context.rip);
        }
        // The main thread's identifier is the process's; the record names the thread that faulted.
        EXPECT_EQ(thread.id == static_cast<std::uint32_t>(outcome.pid), c.mode != "thread");
    }
}

TEST(CrashGuard, ProgramThatReturnsGivesItsResultAndWritesNoDump)
{
    struct Case {
        std::string mode;
        int exitCode;
    };
    const Case cases[] = {
        {"return", 7},
        // Once the guard has returned, a fault goes to the handler that was there before it.
        {"after", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestSupport::TempDir folder;
        Outcome outcome = RunChild(LF_CRASH_CHILD, c.mode, folder.Path());
        ASSERT_TRUE(outcome.finished);
        EXPECT_FALSE(outcome.signaled) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_FALSE(fs::exists(folder / "crash_dump.dmp"));
    }
}
