// Pool heap against glibc malloc, replaying one allocation trace shaped like the sound engine's:
// many small objects (nodes, list items, actions), command-ring chunks and stream buffers, freed
// in bursts as banks unload and voices end. The pools serve the engine's audio, bank, I/O and game
// threads, so the process has more than one thread, as in the game: while a process has only one,
// glibc's malloc skips the locking of its arenas, which an allocator shared between threads cannot.
#include "Memory/CSeTlsfHeap.h"
#include "Memory/SeMemoryMgr.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
struct Op
{
    uint32_t slot;
    uint32_t size; // 0: free the slot
};

constexpr uint32_t Slots = 4096;

// A thread that has lived makes the process a threaded one for good.
const bool s_threaded = []
{
    std::thread([] {}).join();
    return true;
}();

// A deterministic trace: a fixed generator, so every run and every allocator sees the same one.
const std::vector<Op>& Trace()
{
    static const std::vector<Op> trace = []
    {
        std::vector<Op> ops;
        std::vector<bool> live(Slots, false);
        uint32_t seed = 12345;
        auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        auto pickSize = [&next]
        {
            uint32_t r = next() % 100;
            if (r < 55)
                return 16 + next() % 112; // small objects
            if (r < 85)
                return 128 + next() % 896; // items, curves, bundles
            if (r < 97)
                return 2048u; // command-ring chunks
            return 16384 + next() % 49152; // bank read and stream buffers
        };
        for (int burst = 0; burst < 40; ++burst)
        {
            // Load: a run of allocations; then steady churn; then an unload that frees most.
            for (int i = 0; i < 600; ++i)
            {
                uint32_t slot = next() % Slots;
                if (live[slot])
                    ops.push_back({slot, 0});
                ops.push_back({slot, pickSize()});
                live[slot] = true;
            }
            for (int i = 0; i < 1500; ++i)
            {
                uint32_t slot = next() % Slots;
                if (live[slot])
                {
                    ops.push_back({slot, 0});
                    live[slot] = false;
                }
                else
                {
                    ops.push_back({slot, pickSize()});
                    live[slot] = true;
                }
            }
            for (uint32_t slot = 0; slot < Slots; ++slot)
                if (live[slot] && next() % 4 != 0)
                {
                    ops.push_back({slot, 0});
                    live[slot] = false;
                }
        }
        for (uint32_t slot = 0; slot < Slots; ++slot)
            if (live[slot])
                ops.push_back({slot, 0});
        return ops;
    }();
    return trace;
}

template <class Alloc, class Free>
void Replay(benchmark::State& state, Alloc alloc, Free release)
{
    const std::vector<Op>& trace = Trace();
    std::vector<void*> slots(Slots, nullptr);
    for (auto _ : state)
    {
        for (const Op& op : trace)
        {
            if (op.size)
            {
                slots[op.slot] = alloc(op.size);
                benchmark::DoNotOptimize(slots[op.slot]);
            }
            else
            {
                release(slots[op.slot]);
                slots[op.slot] = nullptr;
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * trace.size()));
}

void AllocationTrace_Ours(benchmark::State& state)
{
    SE::SePoolTableSettings settings{4};
    SE::MemoryMgr::Init(&settings);
    SE::SeMemPoolId pool = SE::MemoryMgr::CreatePool(nullptr, 64u << 20, 64, SE::SeMallocAlloc);
    Replay(
        state, [pool](uint32_t size) { return SE::MemoryMgr::Malloc(pool, size); },
        [pool](void* p) { SE::MemoryMgr::Free(pool, p); });
    SE::MemoryMgr::Term();
}

void AllocationTraceHeapWithoutLock(benchmark::State& state)
{
    std::vector<uint8_t> memory(64u << 20);
    SE::CSeTlsfHeap::Create(memory.data(), static_cast<uint32_t>(memory.size()));
    SE::CSeTlsfHeap heap(memory.data());
    Replay(
        state, [&heap](uint32_t size) { return heap.Malloc(size); }, [&heap](void* p) { heap.Free(p); });
}

void AllocationTrace_GlibcMalloc(benchmark::State& state)
{
    Replay(
        state, [](uint32_t size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}

void AllocationTraceAligned16(benchmark::State& state)
{
    SE::SePoolTableSettings settings{4};
    SE::MemoryMgr::Init(&settings);
    SE::SeMemPoolId pool = SE::MemoryMgr::CreatePool(nullptr, 64u << 20, 64, SE::SeMallocAlloc);
    Replay(
        state, [pool](uint32_t size) { return SE::MemoryMgr::Malign(pool, size, 16); },
        [pool](void* p) { SE::MemoryMgr::Free(pool, p); });
    SE::MemoryMgr::Term();
}
} // namespace

BENCHMARK(AllocationTrace_Ours);
BENCHMARK(AllocationTraceHeapWithoutLock);
BENCHMARK(AllocationTraceAligned16);
BENCHMARK(AllocationTrace_GlibcMalloc);
BENCHMARK_MAIN();
