#pragma once
// What the fault handler keeps of a fault for the dump: copied on the faulting thread, read by
// the dump thread while the faulting thread waits.
#include <cstdint>
#include <ucontext.h>

namespace Orlavane {

struct MiniDumpFault {
    std::uint32_t processId;
    std::uint32_t threadId;
    // The faulting thread's thread pointer.
    std::uint64_t threadPointer;
    int signal;
    int signalCode;
    // The address the signal names: the data address of a bad access, else the instruction.
    std::uint64_t address;
    ucontext_t context;
    bool hasFloatState;
    // The FXSAVE area the kernel saved.
    struct _libc_fpstate floatState;
};

}
