// Runs one deliberate fault under the crash guard, for the crash-guard tests.
// Usage: crash_child null|abort|divide|overflow|thread|throw|return|previous|after
// "previous" faults under the guard with a handler of the program's own installed before it;
// "after" faults with that handler once the guard has returned.
#include "Platform/Crash/CrashGuard.h"
#include "Platform/Thread.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* Mode = "return";

__attribute__((noipa, no_sanitize("address", "undefined"))) void DereferenceNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

__attribute__((noipa, no_sanitize("undefined"))) int Divide(int a, int b)
{
    return a / b;
}

// Runs until the stack is gone; the fault is then handled on the alternate signal stack.
__attribute__((noipa, no_sanitize("address", "undefined"))) int Recurse(int depth)
{
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (depth < 0)
        return 0;
    return Recurse(depth + 1) + frame[0];
}

void FaultOnThread(void*)
{
    DereferenceNull();
}

// The program's own fault handler, which the guard replaces while it runs.
constexpr int PreviousHandlerExit = 42;

void PreviousHandler(int)
{
    _exit(PreviousHandlerExit);
}

void InstallPreviousHandler()
{
    struct sigaction action {};
    action.sa_handler = &PreviousHandler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
}

int GameMain()
{
    if (std::strcmp(Mode, "null") == 0) {
        DereferenceNull();
    } else if (std::strcmp(Mode, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(Mode, "divide") == 0) {
        volatile int zero = 0;
        return Divide(1, zero);
    } else if (std::strcmp(Mode, "overflow") == 0) {
        return Recurse(0);
    } else if (std::strcmp(Mode, "thread") == 0) {
        Orlavane::Thread thread(nullptr, &FaultOnThread);
        thread.Wait();
    } else if (std::strcmp(Mode, "throw") == 0) {
        throw std::runtime_error("thrown and never caught");
    } else if (std::strcmp(Mode, "previous") == 0) {
        DereferenceNull();
    }
    return 7;
}

}

int main(int argc, char** argv)
{
    // The dump is what the tests read; a core file would only cost time.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (argc > 1)
        Mode = argv[1];
    const bool after = std::strcmp(Mode, "after") == 0;
    if (after || std::strcmp(Mode, "previous") == 0)
        InstallPreviousHandler();
    int result = Orlavane::RunWithCrashGuard(&GameMain);
    if (after)
        DereferenceNull();
    return result;
}
