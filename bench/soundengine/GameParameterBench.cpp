// Game-parameter changes per game object, each reaching the nodes that follow the parameter
// through a curve, against the same bookkeeping in standard containers (an unordered map of
// parameters, each with a std::map of per-object values and a vector of subscribers, each asked
// through a std::function whether it is active before it is told through another, as ours asks each
// node whether it plays, and each with its own curve, as ours). One game frame: every object moves
// every parameter once.
#include "Base/CSeGraphCurve.h"
#include "Memory/SeMemoryMgr.h"
#include "Memory/SeNew.h"
#include "Objects/CSeRegisteredObj.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeRTPCSubscriber.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace
{
using namespace SE;

constexpr int Objects = 64;
constexpr int Parameters = 16;
constexpr int SubscribersPerParameter = 3;

const SeGraphPoint Curve[] = {{0.0f, -96.0f, 4}, {50.0f, -6.0f, 1}, {100.0f, 0.0f, 4}};

struct Pools
{
    Pools()
    {
        SePoolTableSettings settings{4};
        MemoryMgr::Init(&settings);
        g_DefaultPoolId = MemoryMgr::CreatePool(nullptr, 8 << 20, 64, SeMallocAlloc);
    }
    ~Pools() { MemoryMgr::Term(); }
};

void EnsurePools()
{
    static Pools pools;
}

struct Node : CSeRTPCSubscriber
{
    bool IsRTPCActive() const override { return true; }
    void RTPCValueChanged(
        const SeRTPCSubscription&, SeUInt32, float value, CSeRegisteredObj*, const SeRTPCExceptionList*) override
    {
        sum += value;
    }
    double sum = 0.0;
};

void GameParameters_Ours(benchmark::State& state)
{
    EnsurePools();
    CSeRTPCMgr* manager = SeNew<CSeRTPCMgr>(g_DefaultPoolId);
    manager->Init();
    g_pRTPCMgr = manager;
    std::vector<Node> nodes(Parameters * SubscribersPerParameter);
    for (int p = 0; p < Parameters; ++p)
    {
        for (int s = 0; s < SubscribersPerParameter; ++s)
            manager->SubscribeRTPC(
                &nodes[p * SubscribersPerParameter + s], 100 + p, 0, 1, 0, Curve, 3, nullptr, SeRTPCKind_Node);
    }
    std::vector<CSeRegisteredObj*> objects;
    for (int o = 0; o < Objects; ++o)
        objects.push_back(SeNew<CSeRegisteredObj>(g_DefaultPoolId, static_cast<SeGameObjectID>(o + 1)));

    float value = 0.0f;
    for (auto _ : state)
    {
        value = value >= 100.0f ? 0.0f : value + 0.5f;
        for (CSeRegisteredObj* object : objects)
        {
            for (int p = 0; p < Parameters; ++p)
                manager->SetRTPCInternal(100 + p, value, object, TransParams{0, SeCurveInterpolation_Linear});
        }
    }
    double sum = 0.0;
    for (const Node& node : nodes)
        sum += node.sum;
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * Objects * Parameters);

    for (CSeRegisteredObj* object : objects)
        object->Release();
    manager->Term();
    SeDelete(g_DefaultPoolId, manager);
    g_pRTPCMgr = nullptr;
}
BENCHMARK(GameParameters_Ours);

void GameParameters_StdContainers(benchmark::State& state)
{
    EnsurePools();
    // As ours asks each node whether it plays before telling it, each subscriber answers whether it
    // is active.
    struct Subscriber
    {
        std::function<bool()> active;
        std::function<void(float, const void*)> changed;
    };
    struct Parameter
    {
        std::map<const void*, float> values;
        std::vector<Subscriber> subscribers;
    };
    // Each subscriber follows its own curve, as each of ours holds a copy of its points.
    std::vector<CSeGraphCurve> curves(Parameters * SubscribersPerParameter);
    std::unordered_map<SeUInt32, Parameter> parameters;
    std::vector<double> sums(Parameters * SubscribersPerParameter, 0.0);
    for (int p = 0; p < Parameters; ++p)
    {
        for (int s = 0; s < SubscribersPerParameter; ++s)
        {
            double* sum = &sums[p * SubscribersPerParameter + s];
            CSeGraphCurve* curve = &curves[p * SubscribersPerParameter + s];
            curve->Set(Curve, 3, 0);
            parameters[100 + p].subscribers.push_back(
                {[] { return true; }, [sum, curve](float value, const void*) { *sum += curve->Evaluate(value); }});
        }
    }
    std::vector<int> objects(Objects);

    float value = 0.0f;
    for (auto _ : state)
    {
        value = value >= 100.0f ? 0.0f : value + 0.5f;
        for (const int& object : objects)
        {
            for (int p = 0; p < Parameters; ++p)
            {
                Parameter& parameter = parameters[100 + p];
                float& held = parameter.values[&object];
                if (held == value)
                    continue;
                for (const Subscriber& subscriber : parameter.subscribers)
                    if (subscriber.active())
                        subscriber.changed(value, &object);
                held = value;
            }
        }
    }
    double sum = 0.0;
    for (double s : sums)
        sum += s;
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * Objects * Parameters);
}
BENCHMARK(GameParameters_StdContainers);
} // namespace

BENCHMARK_MAIN();
