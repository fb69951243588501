// Random/sequence containers: the next pick of a 64-item shuffle playlist (every item once per
// cycle, the last one of a cycle not first in the next) against the same picks taken from a
// std::shuffle over std::mt19937 once per cycle.
#include "Hierarchy/Containers/CSePlaylist.h"
#include "Hierarchy/Containers/CSePlaylistIterators.h"
#include "Memory/SeMemoryMgr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace
{
using namespace SE;

constexpr SeUInt16 Items = 64;

// A default pool for the playlist and its state.
class Pools
{
public:
    Pools()
    {
        SePoolTableSettings settings{4};
        MemoryMgr::Init(&settings);
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
    }
    ~Pools()
    {
        MemoryMgr::DestroyPool(g_DefaultPoolId);
        g_DefaultPoolId = SE_INVALID_POOL_ID;
        MemoryMgr::Term();
    }
};

void ShufflePick_Ours(benchmark::State& state)
{
    Pools pools;
    {
        CSePlaylist playlist;
        for (SeUInt16 i = 0; i < Items; ++i)
            playlist.Add(0x200 + i, CSePlaylist::DefaultWeight);
        CSePlaylistRandomInfo info;
        info.Init(playlist, 1, false);
        for (auto _ : state)
        {
            bool ok = true;
            benchmark::DoNotOptimize(info.Next(playlist, CSePlaylistRandomInfo::Mode_Shuffle, ok, nullptr));
        }
        playlist.Term();
    }
}
BENCHMARK(ShufflePick_Ours);

void ShufflePick_StdShuffle(benchmark::State& state)
{
    std::mt19937 generator(1);
    std::array<SeUInt16, Items> order;
    std::iota(order.begin(), order.end(), SeUInt16{0});
    SeUInt32 next = Items;
    for (auto _ : state)
    {
        if (next == Items)
        {
            // A new cycle must not start with the last pick of the one before.
            const SeUInt16 last = order[Items - 1];
            do
                std::shuffle(order.begin(), order.end(), generator);
            while (order[0] == last);
            next = 0;
        }
        benchmark::DoNotOptimize(order[next++]);
    }
}
BENCHMARK(ShufflePick_StdShuffle);
} // namespace

BENCHMARK_MAIN();
