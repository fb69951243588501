// The sound hierarchy on the audio thread: a frame of 1,000 posted events over 256 playing voices
// (its time as a share of the 21.3 ms frame); gathering a voice's parameters four levels deep
// (state values, curves, per-object modifiers, three buses) against the same sums read from a flat
// std::unordered_map, each level's curve evaluated at the object's parameter value; and 4, 32 or 256 instances inserted into, moved in and removed from an
// instance limiter against a std::multiset.
#include "BankItems.h"
#include "BankWriter.h"
#include "BenchSoundEngine.h"
#include "Base/CSeGraphCurve.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Playback/CSeInstanceLimiter.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Objects/CSeRegistryMgr.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
using namespace SE;
using namespace SE::Tools;

constexpr SeUniqueID MasterBus = 0x100, BusB = 0x101, BusC = 0x102;
constexpr SeUniqueID Mixer1 = 0x401, Mixer2 = 0x402, Mixer3 = 0x403;
constexpr SeUniqueID Sound = 0x200;
constexpr SeUniqueID PlayEvent = 0x300, ChangeEvent = 0x310;
constexpr SeStateGroupID Group = 0x41;
constexpr SeStateID StateOn = 0x42;
constexpr SeRtpcID Parameter = 0x61;
constexpr SeUInt32 Voices = 256;
constexpr SeUInt32 Objects = 16;

// Four levels above the sound (three actor-mixers and the sound itself), each with a state value,
// a volume curve and a per-object offset; the top routes to a chain of three buses.
std::vector<uint8_t> Bank()
{
    auto level = [](SeUniqueID parent, SeUniqueID bus)
    {
        BankNodeParams params;
        params.parentId = parent;
        params.outputBusId = bus;
        params.properties = {BankProperty::Float(0, -1.0f), BankProperty::Float(2, 10.0f)};
        params.stateGroups = {{Group, 0, {{StateOn, 0x500}}}};
        params.rtpcs = {{Parameter, 0, 1, 0, {BankGraphPoint::Value(0, 0), BankGraphPoint::Value(100, -6)}}};
        return params;
    };
    BankProjectSettings settings;
    settings.stateGroups = {{Group, 0, {}}};
    settings.gameParameters = {{Parameter, 50.0f}};
    BankAction offset;
    offset.type = 0x0A03;
    offset.targetId = Mixer2;
    offset.base = -0.5f;
    BankAction parameter;
    parameter.type = 0x1303;
    parameter.targetId = Parameter;
    parameter.valueMeaning = 1;
    parameter.base = 40.0f;
    BankDescription bank;
    bank.bankId = 0x999;
    bank.settings = settings;
    bank.items = {BankItems::Bus(MasterBus), BankItems::Bus(BusB, BankBusParams::Under(MasterBus)),
        BankItems::Bus(BusC, BankBusParams::Under(BusB)),
        BankWriter::StateItem(0x500, {BankStateProperty::Float(0, -1.0f), BankStateProperty::Float(2, 5.0f)}),
        BankItems::ActorMixer(Mixer3, level(0, BusC)), BankItems::ActorMixer(Mixer2, level(Mixer3, 0)),
        BankItems::ActorMixer(Mixer1, level(Mixer2, 0)),
        BankItems::Sound(Sound, BankItems::InBankSource(1, 0), level(Mixer1, 0)), BankItems::PlayAction(0x301, Sound),
        BankItems::Action(0x311, offset), BankItems::Action(0x312, parameter),
        BankWriter::EventItem(PlayEvent, {0x301}), BankWriter::EventItem(ChangeEvent, {0x311, 0x312})};
    return BankWriter::Write(bank);
}

// The whole engine with the bank loaded, 256 voices playing on 16 objects, frames rendered only
// when granted.
class Engine : public BenchSoundEngine
{
public:
    Engine() : BenchSoundEngine(Bank())
    {
        for (SeUInt32 object = 1; object <= Objects; ++object)
            SoundEngine::RegisterGameObj(object);
        SoundEngine::SetState(Group, StateOn);
        for (SeUInt32 i = 0; i < Voices; ++i)
            SoundEngine::PostEvent(PlayEvent, 1 + i % Objects);
        RenderFrames(2);
    }
};

void PostsPerFrame(benchmark::State& state)
{
    Engine engine;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (SeUInt32 i = 0; i < 1000; ++i)
            SoundEngine::PostEvent(ChangeEvent, 1 + i % Objects);
        Engine::RenderFrames(1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["voices"] = CSeVoiceManager::LiveCount();
    // One frame lasts 1024 / 48000 s.
    state.counters["shareOfFrame"] = seconds / static_cast<double>(state.iterations()) / (1024.0 / 48000.0);
}
BENCHMARK(PostsPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void GatherFourLevels_Ours(benchmark::State& state)
{
    Engine engine;
    std::lock_guard<CSeLock> global(SeGlobalLock());
    auto* sound = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(Sound, false));
    CSeRegisteredObj* object = g_pRegistryMgr->FindObj(1);
    SeMuteRatioList mutes;
    for (auto _ : state)
    {
        SeGatheredParams params;
        SeRandomOffsets random;
        mutes.Clear();
        sound->GatherVoiceParameters(params, SeGather_All, mutes, object, false, random, true);
        benchmark::DoNotOptimize(params);
    }
    mutes.Term();
    sound->Release();
}
BENCHMARK(GatherFourLevels_Ours);

// The same contributions as plain numbers in one map, keyed by node and quantity: per level the
// property, the state value and the object's offset of volume, pitch and low-pass, and its volume
// curve evaluated at the object's value of the game parameter, as ours evaluates the curve bound
// to each level's volume; per bus its pitch and low-pass.
void GatherFourLevels_StdUnorderedMap(benchmark::State& state)
{
    std::unordered_map<uint32_t, float> values;
    const uint32_t levels[] = {Sound, Mixer1, Mixer2, Mixer3};
    const uint32_t buses[] = {BusC, BusB, MasterBus};
    for (uint32_t node : levels)
        for (uint32_t part = 0; part < 9; ++part)
            values[node * 16 + part] = 0.25f * part;
    for (uint32_t bus : buses)
        for (uint32_t part = 0; part < 2; ++part)
            values[bus * 16 + part] = 0.5f;
    // The game parameter's value per object, and each level's curve on it.
    std::unordered_map<uint32_t, float> parameterValues;
    for (uint32_t object = 1; object <= Objects; ++object)
        parameterValues[object] = 50.0f;
    SePoolTableSettings pools{4};
    MemoryMgr::Init(&pools);
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
    const SeGraphPoint points[] = {{0.0f, 0.0f, 4}, {100.0f, -6.0f, 4}};
    std::unordered_map<uint32_t, CSeGraphCurve> curves;
    for (uint32_t node : levels)
        curves[node].Set(points, 2, 0);
    const uint32_t object = 1;
    for (auto _ : state)
    {
        float volume = 0, pitch = 0, lowPass = 0;
        for (uint32_t node : levels)
        {
            for (uint32_t part = 0; part < 9; part += 3)
            {
                volume += values.at(node * 16 + part);
                pitch += values.at(node * 16 + part + 1);
                lowPass += values.at(node * 16 + part + 2);
            }
            volume += curves.at(node).Evaluate(parameterValues.at(object));
        }
        for (uint32_t bus : buses)
        {
            pitch += values.at(bus * 16);
            lowPass += values.at(bus * 16 + 1);
        }
        benchmark::DoNotOptimize(volume);
        benchmark::DoNotOptimize(pitch);
        benchmark::DoNotOptimize(lowPass);
    }
    curves.clear();
    MemoryMgr::Term();
    g_DefaultPoolId = SE_INVALID_POOL_ID;
}
BENCHMARK(GatherFourLevels_StdUnorderedMap);

// Priorities spread over 0-100 with ties, in a fixed pseudo-random order.
std::vector<float> Priorities(SeUInt32 count)
{
    std::vector<float> priorities;
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < count; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        priorities.push_back(static_cast<float>((seed >> 16) % 101));
    }
    return priorities;
}

void LimiterInsertUpdateRemove_Ours(benchmark::State& state)
{
    SePoolTableSettings pools{4};
    MemoryMgr::Init(&pools);
    g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 1 << 20, 64, SeMallocAlloc);
    const SeUInt32 count = static_cast<SeUInt32>(state.range(0));
    const std::vector<float> priorities = Priorities(count);
    std::vector<SeLimiterEntry> entries(count);
    for (auto _ : state)
    {
        CSeInstanceLimiter limiter(count, false, false);
        for (SeUInt32 i = 0; i < count; ++i)
        {
            entries[i].m_priority = priorities[i];
            entries[i].m_serial = i;
            limiter.Insert(&entries[i], CSeInstanceLimiter::Kind_Global);
        }
        for (SeUInt32 i = 0; i < count; ++i)
            limiter.UpdatePriority(priorities[(i * 7) % count], &entries[i]);
        for (SeUInt32 i = 0; i < count; ++i)
            limiter.Remove(&entries[(i * 13) % count]);
        limiter.Term();
    }
    MemoryMgr::Term();
    g_DefaultPoolId = SE_INVALID_POOL_ID;
}
BENCHMARK(LimiterInsertUpdateRemove_Ours)->Arg(4)->Arg(32)->Arg(256);

void LimiterInsertUpdateRemove_StdMultiset(benchmark::State& state)
{
    struct Entry
    {
        float priority;
        uint32_t serial;
    };
    struct Order
    {
        bool operator()(const Entry* a, const Entry* b) const
        {
            return a->priority != b->priority ? a->priority > b->priority : a->serial > b->serial;
        }
    };
    const SeUInt32 count = static_cast<SeUInt32>(state.range(0));
    const std::vector<float> priorities = Priorities(count);
    std::vector<Entry> entries(count);
    for (auto _ : state)
    {
        std::multiset<Entry*, Order> limiter;
        for (SeUInt32 i = 0; i < count; ++i)
        {
            entries[i] = Entry{priorities[i], i};
            limiter.insert(&entries[i]);
        }
        for (SeUInt32 i = 0; i < count; ++i)
        {
            limiter.erase(limiter.find(&entries[i]));
            entries[i].priority = priorities[(i * 7) % count];
            limiter.insert(&entries[i]);
        }
        for (SeUInt32 i = 0; i < count; ++i)
            limiter.erase(limiter.find(&entries[(i * 13) % count]));
    }
}
BENCHMARK(LimiterInsertUpdateRemove_StdMultiset)->Arg(4)->Arg(32)->Arg(256);
} // namespace

BENCHMARK_MAIN();
