// The waiting list of delayed actions (sorted insert, due items popped from the front) against
// std::multimap, with the shape of a game's posts: most delays equal or growing, a few shorter.
#include "Events/CSeDelayedActionList.h"
#include "Memory/SeMemoryMgr.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace
{
constexpr int Actions = 256;

// Launch frames: mostly appended at the end, one in eight lands earlier.
std::vector<SE::SeUInt32> LaunchFrames()
{
    std::vector<SE::SeUInt32> frames;
    uint32_t seed = 11;
    for (int i = 0; i < Actions; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        const SE::SeUInt32 frame = static_cast<SE::SeUInt32>(i / 4 + 8);
        frames.push_back((seed >> 16) % 8 == 0 ? frame - 6 : frame);
    }
    return frames;
}

struct Pools
{
    Pools()
    {
        SE::SePoolTableSettings settings{4};
        SE::MemoryMgr::Init(&settings);
        g_DefaultPoolId = SE::MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SE::SeMallocAlloc);
    }
    ~Pools()
    {
        SE::MemoryMgr::Term();
        g_DefaultPoolId = SE::SE_INVALID_POOL_ID;
    }
};

void DelayedActions_Ours(benchmark::State& state)
{
    Pools pools;
    const std::vector<SE::SeUInt32> frames = LaunchFrames();
    SE::CSeDelayedActionList list;
    list.Init();
    char items[Actions];
    for (auto _ : state)
    {
        for (int i = 0; i < Actions; ++i)
            list.Insert(frames[i], reinterpret_cast<SE::CSeDelayedAction*>(&items[i]));
        for (SE::SeUInt32 frame = 0; !list.IsEmpty(); ++frame)
            while (SE::CSeDelayedAction* due = list.PopFirstUpTo(frame))
                benchmark::DoNotOptimize(due);
    }
    state.SetItemsProcessed(state.iterations() * Actions);
}
BENCHMARK(DelayedActions_Ours);

void DelayedActions_StdMultimap(benchmark::State& state)
{
    const std::vector<SE::SeUInt32> frames = LaunchFrames();
    std::multimap<SE::SeUInt32, void*> list;
    char items[Actions];
    for (auto _ : state)
    {
        for (int i = 0; i < Actions; ++i)
            list.emplace(frames[i], &items[i]);
        for (SE::SeUInt32 frame = 0; !list.empty(); ++frame)
            while (!list.empty() && list.begin()->first <= frame)
            {
                benchmark::DoNotOptimize(list.begin()->second);
                list.erase(list.begin());
            }
    }
    state.SetItemsProcessed(state.iterations() * Actions);
}
BENCHMARK(DelayedActions_StdMultimap);
} // namespace

BENCHMARK_MAIN();
