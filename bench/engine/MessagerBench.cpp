// Sending a named message to 1 and to 8 handlers: the engine's Messager against a map from
// message names to lists of std::function.
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/MetaStartup.h"
#include "Meta/Object.h"
#include "Meta/Variants/VariantFunction.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orlavane {

class BenchTalker : public Object {
public:
    LF_OBJECT(BenchTalker)
    BenchTalker() : m_own(this) {}
    Messager m_own;
};

LF_META_DECLARE(BenchTalker)

namespace {

void RegisterBenchTalker(MetaData* meta)
{
    meta->Set(new DerivedMetaNotInstantiable<BenchTalker>);
}

}

LF_META_DEFINE(BenchTalker, "BenchTalker", RegisterBenchTalker)

}

using namespace Orlavane;

namespace {

// Other names on the same sender, so that the lookup is not trivial.
const char* const OtherNames[] = {"LevelLoaded", "AddAction", "SetAnimationState", "OnCollide", "PhysicsData",
    "RawInput", "XBOXInput", "AudioEvent", "StartLevel", "TriggerFunction"};

void MessagerSend_Ours(benchmark::State& state)
{
    int handlers = static_cast<int>(state.range(0));
    BenchTalker sender;
    std::vector<std::unique_ptr<BenchTalker>> listeners;
    long long sum = 0;
    for (int i = 0; i < handlers; ++i) {
        listeners.push_back(std::make_unique<BenchTalker>());
        listeners.back()->Listen(&sender, String::FromLiteral("Ping"),
            VariantFunction::BindLambda([&sum](Object*, int* value) { sum += *value; }));
        for (const char* other : OtherNames)
            listeners.back()->Listen(
                &sender, String::FromCString(other), VariantFunction::BindLambda([&sum](Object*) { ++sum; }));
    }
    int value = 1;
    for (auto _ : state) {
        sender.m_own.Send(StringRange("Ping"), value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * handlers);
}

void MessagerSend_StdUnorderedMap(benchmark::State& state)
{
    int handlers = static_cast<int>(state.range(0));
    std::unordered_map<std::string, std::vector<std::function<void(void*, int&)>>> names;
    long long sum = 0;
    for (int i = 0; i < handlers; ++i) {
        names["Ping"].push_back([&sum](void*, int& value) { sum += value; });
        for (const char* other : OtherNames)
            names[other].push_back([&sum](void*, int&) { ++sum; });
    }
    int value = 1;
    const std::string name = "Ping";
    for (auto _ : state) {
        auto found = names.find(name);
        if (found != names.end())
            for (const auto& handler : found->second)
                handler(&names, value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * handlers);
}

}

BENCHMARK(MessagerSend_Ours)->Arg(1)->Arg(8);
BENCHMARK(MessagerSend_StdUnorderedMap)->Arg(1)->Arg(8);

int main(int argc, char** argv)
{
    StartMeta();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
