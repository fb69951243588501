// One pass of an action list of 10,000 actions, each updating a running sum with the step: the
// engine's ActionList (condition, start and update through VariantFunction) against a loop over a
// std::vector of std::function<void(float)>.
#include "Gameplay/Actions/Action.h"
#include "Gameplay/Actions/ActionList.h"
#include "Meta/MetaStartup.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

using namespace Orlavane;

namespace {

void ActionListUpdate_Ours(benchmark::State& state)
{
    StartMeta();
    double sum = 0.0;
    {
        ActionList list;
        for (int i = 0; i < state.range(0); ++i) {
            Action* action = new Action;
            action->m_update = VariantFunction::BindLambda([&sum](float dt, ActionList*) { sum += dt; });
            list.AddAction(action);
        }
        for (auto _ : state) {
            list.Update(0.01f);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ActionListUpdate_StdFunction(benchmark::State& state)
{
    double sum = 0.0;
    std::vector<std::function<void(float)>> actions;
    for (int i = 0; i < state.range(0); ++i)
        actions.emplace_back([&sum](float dt) { sum += dt; });
    for (auto _ : state) {
        for (const std::function<void(float)>& action : actions)
            action(0.01f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}

BENCHMARK(ActionListUpdate_Ours)->Arg(10000);
BENCHMARK(ActionListUpdate_StdFunction)->Arg(10000);

BENCHMARK_MAIN();
