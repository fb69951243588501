// The engine's String-keyed hash map and SuperFastHash against the standard library's and
// absl::flat_hash_map. Our keys carry their hash; the "Prehashed" peer is given the same.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Containers/SuperFastHash.h"

#include <absl/container/flat_hash_map.h>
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

// A key that carries its hash, as a String does: the like-for-like peer of our cached hashes.
struct HashedKey {
    std::string text;
    std::size_t hash;
    bool operator==(const HashedKey& other) const { return hash == other.hash && text == other.text; }
};
struct CarriedHash {
    std::size_t operator()(const HashedKey& key) const { return key.hash; }
};
using PrehashedMap = std::unordered_map<HashedKey, int, CarriedHash>;
using AbslMap = absl::flat_hash_map<std::string, int>;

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
        for (const std::string& text : texts) {
            hashedKeys.push_back({text, std::hash<std::string>()(text)});
            prehashed.emplace(hashedKeys.back(), 1);
            absl.emplace(text, 1);
        }
        for (const std::string& text : missing)
            hashedMissing.push_back({text, std::hash<std::string>()(text)});
    }
    std::vector<std::string> texts, missing;
    std::vector<String> keys, missingKeys;
    std::vector<HashedKey> hashedKeys, hashedMissing;
    HashMap<String, int> engine;
    StdMap standard;
    PrehashedMap prehashed;
    AbslMap absl;
};

template <typename Map, typename Key>
void Lookups(benchmark::State& state, const Map& map, const std::vector<Key>& keys)
{
    for (auto _ : state)
        for (const Key& key : keys)
            benchmark::DoNotOptimize(map.find(key));
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(keys.size()));
}

void HashMapHit_Ours(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const String& key : f.keys)
            benchmark::DoNotOptimize(f.engine.Find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapHit_StdUnorderedMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& key : f.texts)
            benchmark::DoNotOptimize(f.standard.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapHit_StdUnorderedMapPrehashed(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    Lookups(state, f.prehashed, f.hashedKeys);
}

void HashMapHit_AbslFlatHashMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    Lookups(state, f.absl, f.texts);
}

void HashMapMiss_Ours(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const String& key : f.missingKeys)
            benchmark::DoNotOptimize(f.engine.Find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapMiss_StdUnorderedMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& key : f.missing)
            benchmark::DoNotOptimize(f.standard.find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapMiss_StdUnorderedMapPrehashed(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    Lookups(state, f.prehashed, f.hashedMissing);
}

void HashMapMiss_AbslFlatHashMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    Lookups(state, f.absl, f.missing);
}

// Keys are made beforehand (a String caches its hash when it is built), so both sides only insert.
void HashMapInsert_Ours(benchmark::State& state)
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

void HashMapInsert_StdUnorderedMap(benchmark::State& state)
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

void HashMapInsert_StdUnorderedMapPrehashed(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PrehashedMap map;
        for (const HashedKey& key : f.hashedKeys)
            map.emplace(key, 1);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapInsert_AbslFlatHashMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        AbslMap map;
        for (const std::string& key : f.texts)
            map.emplace(key, 1);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Lookups by a borrowed view of the text, which must be hashed on every lookup.
void HashMapViewLookup_Ours(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& text : f.texts)
            benchmark::DoNotOptimize(f.engine.Find(StringRange(std::string_view(text))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapViewLookup_StdUnorderedMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& text : f.texts)
            benchmark::DoNotOptimize(f.standard.find(std::string_view(text)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashMapViewLookup_AbslFlatHashMap(benchmark::State& state)
{
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const std::string& text : f.texts)
            benchmark::DoNotOptimize(f.absl.find(absl::string_view(text.data(), text.size())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void HashText_Ours(benchmark::State& state)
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

void HashText_StdHash(benchmark::State& state)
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

BENCHMARK(HashMapHit_Ours)->Arg(16)->Arg(1000);
BENCHMARK(HashMapHit_StdUnorderedMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapHit_StdUnorderedMapPrehashed)->Arg(16)->Arg(1000);
BENCHMARK(HashMapHit_AbslFlatHashMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapMiss_Ours)->Arg(16)->Arg(1000);
BENCHMARK(HashMapMiss_StdUnorderedMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapMiss_StdUnorderedMapPrehashed)->Arg(16)->Arg(1000);
BENCHMARK(HashMapMiss_AbslFlatHashMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapInsert_Ours)->Arg(16)->Arg(1000);
BENCHMARK(HashMapInsert_StdUnorderedMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapInsert_StdUnorderedMapPrehashed)->Arg(16)->Arg(1000);
BENCHMARK(HashMapInsert_AbslFlatHashMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapViewLookup_Ours)->Arg(16)->Arg(1000);
BENCHMARK(HashMapViewLookup_StdUnorderedMap)->Arg(16)->Arg(1000);
BENCHMARK(HashMapViewLookup_AbslFlatHashMap)->Arg(16)->Arg(1000);
BENCHMARK(HashText_Ours)->Arg(8)->Arg(32)->Arg(256);
BENCHMARK(HashText_StdHash)->Arg(8)->Arg(32)->Arg(256);

BENCHMARK_MAIN();
