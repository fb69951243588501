// Object-index lookups (find, add a reference, release it) against std::unordered_map under a mutex.
// The index serves the engine's audio, bank and game threads, so the process has more than one
// thread, as in the game: while a process has only one, glibc's mutex is taken and given back
// without an atomic operation, which no lock shared between threads can do.
#include "Base/CSeObjectIndex.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int Lookups = 4096;

// A thread that has lived makes the process a threaded one for good.
const bool s_threaded = []
{
    std::thread([] {}).join();
    return true;
}();

class BenchObject : public SE::CSeIndexedObject
{
public:
    explicit BenchObject(SE::SeUniqueID id) : CSeIndexedObject(id) {}
    int32_t AddRef() override { return AddRefIn(SE::g_pIndex->Table(SE::SeIndexType_Node)); }
    int32_t Release() override { return ReleaseIn(SE::g_pIndex->Table(SE::SeIndexType_Node)); }
};

// Ids spread like name hashes; the lookups hit existing objects in a fixed pseudo-random order.
std::vector<uint32_t> Ids(int count)
{
    std::vector<uint32_t> ids;
    uint32_t h = 2166136261u;
    for (int i = 0; i < count; ++i)
    {
        h = (h * 16777619u) ^ static_cast<uint32_t>(i);
        ids.push_back(h | 1);
    }
    return ids;
}

std::vector<uint32_t> LookupOrder(const std::vector<uint32_t>& ids)
{
    std::vector<uint32_t> order;
    uint32_t seed = 7;
    for (int i = 0; i < Lookups; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        order.push_back(ids[(seed >> 8) % ids.size()]);
    }
    return order;
}

void ObjectIndexLookup_Ours(benchmark::State& state)
{
    SE::SePoolTableSettings settings{4};
    SE::MemoryMgr::Init(&settings);
    g_DefaultPoolId = SE::MemoryMgr::CreatePool(nullptr, 4u << 20, 64, SE::SeMallocAlloc);
    SE::g_pIndex = SE::SeNew<SE::CSeObjectIndex>(g_DefaultPoolId);
    std::vector<uint32_t> ids = Ids(static_cast<int>(state.range(0)));
    for (uint32_t id : ids)
        SE::g_pIndex->Table(SE::SeIndexType_Node).Insert(SE::SeNew<BenchObject>(g_DefaultPoolId, id));
    std::vector<uint32_t> order = LookupOrder(ids);

    for (auto _ : state)
    {
        for (uint32_t id : order)
        {
            SE::CSeIndexedObject* object = SE::g_pIndex->GetNodePtrAndAddRef(id, false);
            benchmark::DoNotOptimize(object);
            object->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * Lookups);

    for (uint32_t id : ids)
        if (SE::CSeIndexedObject* object = SE::g_pIndex->GetNodePtrAndAddRef(id, false))
        {
            object->Release();
            object->Release();
        }
    SE::SeDelete(g_DefaultPoolId, SE::g_pIndex);
    SE::g_pIndex = nullptr;
    SE::MemoryMgr::Term();
    g_DefaultPoolId = SE::SE_INVALID_POOL_ID;
}

void ObjectIndexLookup_StdUnorderedMapMutex(benchmark::State& state)
{
    struct Entry
    {
        int32_t refCount = 1;
    };
    std::mutex mutex;
    std::unordered_map<uint32_t, Entry*> map;
    std::vector<uint32_t> ids = Ids(static_cast<int>(state.range(0)));
    std::vector<Entry> entries(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        map[ids[i]] = &entries[i];
    std::vector<uint32_t> order = LookupOrder(ids);

    for (auto _ : state)
    {
        for (uint32_t id : order)
        {
            Entry* entry;
            {
                std::lock_guard<std::mutex> guard(mutex);
                auto it = map.find(id);
                entry = it->second;
                ++entry->refCount;
            }
            benchmark::DoNotOptimize(entry);
            std::lock_guard<std::mutex> guard(mutex);
            --entry->refCount;
        }
    }
    state.SetItemsProcessed(state.iterations() * Lookups);
}
} // namespace

// Object counts: a small game's banks, and ten times that (about ten objects per bucket).
BENCHMARK(ObjectIndexLookup_Ours)->Arg(200)->Arg(2000);
BENCHMARK(ObjectIndexLookup_StdUnorderedMapMutex)->Arg(200)->Arg(2000);
BENCHMARK_MAIN();
