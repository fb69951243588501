#include "Memory/CSeTlsfHeap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SE
{
// Every step of an allocation and a free is a few loads and stores; they are inlined into the two
// entry points, where the calls between them cost about as much as the steps.
namespace
{
constexpr int SlIndexCountLog2 = 5;
constexpr int SlIndexCount = 1 << SlIndexCountLog2; // 32
constexpr int FlIndexCount = 24;
constexpr uint32_t SmallBlockSize = 128;
constexpr uint32_t AlignSize = 4;

// Block header: previous physical block, size word, then (free blocks only) next and previous free.
constexpr uint32_t PrevPhysField = 0;
constexpr uint32_t SizeField = 4;
constexpr uint32_t NextFreeField = 8;
constexpr uint32_t PrevFreeField = 12;
constexpr uint32_t BlockHeaderSize = 16;
constexpr uint32_t BlockStartOffset = 8;

constexpr uint32_t FreeBit = 1;
constexpr uint32_t PrevFreeBit = 2;

// Control block: the shared null block at offset 0, the first-level bitmap, the second-level
// bitmaps and the list heads. Offset 0 doubles as "no block".
constexpr uint32_t NullBlock = 0;
constexpr uint32_t FlBitmapOffset = 16;
constexpr uint32_t SlBitmapOffset = 20;
constexpr uint32_t HeadsOffset = SlBitmapOffset + 4 * FlIndexCount;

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

void MappingInsert(uint32_t size, int& fl, int& sl)
{
    if (size < SmallBlockSize)
    {
        fl = 0;
        sl = static_cast<int>(size / (SmallBlockSize / SlIndexCount));
    }
    else
    {
        int f = Fls(size);
        sl = static_cast<int>((size >> (f - SlIndexCountLog2)) ^ (1u << SlIndexCountLog2));
        fl = f - (SlIndexCountLog2 + 1);
    }
}

// Rounds up to the next class so that every block of the class found is large enough.
void MappingSearch(uint32_t size, int& fl, int& sl)
{
    if (size >= (1u << SlIndexCountLog2))
        size += (1u << (Fls(size) - SlIndexCountLog2)) - 1;
    MappingInsert(size, fl, sl);
}

// Request rounded up to the alignment and to the smallest block; 0 for 0 or too large.
uint32_t AdjustRequest(uint64_t size, uint32_t align)
{
    if (size == 0 || size >= CSeTlsfHeap::MaxBlockSize)
        return 0;
    uint64_t aligned = (size + align - 1) / align * align;
    return static_cast<uint32_t>(std::max<uint64_t>(aligned, CSeTlsfHeap::MinBlockSize));
}
} // namespace

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::Load(uint32_t offset) const
{
    uint32_t value;
    std::memcpy(&value, m_base + offset, sizeof(value));
    return value;
}

[[gnu::always_inline]] inline void CSeTlsfHeap::Store(uint32_t offset, uint32_t value)
{
    std::memcpy(m_base + offset, &value, sizeof(value));
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::Size(uint32_t block) const
{
    return Load(block + SizeField) & ~(FreeBit | PrevFreeBit);
}

[[gnu::always_inline]] inline void CSeTlsfHeap::SetSize(uint32_t block, uint32_t size)
{
    Store(block + SizeField, size | (Load(block + SizeField) & (FreeBit | PrevFreeBit)));
}

[[gnu::always_inline]] inline bool CSeTlsfHeap::IsFree(uint32_t block) const
{
    return (Load(block + SizeField) & FreeBit) != 0;
}

[[gnu::always_inline]] inline void CSeTlsfHeap::SetFree(uint32_t block, bool isFree)
{
    uint32_t word = Load(block + SizeField);
    Store(block + SizeField, isFree ? (word | FreeBit) : (word & ~FreeBit));
}

[[gnu::always_inline]] inline bool CSeTlsfHeap::IsPrevFree(uint32_t block) const
{
    return (Load(block + SizeField) & PrevFreeBit) != 0;
}

[[gnu::always_inline]] inline void CSeTlsfHeap::SetPrevFree(uint32_t block, bool isFree)
{
    uint32_t word = Load(block + SizeField);
    Store(block + SizeField, isFree ? (word | PrevFreeBit) : (word & ~PrevFreeBit));
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::Next(uint32_t block) const
{
    return block + BlockStartOffset + Size(block) - BlockHeaderOverhead;
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::LinkNext(uint32_t block)
{
    uint32_t next = Next(block);
    Store(next + PrevPhysField, block);
    return next;
}

[[gnu::always_inline]] inline void CSeTlsfHeap::MarkAsFree(uint32_t block)
{
    uint32_t next = LinkNext(block);
    SetPrevFree(next, true);
    SetFree(block, true);
}

[[gnu::always_inline]] inline void CSeTlsfHeap::MarkAsUsed(uint32_t block)
{
    SetPrevFree(Next(block), false);
    SetFree(block, false);
}

[[gnu::always_inline]] inline void CSeTlsfHeap::RemoveFreeBlock(uint32_t block, int fl, int sl)
{
    uint32_t prev = Load(block + PrevFreeField);
    uint32_t next = Load(block + NextFreeField);
    Store(next + PrevFreeField, prev);
    Store(prev + NextFreeField, next);
    if (Load(HeadAt(fl, sl)) == block)
    {
        Store(HeadAt(fl, sl), next);
        if (next == NullBlock)
        {
            uint32_t slMap = Load(SlBitmapAt(fl)) & ~(1u << sl);
            Store(SlBitmapAt(fl), slMap);
            if (!slMap)
                Store(FlBitmapOffset, Load(FlBitmapOffset) & ~(1u << fl));
        }
    }
}

[[gnu::always_inline]] inline void CSeTlsfHeap::InsertFreeBlock(uint32_t block, int fl, int sl)
{
    uint32_t current = Load(HeadAt(fl, sl));
    Store(block + NextFreeField, current);
    Store(block + PrevFreeField, NullBlock);
    Store(current + PrevFreeField, block);
    Store(HeadAt(fl, sl), block);
    Store(FlBitmapOffset, Load(FlBitmapOffset) | (1u << fl));
    Store(SlBitmapAt(fl), Load(SlBitmapAt(fl)) | (1u << sl));
}

[[gnu::always_inline]] inline void CSeTlsfHeap::Remove(uint32_t block)
{
    int fl, sl;
    MappingInsert(Size(block), fl, sl);
    RemoveFreeBlock(block, fl, sl);
}

[[gnu::always_inline]] inline void CSeTlsfHeap::Insert(uint32_t block)
{
    int fl, sl;
    MappingInsert(Size(block), fl, sl);
    InsertFreeBlock(block, fl, sl);
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::SearchSuitableBlock(int& fl, int& sl) const
{
    uint32_t slMap = Load(SlBitmapAt(fl)) & (~0u << sl);
    if (!slMap)
    {
        uint32_t flMap = Load(FlBitmapOffset) & (~0u << (fl + 1));
        if (!flMap)
            return NullBlock;
        fl = Ffs(flMap);
        slMap = Load(SlBitmapAt(fl));
    }
    sl = Ffs(slMap);
    return Load(HeadAt(fl, sl));
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::LocateFree(uint32_t size)
{
    if (!size)
        return NullBlock;
    int fl, sl;
    MappingSearch(size, fl, sl);
    // A request just below the largest size rounds up past the last class: nothing can hold it.
    if (fl >= FlIndexCount)
        return NullBlock;
    uint32_t block = SearchSuitableBlock(fl, sl);
    if (block != NullBlock)
        RemoveFreeBlock(block, fl, sl);
    return block;
}

[[gnu::always_inline]] inline bool CSeTlsfHeap::CanSplit(uint32_t block, uint32_t size) const
{
    return Size(block) >= BlockHeaderSize + size;
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::Split(uint32_t block, uint32_t size)
{
    uint32_t remaining = block + BlockStartOffset + size - BlockHeaderOverhead;
    uint32_t remainingSize = Size(block) - (size + BlockHeaderOverhead);
    Store(remaining + SizeField, remainingSize);
    SetSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::Absorb(uint32_t prev, uint32_t block)
{
    SetSize(prev, Size(prev) + Size(block) + BlockHeaderOverhead);
    LinkNext(prev);
    return prev;
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::MergePrev(uint32_t block)
{
    if (IsPrevFree(block))
    {
        uint32_t prev = Load(block + PrevPhysField);
        Remove(prev);
        block = Absorb(prev, block);
    }
    return block;
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::MergeNext(uint32_t block)
{
    uint32_t next = Next(block);
    if (IsFree(next))
    {
        Remove(next);
        block = Absorb(block, next);
    }
    return block;
}

[[gnu::always_inline]] inline void CSeTlsfHeap::TrimFree(uint32_t block, uint32_t size)
{
    if (CanSplit(block, size))
    {
        uint32_t remaining = Split(block, size);
        LinkNext(block);
        SetPrevFree(remaining, true);
        Insert(remaining);
    }
}

uint32_t CSeTlsfHeap::TrimFreeLeading(uint32_t block, uint32_t size)
{
    uint32_t remaining = block;
    if (CanSplit(block, size))
    {
        remaining = Split(block, size - BlockHeaderOverhead);
        SetPrevFree(remaining, true);
        LinkNext(block);
        Insert(block);
    }
    return remaining;
}

[[gnu::always_inline]] inline void* CSeTlsfHeap::PrepareUsed(uint32_t block, uint32_t size)
{
    if (block == NullBlock)
        return nullptr;
    TrimFree(block, size);
    MarkAsUsed(block);
    return PointerOf(block);
}

[[gnu::always_inline]] inline uint32_t CSeTlsfHeap::BlockOf(const void* pointer) const
{
    return static_cast<uint32_t>(static_cast<const uint8_t*>(pointer) - m_base) - BlockStartOffset;
}

[[gnu::always_inline]] inline void* CSeTlsfHeap::PointerOf(uint32_t block) const
{
    return m_base + block + BlockStartOffset;
}

bool CSeTlsfHeap::Create(void* memory, uint32_t bytes)
{
    uint32_t usable = bytes > Overhead ? ((bytes - Overhead) & ~(AlignSize - 1)) : 0;
    if (!memory || usable < MinBlockSize || usable > MaxBlockSize)
    {
        std::printf("tlsf_create: Pool size must be between %u and %u bytes.\n", Overhead + MinBlockSize,
            Overhead + MaxBlockSize);
        std::fflush(stdout);
        return false;
    }

    CSeTlsfHeap heap(memory);
    std::memset(memory, 0, ControlSize);

    // The first block's previous-block word lies in the last word of the control block; it is never
    // read because nothing precedes the first block.
    uint32_t block = ControlSize - BlockHeaderOverhead;
    heap.Store(block + SizeField, usable);
    heap.SetFree(block, true);
    heap.Insert(block);

    uint32_t sentinel = heap.LinkNext(block);
    heap.Store(sentinel + SizeField, 0);
    heap.SetPrevFree(sentinel, true);
    return true;
}

void* CSeTlsfHeap::Malloc(uint32_t size)
{
    uint32_t adjusted = AdjustRequest(size, AlignSize);
    return PrepareUsed(LocateFree(adjusted), adjusted);
}

void* CSeTlsfHeap::Memalign(uint32_t alignment, uint32_t size)
{
    uint32_t adjusted = AdjustRequest(size, AlignSize);
    if (adjusted == 0)
        return nullptr;
    if (alignment <= AlignSize)
        return PrepareUsed(LocateFree(adjusted), adjusted);

    // Gaps must stay whole 4-byte blocks: only power-of-two alignments over a 4-aligned heap work.
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_base);
    if ((alignment & (alignment - 1)) != 0 || (base & (AlignSize - 1)) != 0)
        return nullptr;

    const uint32_t gapMinimum = BlockHeaderSize;
    uint32_t searchSize = AdjustRequest(static_cast<uint64_t>(adjusted) + alignment + gapMinimum, alignment);
    uint32_t block = LocateFree(searchSize);
    if (block == NullBlock)
        return nullptr;

    const uintptr_t pointer = reinterpret_cast<uintptr_t>(PointerOf(block));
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
        block = TrimFreeLeading(block, static_cast<uint32_t>(gap));
    return PrepareUsed(block, adjusted);
}

void CSeTlsfHeap::Free(void* pointer)
{
    if (!pointer)
        return;
    uint32_t block = BlockOf(pointer);
    MarkAsFree(block);
    block = MergePrev(block);
    block = MergeNext(block);
    Insert(block);
}
} // namespace SE
