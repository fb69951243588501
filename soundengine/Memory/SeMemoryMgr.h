#pragma once

// The memory manager: a fixed table of pools, each one stretch of memory that is either cut into
// equal blocks (fixed-block pools) or managed as a two-level segregated-fit heap.

#include "Base/SeTypes.h"

namespace SE
{
// Bits 0-1: who provides the memory; bit 3: fixed-size blocks instead of a heap; other bits are kept.
using SeMemPoolAttributes = uint32_t;

inline constexpr SeMemPoolAttributes SeNoAlloc = 0; // the caller supplies the memory
inline constexpr SeMemPoolAttributes SeMallocAlloc = 1; // global operator new
inline constexpr SeMemPoolAttributes SeVirtualAlloc = 2; // pages from the system
inline constexpr SeMemPoolAttributes SeAllocMask = 3; // kind 3 is invalid
inline constexpr SeMemPoolAttributes SeFixedSizeBlocksMode = 8; // without it: heap

struct SePoolTableSettings
{
    uint32_t uMaxNumPools;
};

namespace MemoryMgr
{
// Bytes of control data that a heap pool keeps out of its usable size.
inline constexpr uint32_t HeapOverhead = 3196;

struct PoolStats
{
    uint32_t uReserved; // usable size
    uint32_t uUsed; // used bytes
    uint32_t uAllocs; // always 0
    uint32_t uFrees; // always 0
    uint32_t uPeakUsed; // always 0
};

struct PoolMemInfo
{
    uint32_t uReserved;
    uint32_t uUsed;
};

SERESULT Init(const SePoolTableSettings* settings);
bool IsInitialized();
void Term();

// Returns the new pool's id, or -1.
SeMemPoolId CreatePool(
    void* memory, uint32_t memorySize, uint32_t blockSize, SeMemPoolAttributes attributes, uint32_t blockAlign = 0);
SERESULT DestroyPool(SeMemPoolId poolId);
SERESULT CheckPoolId(SeMemPoolId poolId);
int32_t GetNumPools();
int32_t GetMaxPools();
SeMemPoolAttributes GetPoolAttributes(SeMemPoolId poolId);
uint32_t GetBlockSize(SeMemPoolId poolId);

// Heap pools: blocks 4-aligned unless the pool or the call asks for more. Objects with pointers
// go through SeNew (16-aligned).
void* Malloc(SeMemPoolId poolId, size_t size);
void* Malign(SeMemPoolId poolId, size_t size, uint32_t alignment);
SERESULT Free(SeMemPoolId poolId, void* pointer);
SERESULT Falign(SeMemPoolId poolId, void* pointer);

// Fixed-block pools: first in, first out; no lock, the caller serialises.
void* GetBlock(SeMemPoolId poolId);
SERESULT ReleaseBlock(SeMemPoolId poolId, void* block);

SERESULT GetPoolStats(SeMemPoolId poolId, PoolStats& stats);
void GetPoolMemoryUsed(SeMemPoolId poolId, PoolMemInfo& info);

// Names and monitoring are accepted and not kept.
SERESULT SetPoolName(SeMemPoolId poolId, const char* name);
SERESULT SetPoolName(SeMemPoolId poolId, const SeWChar* name);
SERESULT SetMonitoring(SeMemPoolId poolId, bool enable);
const SeWChar* GetPoolName(SeMemPoolId poolId);
} // namespace MemoryMgr
} // namespace SE

// The default pool (core and hierarchy) and the lower engine's pool; -1 while they do not exist.
extern SE::SeMemPoolId g_DefaultPoolId;
extern SE::SeMemPoolId g_LEngineDefaultPoolId;
