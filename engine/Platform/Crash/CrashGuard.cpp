#include "Platform/Crash/CrashGuard.h"

#include "Platform/Crash/CrashGuardBox.h"
#include "Platform/Crash/CrashGuardStack.h"
#include "Platform/Crash/MiniDumpFault.h"
#include "Platform/Crash/MiniDumpWriter.h"
#include "Platform/Thread.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orlavane {

namespace {

constexpr int GuardedSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int GuardedCount = sizeof GuardedSignals / sizeof GuardedSignals[0];

// Whether the dump thread still waits (guarding), is dumping a fault (crashed) or has been sent
// away because the program returned (ended).
enum class GuardState { guarding, crashed, ended };

// Written before the handler is installed; afterwards the handler and the dump thread meet only
// through the state and the two pipes.
struct CrashGuardRecord {
    pid_t processId;
    std::uint32_t dumpThreadId;
    std::atomic<GuardState> state;
    // Wakes the dump thread: after a fault, or when the program returns.
    int wakePipe[2];
    // Tells the faulting thread that the dump is written.
    int donePipe[2];
    MiniDumpFault fault;
    struct sigaction previous[GuardedCount];
};

CrashGuardRecord Guard;

std::uint32_t CurrentThreadId()
{
    return static_cast<std::uint32_t>(syscall(SYS_gettid));
}

void WriteByte(int fd)
{
    char byte = 1;
    while (write(fd, &byte, 1) < 0 && errno == EINTR) {}
}

void ReadByte(int fd)
{
    char byte;
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {}
}

void ClosePipes()
{
    for (int fd : {Guard.wakePipe[0], Guard.wakePipe[1], Guard.donePipe[0], Guard.donePipe[1]})
        close(fd);
}

// The signal's own action ends the process once the handler returns.
void Die(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    syscall(SYS_tgkill, Guard.processId, CurrentThreadId(), signal);
}

void CrashExceptionFilter(int signal, siginfo_t* info, void* context)
{
    std::uint32_t self = CurrentThreadId();
    // The dump itself failed, or a child forked from the game (a message box's) faulted, which
    // has no dump thread to wait for: nothing is left to wait for.
    if (self == Guard.dumpThreadId || getpid() != Guard.processId) {
        Die(signal);
        return;
    }
    switch (Guard.state.exchange(GuardState::crashed)) {
    case GuardState::guarding:
        break;
    case GuardState::crashed:
        // Another thread's fault is being dumped; the process ends with it.
        for (;;)
            pause();
    case GuardState::ended:
        // The program returned and the dump thread is gone: waiting for it would never end.
        Die(signal);
        return;
    }

    MiniDumpFault& fault = Guard.fault;
    const ucontext_t* registers = static_cast<const ucontext_t*>(context);
    fault.processId = static_cast<std::uint32_t>(Guard.processId);
    fault.threadId = self;
    fault.threadPointer = static_cast<std::uint64_t>(pthread_self());
    fault.signal = signal;
    fault.signalCode = info->si_code;
    fault.address = reinterpret_cast<std::uint64_t>(info->si_addr);
    std::memcpy(&fault.context, registers, sizeof fault.context);
    fault.hasFloatState = registers->uc_mcontext.fpregs != nullptr;
    if (fault.hasFloatState)
        std::memcpy(&fault.floatState, registers->uc_mcontext.fpregs, sizeof fault.floatState);

    WriteByte(Guard.wakePipe[1]);
    ReadByte(Guard.donePipe[0]);
    Die(signal);
}

void CrashDumpThread(void*)
{
    ReadByte(Guard.wakePipe[0]);
    if (Guard.state != GuardState::crashed)
        return;
    // Made first, so an older dump is replaced even if the user never closes the box.
    int fd = open("crash_dump.dmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ShowCrashBox();
    if (fd >= 0) {
        MiniDumpWriter(fd).Write(Guard.fault);
        close(fd);
    }
    WriteByte(Guard.donePipe[1]);
}

}

int RunWithCrashGuard(GameMainFunction gameMain)
{
    Guard.processId = getpid();
    Guard.state = GuardState::guarding;
    // Without its pipes or its thread the guard cannot work; the game runs unguarded.
    if (pipe2(Guard.wakePipe, O_CLOEXEC) != 0 || pipe2(Guard.donePipe, O_CLOEXEC) != 0)
        return gameMain();
    CrashGuardStack stack;

    // Every signal that can be held off is kept away from the dump thread: process signals go to
    // the threads that run the program.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    Thread dumpThread(nullptr, &CrashDumpThread);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!dumpThread.IsValid()) {
        ClosePipes();
        return gameMain();
    }
    Guard.dumpThreadId = dumpThread.GetId();

    struct sigaction action {};
    action.sa_sigaction = &CrashExceptionFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : GuardedSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < GuardedCount; ++i)
        sigaction(GuardedSignals[i], &action, &Guard.previous[i]);

    int result = gameMain();

    // A fault on another thread that came first is being dumped, and the process ends with it.
    if (Guard.state.exchange(GuardState::ended) != GuardState::guarding) {
        for (;;)
            pause();
    }
    WriteByte(Guard.wakePipe[1]);
    dumpThread.Wait();
    for (int i = 0; i < GuardedCount; ++i)
        sigaction(GuardedSignals[i], &Guard.previous[i], nullptr);
    ClosePipes();
    return result;
}

}
