// The command ring against a mutex-guarded std::deque of message copies, on one message mix: a
// game frame appends a batch of messages (each append under the lock, as the interface does) and
// the audio pass then reads them back in order (one lock hold per run of a chunk, as the audio
// thread does). Single-threaded, so the figure is the cost of the two data structures.
#include "Api/CSeChunkRing.h"
#include "Api/SeApiMessage.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/CSeLock.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace
{
using namespace SE;

constexpr int MessagesPerFrame = 64;

// A frame's worth of messages of the sizes the interface writes: game parameters, positions,
// posts, states, listener frames and an occasional multi-position message.
std::vector<std::vector<SeUInt8>> MessageMix()
{
    const SeUInt32 sizes[] = {sizeof(SeApiMsgSetRTPC), sizeof(SeApiMsgSetPosition), sizeof(SeApiMsgPostEvent),
        sizeof(SeApiMsgSetState), sizeof(SeApiMsgSetListenerPosition), sizeof(SeApiMsgSetRTPCWithTransition),
        sizeof(SeApiMsgSetSwitch), sizeof(SeApiMsgSetMultiplePositions) + 4 * sizeof(SeSoundPosition)};
    std::vector<std::vector<SeUInt8>> mix;
    for (int i = 0; i < MessagesPerFrame; ++i)
    {
        const SeUInt32 size = sizes[(i * 5 + i / 8) % std::size(sizes)];
        std::vector<SeUInt8> message(size, static_cast<SeUInt8>(i));
        SeApiMessage header{static_cast<SeUInt16>(size), SeApiMsg_SetRTPC};
        std::memcpy(message.data(), &header, sizeof(header));
        mix.push_back(std::move(message));
    }
    return mix;
}

// The memory manager with one pool for the ring, for the whole program.
struct Pools
{
    Pools()
    {
        SePoolTableSettings settings{4};
        MemoryMgr::Init(&settings);
        pool = MemoryMgr::CreatePool(nullptr, 4 << 20, 64, SeMallocAlloc);
    }
    ~Pools() { MemoryMgr::Term(); }
    SeMemPoolId pool;
};

SeMemPoolId RingPool()
{
    static Pools pools;
    return pools.pool;
}

void CommandQueue_Ours(benchmark::State& state)
{
    const auto mix = MessageMix();
    CSeChunkRing ring;
    CSePlainLock lock;
    ring.Init(128, RingPool());
    SeUInt64 checksum = 0;
    for (auto _ : state)
    {
        for (const auto& message : mix)
        {
            lock.Lock();
            ring.Write(message.data(), static_cast<SeUInt32>(message.size()));
            lock.Unlock();
        }
        lock.Lock();
        while (!ring.IsEmpty())
        {
            SeUInt32 available = 0;
            SeUInt8* bytes = ring.Peek(available);
            lock.Unlock();
            SeUInt32 consumed = 0;
            while (consumed < available)
            {
                const auto& message = *reinterpret_cast<const SeApiMessage*>(bytes + consumed);
                checksum += bytes[consumed + sizeof(SeApiMessage)];
                consumed += message.size;
            }
            lock.Lock();
            ring.Advance(consumed);
        }
        lock.Unlock();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * MessagesPerFrame);
    ring.Term();
}
BENCHMARK(CommandQueue_Ours);

void CommandQueue_MutexDeque(benchmark::State& state)
{
    const auto mix = MessageMix();
    std::deque<std::vector<SeUInt8>> queue;
    std::mutex mutex;
    SeUInt64 checksum = 0;
    for (auto _ : state)
    {
        for (const auto& message : mix)
        {
            std::lock_guard<std::mutex> guard(mutex);
            queue.emplace_back(message.begin(), message.end());
        }
        for (;;)
        {
            std::vector<SeUInt8> message;
            {
                std::lock_guard<std::mutex> guard(mutex);
                if (queue.empty())
                    break;
                message = std::move(queue.front());
                queue.pop_front();
            }
            checksum += message[sizeof(SeApiMessage)];
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.SetItemsProcessed(state.iterations() * MessagesPerFrame);
}
BENCHMARK(CommandQueue_MutexDeque);
} // namespace

BENCHMARK_MAIN();
