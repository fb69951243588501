#pragma once
// The alternate signal stack of one thread, on which the crash guard's fault handler runs, so
// that a thread that overflowed its own stack can still be dumped. Lives as long as the thread
// body that made it; a thread that already has an alternate stack keeps it.
#include <cstddef>

namespace Orlavane {

class CrashGuardStack {
public:
    CrashGuardStack();
    ~CrashGuardStack();
    CrashGuardStack(const CrashGuardStack&) = delete;
    CrashGuardStack& operator=(const CrashGuardStack&) = delete;

    // False when the thread had its own stack already or none could be made.
    bool Installed() const { return m_memory != nullptr; }

private:
    void* m_memory = nullptr;
    std::size_t m_size = 0;
};

}
