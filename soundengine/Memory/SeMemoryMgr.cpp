#include "Memory/SeMemoryMgr.h"

#include "Memory/CSeTlsfHeap.h"
#include "Memory/SePoolLock.h"
#include "Platform/CSeAutoLock.h"
#include "Platform/SePageAlloc.h"
#include "Platform/SeTextConv.h"

#include <atomic>
#include <cstring>
#include <new>

SE::SeMemPoolId g_DefaultPoolId = SE::SE_INVALID_POOL_ID;
SE::SeMemPoolId g_LEngineDefaultPoolId = SE::SE_INVALID_POOL_ID;

namespace SE
{
namespace
{
constexpr uint32_t OwnsMemoryFlag = 1;

struct SeMemPoolRecord
{
    uint32_t blockCount = 0; // 0: the record is free
    uint32_t blockSize = 0;
    void* allocatedMemory = nullptr;
    uint8_t* poolMemory = nullptr;
    uint8_t* poolEnd = nullptr; // past the last block
    uint8_t* freeHead = nullptr;
    uint8_t* freeTail = nullptr;
    SeMemPoolAttributes attributes = SeMallocAlloc;
    uint32_t flags = 0;
    SePoolLock lock; // never re-entered
    void* heap = nullptr;
    uint32_t alignment = 0;
    uint32_t usedBytes = 0;
    uint32_t usableSize = 0;
};

uint32_t s_maxPools = 0;
std::atomic<int32_t> s_numPools{0};
SeMemPoolRecord* s_pools = nullptr;
bool s_initialized = false;

// A free fixed block's first word names the next free block as its index + 1; 0 ends the list.
uint32_t ReadLink(const uint8_t* block)
{
    uint32_t link;
    std::memcpy(&link, block, sizeof(link));
    return link;
}

void WriteLink(uint8_t* block, uint32_t link)
{
    std::memcpy(block, &link, sizeof(link));
}

uint32_t BlockIndex(const SeMemPoolRecord& record, const uint8_t* block)
{
    return static_cast<uint32_t>((block - record.poolMemory) / record.blockSize);
}

uint64_t AllocatedBytes(const SeMemPoolRecord& record)
{
    return static_cast<uint64_t>(record.alignment) + static_cast<uint64_t>(record.blockSize) * record.blockCount;
}

void ReleaseMemory(SeMemPoolRecord& record)
{
    if (!(record.flags & OwnsMemoryFlag))
        return;
    if ((record.attributes & SeAllocMask) == SeVirtualAlloc)
        PageFree(record.allocatedMemory, static_cast<size_t>(AllocatedBytes(record)));
    else
        ::operator delete(record.allocatedMemory);
    record.allocatedMemory = nullptr;
    record.poolMemory = nullptr;
    record.poolEnd = nullptr;
}

void ResetRecord(SeMemPoolRecord& record)
{
    record.blockCount = 0;
    record.blockSize = 0;
    record.allocatedMemory = nullptr;
    record.poolMemory = nullptr;
    record.poolEnd = nullptr;
    record.freeHead = nullptr;
    record.freeTail = nullptr;
    record.attributes = SeMallocAlloc;
    record.flags = 0;
    record.heap = nullptr;
    record.alignment = 0;
    record.usedBytes = 0;
    record.usableSize = 0;
}

// Record of a pool in use, or null; no lock (the caller passes ids it created).
SeMemPoolRecord* UsedRecord(SeMemPoolId poolId)
{
    if (!s_pools || poolId < 0 || static_cast<uint32_t>(poolId) >= s_maxPools || s_pools[poolId].blockCount == 0)
        return nullptr;
    return &s_pools[poolId];
}

// A block of the pool's heap, taken under its lock and counted as used; null for a pool without a
// heap or a size it cannot serve.
template <class Take>
void* Allocate(SeMemPoolId poolId, size_t size, Take take)
{
    SeMemPoolRecord* record = UsedRecord(poolId);
    if (!record || size == 0 || size > UINT32_MAX)
        return nullptr;
    CSeAutoLock<SePoolLock> guard(record->lock);
    if (!record->heap)
        return nullptr;
    CSeTlsfHeap heap(record->heap);
    void* pointer = take(heap, *record, static_cast<uint32_t>(size));
    if (pointer)
        record->usedBytes += heap.BlockSize(pointer) + CSeTlsfHeap::BlockHeaderOverhead;
    return pointer;
}

bool Contains(const SeMemPoolRecord& record, const void* pointer)
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    return p >= record.poolMemory && p < record.poolEnd;
}

// Fills a claimed record; false when the memory cannot be had or cannot hold the pool.
bool SetUpPool(SeMemPoolRecord& record, void* memory, uint32_t memorySize, uint32_t blockSize,
    SeMemPoolAttributes attributes, uint32_t alignment)
{
    const uint32_t blockCount = memorySize / blockSize;
    const uint64_t usable = static_cast<uint64_t>(blockCount) * blockSize;
    if (blockCount == 0)
        return false;

    record.blockSize = blockSize;
    record.blockCount = blockCount;
    record.alignment = alignment;
    record.attributes = attributes;
    if (memory)
    {
        record.poolMemory = static_cast<uint8_t*>(memory);
        record.flags &= ~OwnsMemoryFlag;
    }
    else
    {
        const uint64_t bytes = alignment + usable;
        void* allocated = (attributes & SeAllocMask) == SeVirtualAlloc
            ? PageAlloc(static_cast<size_t>(bytes))
            : ::operator new(static_cast<size_t>(bytes), std::nothrow);
        if (!allocated)
            return false;
        record.allocatedMemory = allocated;
        uintptr_t start = reinterpret_cast<uintptr_t>(allocated);
        if (alignment && start % alignment)
            start += alignment - start % alignment;
        record.poolMemory = reinterpret_cast<uint8_t*>(start);
        record.flags |= OwnsMemoryFlag;
    }
    record.usableSize = static_cast<uint32_t>(usable);
    record.poolEnd = record.poolMemory + usable;

    if (attributes & SeFixedSizeBlocksMode)
    {
        for (uint32_t i = 0; i < blockCount; ++i)
            WriteLink(record.poolMemory + static_cast<size_t>(i) * blockSize, i + 1 < blockCount ? i + 2 : 0);
        record.freeHead = record.poolMemory;
        record.freeTail = record.poolMemory + static_cast<size_t>(blockCount - 1) * blockSize;
        return true;
    }

    if (!CSeTlsfHeap::Create(record.poolMemory, record.usableSize))
    {
        ReleaseMemory(record);
        return false;
    }
    record.heap = record.poolMemory;
    record.usableSize -= MemoryMgr::HeapOverhead;
    return true;
}
} // namespace

namespace MemoryMgr
{
SERESULT Init(const SePoolTableSettings* settings)
{
    if (s_initialized || !settings)
        return SE_Fail;
    s_pools = new (std::nothrow) SeMemPoolRecord[settings->uMaxNumPools];
    if (!s_pools)
        return SE_Fail;
    s_maxPools = settings->uMaxNumPools;
    s_numPools = 0;
    s_initialized = true;
    return SE_Success;
}

bool IsInitialized()
{
    return s_initialized;
}

void Term()
{
    if (!s_initialized)
        return;
    for (uint32_t i = 0; i < s_maxPools; ++i)
    {
        if (s_pools[i].blockCount != 0)
            DestroyPool(static_cast<SeMemPoolId>(i));
    }
    delete[] s_pools;
    s_pools = nullptr;
    s_maxPools = 0;
    s_numPools = 0;
    s_initialized = false;
}

SeMemPoolId CreatePool(
    void* memory, uint32_t memorySize, uint32_t blockSize, SeMemPoolAttributes attributes, uint32_t blockAlign)
{
    const SeMemPoolAttributes kind = attributes & SeAllocMask;
    if (kind == SeAllocMask || (kind == SeNoAlloc && !memory))
        return SE_INVALID_POOL_ID;
    // A zero block size has no block count; a fixed block must hold its free-list word.
    if (blockSize == 0 || ((attributes & SeFixedSizeBlocksMode) && blockSize < sizeof(uint32_t)))
        return SE_INVALID_POOL_ID;
    if (!s_pools || s_numPools.load() >= static_cast<int32_t>(s_maxPools))
        return SE_INVALID_POOL_ID;

    for (uint32_t i = 0; i < s_maxPools; ++i)
    {
        SeMemPoolRecord& record = s_pools[i];
        CSeAutoLock<SePoolLock> guard(record.lock);
        if (record.blockCount != 0)
            continue;
        if (!SetUpPool(record, memory, memorySize, blockSize, attributes, blockAlign))
        {
            ResetRecord(record);
            return SE_INVALID_POOL_ID;
        }
        ++s_numPools;
        return static_cast<SeMemPoolId>(i);
    }
    return SE_INVALID_POOL_ID;
}

SERESULT DestroyPool(SeMemPoolId poolId)
{
    SERESULT result = CheckPoolId(poolId);
    if (result != SE_Success)
        return result;
    SeMemPoolRecord& record = s_pools[poolId];
    CSeAutoLock<SePoolLock> guard(record.lock);
    record.freeHead = nullptr;
    record.freeTail = nullptr;
    ReleaseMemory(record);
    ResetRecord(record);
    --s_numPools;
    return SE_Success;
}

SERESULT CheckPoolId(SeMemPoolId poolId)
{
    return UsedRecord(poolId) ? SE_Success : SE_InvalidID;
}

int32_t GetNumPools()
{
    return s_numPools.load();
}

int32_t GetMaxPools()
{
    return static_cast<int32_t>(s_maxPools);
}

SeMemPoolAttributes GetPoolAttributes(SeMemPoolId poolId)
{
    if (!s_pools || poolId < 0 || static_cast<uint32_t>(poolId) >= s_maxPools)
        return SeMallocAlloc;
    return s_pools[poolId].attributes;
}

uint32_t GetBlockSize(SeMemPoolId poolId)
{
    if (!s_pools || poolId < 0 || static_cast<uint32_t>(poolId) >= s_maxPools)
        return 0;
    return s_pools[poolId].blockSize;
}

void* Malign(SeMemPoolId poolId, size_t size, uint32_t alignment)
{
    return Allocate(poolId, size,
        [alignment](CSeTlsfHeap& heap, const SeMemPoolRecord&, uint32_t bytes)
        { return heap.Memalign(alignment, bytes); });
}

void* Malloc(SeMemPoolId poolId, size_t size)
{
    return Allocate(poolId, size,
        [](CSeTlsfHeap& heap, const SeMemPoolRecord& record, uint32_t bytes)
        { return record.alignment <= 4 ? heap.Malloc(bytes) : heap.Memalign(record.alignment, bytes); });
}

SERESULT Free(SeMemPoolId poolId, void* pointer)
{
    if (!pointer)
        return SE_Success;
    SeMemPoolRecord* record = UsedRecord(poolId);
    if (!record)
        return SE_InvalidID;
    CSeAutoLock<SePoolLock> guard(record->lock);
    // A pointer from another pool would corrupt this heap: refuse it.
    if (!record->heap || !Contains(*record, pointer))
        return SE_Fail;
    CSeTlsfHeap heap(record->heap);
    record->usedBytes -= heap.BlockSize(pointer) + CSeTlsfHeap::BlockHeaderOverhead;
    heap.Free(pointer);
    return SE_Success;
}

SERESULT Falign(SeMemPoolId poolId, void* pointer)
{
    return Free(poolId, pointer);
}

void* GetBlock(SeMemPoolId poolId)
{
    SeMemPoolRecord* record = UsedRecord(poolId);
    if (!record || !record->freeHead)
        return nullptr;
    uint8_t* block = record->freeHead;
    uint32_t link = ReadLink(block);
    if (link == 0)
    {
        record->freeHead = nullptr;
        record->freeTail = nullptr;
    }
    else
        record->freeHead = record->poolMemory + static_cast<size_t>(link - 1) * record->blockSize;
    record->usedBytes += record->blockSize;
    return block;
}

SERESULT ReleaseBlock(SeMemPoolId poolId, void* block)
{
    SeMemPoolRecord* record = UsedRecord(poolId);
    if (!record)
        return SE_InvalidID;
    uint8_t* p = static_cast<uint8_t*>(block);
    // Only a block of this pool, on a block boundary, may join the list.
    if (record->heap || !Contains(*record, p) || (p - record->poolMemory) % record->blockSize != 0)
        return SE_Fail;
    WriteLink(p, 0);
    if (record->freeTail)
        WriteLink(record->freeTail, BlockIndex(*record, p) + 1);
    else
        record->freeHead = p;
    record->freeTail = p;
    record->usedBytes -= record->blockSize;
    return SE_Success;
}

SERESULT GetPoolStats(SeMemPoolId poolId, PoolStats& stats)
{
    if (!s_pools || poolId < 0 || static_cast<uint32_t>(poolId) >= s_maxPools)
        return SE_Fail;
    SeMemPoolRecord& record = s_pools[poolId];
    CSeAutoLock<SePoolLock> guard(record.lock);
    stats.uReserved = record.usableSize;
    stats.uUsed = record.usedBytes;
    stats.uAllocs = 0;
    stats.uFrees = 0;
    stats.uPeakUsed = 0;
    return SE_Success;
}

void GetPoolMemoryUsed(SeMemPoolId poolId, PoolMemInfo& info)
{
    info.uReserved = 0;
    info.uUsed = 0;
    if (!s_pools || poolId < 0 || static_cast<uint32_t>(poolId) >= s_maxPools)
        return;
    SeMemPoolRecord& record = s_pools[poolId];
    CSeAutoLock<SePoolLock> guard(record.lock);
    info.uReserved = record.usableSize;
    info.uUsed = record.usedBytes;
}

SERESULT SetPoolName(SeMemPoolId, const char* name)
{
    SeWChar wide[SE_MAX_PATH];
    Utf8ToUtf16(name, wide, SE_MAX_PATH);
    return SE_Success;
}

SERESULT SetPoolName(SeMemPoolId, const SeWChar*)
{
    return SE_Success;
}

SERESULT SetMonitoring(SeMemPoolId, bool)
{
    return SE_Success;
}

const SeWChar* GetPoolName(SeMemPoolId)
{
    return nullptr;
}
} // namespace MemoryMgr
} // namespace SE
