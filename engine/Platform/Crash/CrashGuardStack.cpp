#include "Platform/Crash/CrashGuardStack.h"

#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace Orlavane {

namespace {

// Room for the kernel's signal frame with the widest register files and the handler itself.
constexpr std::size_t StackSize = 64 * 1024;

}

CrashGuardStack::CrashGuardStack()
{
    stack_t current;
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t size = StackSize + page;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    // The lowest page stays inaccessible, so an overflow of this stack faults instead of
    // writing over whatever lies below.
    mprotect(memory, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = StackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, size);
        return;
    }
    m_memory = memory;
    m_size = size;
}

CrashGuardStack::~CrashGuardStack()
{
    if (!m_memory)
        return;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(m_memory, m_size);
}

}
