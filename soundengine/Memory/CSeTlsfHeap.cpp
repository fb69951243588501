#include "Memory/CSeTlsfHeap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SE
{
namespace
{
constexpr int SlIndexCountLog2 = 5;
constexpr int SlIndexCount = 1 << SlIndexCountLog2; // 32
constexpr int FlIndexCount = 24;
constexpr uint32_t SmallBlockSize = 128;
constexpr int SmallBlockFls = 7; // the highest bit of SmallBlockSize
constexpr uint32_t AlignSize = 4;

// Block header: previous physical block, size word, then (free blocks only) next and previous free.
// The previous-block word lies in the last word of the previous block and is valid only while that
// block is free.
constexpr uint32_t PrevPhysField = 0;
constexpr uint32_t SizeField = 4;
constexpr uint32_t NextFreeField = 8;
constexpr uint32_t PrevFreeField = 12;
constexpr uint32_t BlockHeaderSize = 16;
constexpr uint32_t BlockStartOffset = 8;
constexpr uint32_t HeaderOverhead = CSeTlsfHeap::BlockHeaderOverhead;

constexpr uint32_t FreeBit = 1;
constexpr uint32_t PrevFreeBit = 2;
constexpr uint32_t FlagBits = FreeBit | PrevFreeBit;

// Control block: the shared null block at offset 0, the first-level bitmap, the second-level
// bitmaps and the list heads. Offset 0 doubles as "no block".
constexpr uint32_t NullBlock = 0;
constexpr uint32_t FlBitmapOffset = 16;
constexpr uint32_t SlBitmapOffset = 20;
constexpr uint32_t HeadsOffset = SlBitmapOffset + 4 * FlIndexCount;
constexpr uint32_t FirstBlock = CSeTlsfHeap::ControlSize - HeaderOverhead;

static_assert(HeadsOffset + 4 * FlIndexCount * SlIndexCount == CSeTlsfHeap::ControlSize);

constexpr uint32_t SlBitmapAt(int fl)
{
    return SlBitmapOffset + 4 * static_cast<uint32_t>(fl);
}
constexpr uint32_t HeadAt(int fl, int sl)
{
    return HeadsOffset + 4 * static_cast<uint32_t>(fl * SlIndexCount + sl);
}

int Fls(uint32_t value)
{
    return 31 - __builtin_clz(value);
}
int Ffs(uint32_t value)
{
    return __builtin_ctz(value);
}

// A size's list: 32 lists of 4 bytes each below 256 bytes, then 32 lists for each power of two.
// Computed without a branch, as small and large sizes come mixed and a mispredicted branch costs
// more than the arithmetic: below 256 the shift is 2 and the first level 0 or 1.
void MappingInsert(uint32_t size, int& fl, int& sl)
{
    const int f = Fls(size | SmallBlockSize);
    const uint32_t index =
        (static_cast<uint32_t>(f - SmallBlockFls) << SlIndexCountLog2) + (size >> (f - SlIndexCountLog2));
    fl = static_cast<int>(index >> SlIndexCountLog2);
    sl = static_cast<int>(index & (SlIndexCount - 1));
}

// Rounds up to the next class so that every block of the class found is large enough; nothing is
// added below 64 bytes.
void MappingSearch(uint32_t size, int& fl, int& sl)
{
    size += (1u << (Fls(size | (1u << SlIndexCountLog2)) - SlIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

// Request rounded up to the alignment (a power of two) and to the smallest block; 0 for 0 or too
// large. A mask, where a division by an alignment known only at run time cost a division.
uint32_t AdjustRequest(uint64_t size, uint32_t align)
{
    if (size == 0 || size >= CSeTlsfHeap::MaxBlockSize)
        return 0;
    uint64_t aligned = (size + align - 1) & ~static_cast<uint64_t>(align - 1);
    return static_cast<uint32_t>(std::max<uint64_t>(aligned, CSeTlsfHeap::MinBlockSize));
}

// What a pool of bytes leaves for blocks once the control block is in it, on the 4-byte grid.
uint32_t UsableSize(uint32_t bytes)
{
    return bytes > CSeTlsfHeap::Overhead ? ((bytes - CSeTlsfHeap::Overhead) & ~(AlignSize - 1)) : 0;
}

// The steps of an allocation and a free over the heap's memory. The base lives in a register for
// the whole call: a store through a byte pointer may alias anything, so a heap that read its base
// from its handle after every store paid a reload each time, and each step reads a header word
// once and keeps it rather than asking for the size, the flags and the next block one by one.
// Every step is inlined into the entry points, where a call costs about as much as the step.
class Heap
{
public:
    explicit Heap(uint8_t* base) : m_base(base) {}

    [[gnu::always_inline]] uint32_t Load(uint32_t offset) const
    {
        uint32_t value;
        std::memcpy(&value, m_base + offset, sizeof(value));
        return value;
    }
    [[gnu::always_inline]] void Store(uint32_t offset, uint32_t value) const
    {
        std::memcpy(m_base + offset, &value, sizeof(value));
    }

    // A free list's head is the one block whose previous free link is null: the link to a removed
    // block lies in its previous block or, for the head, in the list's head word. Which of the two,
    // and whether the list's bits go, are chosen without a branch: whether a block is a head and
    // whether it is alone are as good as random, and a mispredicted branch costs more than the
    // stores to the control block, which is always in the cache.
    [[gnu::always_inline]] void Remove(uint32_t block, uint32_t size) const
    {
        int fl, sl;
        MappingInsert(size, fl, sl);
        const uint32_t prev = Load(block + PrevFreeField);
        const uint32_t next = Load(block + NextFreeField);
        Store(next + PrevFreeField, prev);
        // A mask rather than a conditional, which the compiler turns into the branch this avoids.
        const uint32_t hasPrev = 0u - static_cast<uint32_t>(prev != NullBlock);
        Store(((prev + NextFreeField) & hasPrev) | (HeadAt(fl, sl) & ~hasPrev), next);
        ClearBitsIf((prev | next) == NullBlock, fl, sl);
    }

    [[gnu::always_inline]] void Insert(uint32_t block, uint32_t size) const
    {
        int fl, sl;
        MappingInsert(size, fl, sl);
        const uint32_t current = Load(HeadAt(fl, sl));
        Store(block + NextFreeField, current);
        Store(block + PrevFreeField, NullBlock);
        Store(current + PrevFreeField, block);
        Store(HeadAt(fl, sl), block);
        Store(FlBitmapOffset, Load(FlBitmapOffset) | (1u << fl));
        Store(SlBitmapAt(fl), Load(SlBitmapAt(fl)) | (1u << sl));
    }

    // Takes the head of the first list whose every block holds size bytes; null when none does.
    [[gnu::always_inline]] uint32_t Take(uint32_t size) const
    {
        if (!size)
            return NullBlock;
        int fl, sl;
        MappingSearch(size, fl, sl);
        // A request just below the largest size rounds up past the last class: nothing can hold it.
        if (fl >= FlIndexCount)
            return NullBlock;
        uint32_t slMap = Load(SlBitmapAt(fl)) & (~0u << sl);
        if (!slMap)
        {
            const uint32_t flMap = Load(FlBitmapOffset) & (~0u << (fl + 1));
            if (!flMap)
                return NullBlock;
            fl = Ffs(flMap);
            slMap = Load(SlBitmapAt(fl));
        }
        sl = Ffs(slMap);
        const uint32_t block = Load(HeadAt(fl, sl));
        const uint32_t next = Load(block + NextFreeField);
        Store(next + PrevFreeField, NullBlock);
        Store(HeadAt(fl, sl), next);
        ClearBitsIf(next == NullBlock, fl, sl);
        return block;
    }

    // Hands out a taken block of at least size bytes, its tail split off as a free block when the
    // tail can hold a block of its own. A used block's successor never reads its previous-block
    // word, so the tail's is left alone.
    [[gnu::always_inline]] void* Use(uint32_t block, uint32_t size) const
    {
        const uint32_t word = Load(block + SizeField);
        const uint32_t blockSize = word & ~FlagBits;
        if (blockSize >= BlockHeaderSize + size)
        {
            // The block's successor keeps its previous-free flag: it now follows the free tail.
            const uint32_t tail = block + size + HeaderOverhead;
            const uint32_t tailSize = blockSize - size - HeaderOverhead;
            Store(block + blockSize + HeaderOverhead + PrevPhysField, tail);
            Store(tail + SizeField, tailSize | FreeBit);
            Insert(tail, tailSize);
            Store(block + SizeField, size | (word & PrevFreeBit));
        }
        else
        {
            const uint32_t next = block + blockSize + HeaderOverhead;
            Store(next + SizeField, Load(next + SizeField) & ~PrevFreeBit);
            Store(block + SizeField, word & ~FreeBit);
        }
        return m_base + block + BlockStartOffset;
    }

    // Splits gap bytes off the front of a taken block as a free block and returns the rest, still
    // taken; returns the block whole when it cannot be split.
    [[gnu::always_inline]] uint32_t TrimLeading(uint32_t block, uint32_t gap) const
    {
        const uint32_t word = Load(block + SizeField);
        const uint32_t blockSize = word & ~FlagBits;
        if (blockSize < BlockHeaderSize + gap)
            return block;
        const uint32_t rest = block + gap;
        const uint32_t leadingSize = gap - HeaderOverhead;
        Store(rest + PrevPhysField, block);
        Store(rest + SizeField, (blockSize - gap) | FreeBit | PrevFreeBit);
        Store(block + SizeField, leadingSize | (word & FlagBits));
        Insert(block, leadingSize);
        return rest;
    }

private:
    // A list's bits are set exactly while it holds a block.
    [[gnu::always_inline]] void ClearBitsIf(bool emptied, int fl, int sl) const
    {
        const uint32_t slMap = Load(SlBitmapAt(fl)) & ~(static_cast<uint32_t>(emptied) << sl);
        Store(SlBitmapAt(fl), slMap);
        Store(FlBitmapOffset, Load(FlBitmapOffset) & ~(static_cast<uint32_t>(slMap == 0) << fl));
    }

    uint8_t* const m_base;
};
} // namespace

bool CSeTlsfHeap::Create(void* memory, uint32_t bytes)
{
    const uint32_t usable = UsableSize(bytes);
    if (!memory || usable < MinBlockSize || usable > MaxBlockSize)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n", Overhead + MinBlockSize,
            Overhead + MaxBlockSize);
        std::fflush(stdout);
        return false;
    }

    std::memset(memory, 0, ControlSize);
    Heap heap(static_cast<uint8_t*>(memory));

    // The first block's previous-block word lies in the last word of the control block; it is never
    // read because nothing precedes the first block.
    heap.Store(FirstBlock + SizeField, usable | FreeBit);
    heap.Insert(FirstBlock, usable);

    const uint32_t sentinel = FirstBlock + usable + HeaderOverhead;
    heap.Store(sentinel + PrevPhysField, FirstBlock);
    heap.Store(sentinel + SizeField, PrevFreeBit);
    return true;
}

void* CSeTlsfHeap::Malloc(uint32_t size)
{
    const Heap heap(m_base);
    const uint32_t adjusted = AdjustRequest(size, AlignSize);
    const uint32_t block = heap.Take(adjusted);
    return block != NullBlock ? heap.Use(block, adjusted) : nullptr;
}

void* CSeTlsfHeap::Memalign(uint32_t alignment, uint32_t size)
{
    if (alignment <= AlignSize)
        return Malloc(size);
    const uint32_t adjusted = AdjustRequest(size, AlignSize);
    if (adjusted == 0)
        return nullptr;

    // Gaps must stay whole 4-byte blocks: only power-of-two alignments over a 4-aligned heap work.
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    if ((alignment & (alignment - 1)) != 0 || (base & (AlignSize - 1)) != 0)
        return nullptr;

    const Heap heap(m_base);
    const uint32_t gapMinimum = BlockHeaderSize;
    uint32_t searchSize = AdjustRequest(static_cast<uint64_t>(adjusted) + alignment + gapMinimum, alignment);
    uint32_t block = heap.Take(searchSize);
    if (block == NullBlock)
        return nullptr;

    const uintptr_t pointer = base + block + BlockStartOffset;
    auto alignUp = [alignment](uintptr_t value)
    { return (value + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1); };
    uintptr_t aligned = alignUp(pointer);
    uintptr_t gap = aligned - pointer;
    if (gap && gap < gapMinimum)
    {
        uintptr_t offset = std::max<uintptr_t>(gapMinimum - gap, alignment);
        aligned = alignUp(aligned + offset);
        gap = aligned - pointer;
    }
    if (gap)
        block = heap.TrimLeading(block, static_cast<uint32_t>(gap));
    return heap.Use(block, adjusted);
}

void CSeTlsfHeap::Free(void* pointer)
{
    if (!pointer)
        return;
    const Heap heap(m_base);
    uint32_t block = static_cast<uint32_t>(static_cast<uint8_t*>(pointer) - m_base) - BlockStartOffset;
    uint32_t word = heap.Load(block + SizeField);
    uint32_t size = word & ~FlagBits;
    uint32_t next = block + size + HeaderOverhead;
    const uint32_t nextWord = heap.Load(next + SizeField);

    if (word & PrevFreeBit)
    {
        const uint32_t prev = heap.Load(block + PrevPhysField);
        word = heap.Load(prev + SizeField);
        const uint32_t prevSize = word & ~FlagBits;
        heap.Remove(prev, prevSize);
        size += prevSize + HeaderOverhead;
        block = prev;
    }
    if (nextWord & FreeBit)
    {
        // The block after a free one already has its previous-free flag.
        const uint32_t nextSize = nextWord & ~FlagBits;
        heap.Remove(next, nextSize);
        size += nextSize + HeaderOverhead;
        next = block + size + HeaderOverhead;
    }
    else
        heap.Store(next + SizeField, nextWord | PrevFreeBit);

    heap.Store(next + PrevPhysField, block);
    heap.Store(block + SizeField, size | FreeBit | (word & PrevFreeBit));
    heap.Insert(block, size);
}

const char* CSeTlsfHeap::Check(uint32_t bytes) const
{
    const Heap heap(m_base);
    const uint32_t usable = UsableSize(bytes);
    const uint32_t end = FirstBlock + usable + HeaderOverhead; // where the sentinel lies

    // Physical order: sizes that tile the pool, flags that agree with the neighbour, no two free
    // blocks side by side.
    uint32_t freeBlocks = 0;
    bool prevFree = false;
    uint32_t prev = NullBlock;
    uint32_t block = FirstBlock;
    while (block != end)
    {
        if (block > end)
            return "a block runs past the end of the pool";
        const uint32_t word = heap.Load(block + SizeField);
        const uint32_t size = word & ~FlagBits;
        if (size < MinBlockSize || size % AlignSize != 0)
            return "a block has a size below the smallest block or off the 4-byte grid";
        if (((word & PrevFreeBit) != 0) != prevFree)
            return "a block's previous-free flag disagrees with the block before it";
        if (prevFree && heap.Load(block + PrevPhysField) != prev)
            return "a block after a free block does not name it as its previous block";
        const bool isFree = (word & FreeBit) != 0;
        if (isFree && prevFree)
            return "two free blocks lie side by side";
        freeBlocks += isFree;
        prevFree = isFree;
        prev = block;
        block += size + HeaderOverhead;
    }
    const uint32_t sentinelWord = heap.Load(end + SizeField);
    if ((sentinelWord & ~FlagBits) != 0 || (sentinelWord & FreeBit) != 0)
        return "the sentinel after the last block is not an empty used block";
    if (((sentinelWord & PrevFreeBit) != 0) != prevFree)
        return "the sentinel's previous-free flag disagrees with the last block";
    if (prevFree && heap.Load(end + PrevPhysField) != prev)
        return "the sentinel does not name the free block before it";

    // Lists: every listed block free and of its list's class, links both ways, bitmaps exactly the
    // non-empty lists, and every free block on a list.
    uint32_t listed = 0;
    const uint32_t flMap = heap.Load(FlBitmapOffset);
    for (int fl = 0; fl < FlIndexCount; ++fl)
    {
        const uint32_t slMap = heap.Load(SlBitmapAt(fl));
        if (((flMap >> fl) & 1u) != (slMap != 0))
            return "a first-level bit disagrees with its second-level bitmap";
        for (int sl = 0; sl < SlIndexCount; ++sl)
        {
            uint32_t listedBlock = heap.Load(HeadAt(fl, sl));
            if (((slMap >> sl) & 1u) != (listedBlock != NullBlock))
                return "a second-level bit disagrees with its list";
            uint32_t previous = NullBlock;
            while (listedBlock != NullBlock)
            {
                if (listedBlock < FirstBlock || listedBlock >= end || ++listed > freeBlocks)
                    return "a free list holds a block that is not a free block of the pool";
                const uint32_t word = heap.Load(listedBlock + SizeField);
                int blockFl, blockSl;
                MappingInsert(word & ~FlagBits, blockFl, blockSl);
                if (!(word & FreeBit) || blockFl != fl || blockSl != sl)
                    return "a free list holds a used block or a block of another size class";
                if (heap.Load(listedBlock + PrevFreeField) != previous)
                    return "a free block's previous link does not name the block before it in its list";
                previous = listedBlock;
                listedBlock = heap.Load(listedBlock + NextFreeField);
            }
        }
    }
    if (listed != freeBlocks)
        return "a free block is on no free list";
    return nullptr;
}
} // namespace SE
