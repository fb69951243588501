#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace SE
{
// Two-level segregated-fit heap laid out inside a pool's memory. All links are 32-bit offsets
// from the heap's start, so the control block and block headers have the same sizes on every
// platform: 3188 bytes of control, 8 bytes of pool overhead, 4 bytes per allocated block.
// The handle holds nothing but the heap's address; every state lives in the memory itself.
class CSeTlsfHeap
{
public:
    static constexpr uint32_t ControlSize = 3188;
    static constexpr uint32_t Overhead = 3196; // control block plus first-block header and sentinel
    static constexpr uint32_t MinBlockSize = 12;
    static constexpr uint32_t MaxBlockSize = 1u << 30;
    static constexpr uint32_t BlockHeaderOverhead = 4;

    explicit CSeTlsfHeap(void* memory) : m_base(static_cast<uint8_t*>(memory)) {}

    // Builds an empty heap over bytes of memory; prints the size range and fails when the usable
    // size ((bytes - 3196) rounded down to 4) lies outside 12 .. 2^30.
    static bool Create(void* memory, uint32_t bytes);

    void* Malloc(uint32_t size);
    void* Memalign(uint32_t alignment, uint32_t size);
    void Free(void* pointer);

    // Size word of an allocated block (what the block holds, not counting its 4-byte header): the
    // word just before the user pointer, without its two flag bits. Inline, as every allocation
    // and free of a pool counts it.
    static uint32_t BlockSize(const void* pointer)
    {
        uint32_t word;
        std::memcpy(&word, static_cast<const uint8_t*>(pointer) - BlockHeaderOverhead, sizeof(word));
        return word & ~3u;
    }

    // Walks the heap built over bytes of memory: the blocks in address order, then every free list
    // and bitmap. Returns what it found wrong, or null for a consistent heap. For tests and
    // debugging: it reads every block.
    const char* Check(uint32_t bytes) const;

private:
    uint8_t* m_base;
};
} // namespace SE
