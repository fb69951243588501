// The engine's String-keyed hash map and SuperFastHash against the standard library's.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Containers/SuperFastHash.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Orlavane;

namespace {

struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
using StdMap = std::unordered_map<std::string, int, TransparentHash, std::equal_to<>>;

std::vector<std::string> MakeKeys(int count, const char* prefix)
{
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(prefix + std::to_string(i * 7919));
    return keys;
}

struct Fixture {
    explicit Fixture(int count) : texts(MakeKeys(count, "Member_")), missing(MakeKeys(count, "Absent_"))
    {
        for (const std::string& text : texts) {
            keys.push_back(String::FromCString(text.c_str()));
            engine.Insert(keys.back(), 1);
            standard.emplace(text, 1);
        }
        for (const std::string& text : missing)
            missingKeys.push_back(String::FromCString(text.c_str()));
    }
    std::vector<std::string> texts, missing;
    std::vector<String> keys, missingKeys;
    HashMap<String, int> engine;
    StdMap standard;
};

void EngineHit(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const String& key : f.keys)
            benchmark::DoNotOptimize(f.engine.Find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdHit(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& key : f.texts)
            benchmark::DoNotOptimize(f.standard.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void EngineMiss(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const String& key : f.missingKeys)
            benchmark::DoNotOptimize(f.engine.Find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdMiss(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& key : f.missing)
            benchmark::DoNotOptimize(f.standard.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Keys are made beforehand (a String caches its hash when it is built), so both sides only insert.
void EngineInsert(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        HashMap<String, int> map;
        for (const String& key : f.keys)
            map.Insert(key, 1);
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdInsert(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StdMap map;
        for (const std::string& key : f.texts)
            map.emplace(key, 1);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Lookups by a borrowed view of the text, which must be hashed on every lookup.
void EngineRangeLookup(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& text : f.texts)
            benchmark::DoNotOptimize(f.engine.Find(StringRange(std::string_view(text))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void StdViewLookup(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& text : f.texts)
            benchmark::DoNotOptimize(f.standard.find(std::string_view(text)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SuperFastHashBench(benchmark::State& state)
{
    std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(SuperFastHash(text.data(), static_cast<int>(text.size())));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void StdHashBench(benchmark::State& state)
{
    std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(std::hash<std::string_view>()(text));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}

BENCHMARK(EngineHit)->Arg(16)->Arg(1000);
BENCHMARK(StdHit)->Arg(16)->Arg(1000);
BENCHMARK(EngineMiss)->Arg(16)->Arg(1000);
BENCHMARK(StdMiss)->Arg(16)->Arg(1000);
BENCHMARK(EngineInsert)->Arg(16)->Arg(1000);
BENCHMARK(StdInsert)->Arg(16)->Arg(1000);
BENCHMARK(EngineRangeLookup)->Arg(16)->Arg(1000);
BENCHMARK(StdViewLookup)->Arg(16)->Arg(1000);
BENCHMARK(SuperFastHashBench)->Arg(8)->Arg(32)->Arg(256);
BENCHMARK(StdHashBench)->Arg(8)->Arg(32)->Arg(256);

BENCHMARK_MAIN();
