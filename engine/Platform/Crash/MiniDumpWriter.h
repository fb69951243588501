#pragma once
// Writes the minidump of this process after a fault: system information, the faulting thread
// with its registers and stack, the memory list, the loaded modules read from /proc/self/maps,
// the exception record and the process identifier. It runs after the heap may have been broken,
// so it allocates nothing: its tables and its output buffer are static, and only one writer
// works at a time.
#include "Platform/Crash/MiniDumpFault.h"

#include <cstddef>
#include <cstdint>

namespace Orlavane {

class MiniDumpWriter {
public:
    // fd is written from its current position on and stays open.
    explicit MiniDumpWriter(int fd) : m_fd(fd) {}

    // False when the file could not be written whole.
    bool Write(const MiniDumpFault& fault);

private:
    void Append(const void* data, std::size_t size);
    void AppendZeros(std::size_t size);
    // Pads the output to a multiple of 8, so that every record starts aligned.
    void Align();
    // Bytes of this process's memory, written straight from where they lie.
    void AppendMemory(std::uint64_t address, std::size_t size);
    // A MINIDUMP_STRING of UTF-8 text; returns its offset.
    std::uint32_t AppendString(const char* text, std::size_t size);
    void Flush();

    int m_fd;
    std::uint32_t m_offset = 0;
    std::size_t m_buffered = 0;
    bool m_failed = false;
};

}
