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

private:
    uint32_t Load(uint32_t offset) const;
    void Store(uint32_t offset, uint32_t value);

    uint32_t Size(uint32_t block) const;
    void SetSize(uint32_t block, uint32_t size);
    bool IsFree(uint32_t block) const;
    void SetFree(uint32_t block, bool isFree);
    bool IsPrevFree(uint32_t block) const;
    void SetPrevFree(uint32_t block, bool isFree);
    uint32_t Next(uint32_t block) const;
    uint32_t LinkNext(uint32_t block);
    void MarkAsFree(uint32_t block);
    void MarkAsUsed(uint32_t block);

    void RemoveFreeBlock(uint32_t block, int fl, int sl);
    void InsertFreeBlock(uint32_t block, int fl, int sl);
    void Remove(uint32_t block);
    void Insert(uint32_t block);
    uint32_t SearchSuitableBlock(int& fl, int& sl) const;
    uint32_t LocateFree(uint32_t size);

    bool CanSplit(uint32_t block, uint32_t size) const;
    uint32_t Split(uint32_t block, uint32_t size);
    uint32_t Absorb(uint32_t prev, uint32_t block);
    uint32_t MergePrev(uint32_t block);
    uint32_t MergeNext(uint32_t block);
    void TrimFree(uint32_t block, uint32_t size);
    uint32_t TrimFreeLeading(uint32_t block, uint32_t size);
    void* PrepareUsed(uint32_t block, uint32_t size);

    uint32_t BlockOf(const void* pointer) const;
    void* PointerOf(uint32_t block) const;

    uint8_t* m_base;
};
} // namespace SE
