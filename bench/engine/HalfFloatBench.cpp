// Float to half conversion of one million floats: the mesh vertices' own conversion against
// Imath's half.
#include "Graphics/GL/HalfFloat.h"

#include <Imath/half.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Orlavane;

namespace {

// Normals, texture coordinates and a few large and tiny magnitudes.
const std::vector<float>& Floats()
{
    static const std::vector<float> values = [] {
        std::mt19937 random(12);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::vector<float> v(1000000);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = unit(random) * (i % 16 == 0 ? 70000.0f : i % 16 == 1 ? 1e-5f : 1.0f);
        return v;
    }();
    return values;
}

void FloatToHalf_Ours(benchmark::State& state)
{
    const std::vector<float>& input = Floats();
    std::vector<u16> output(input.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < input.size(); ++i)
            output[i] = FloatToHalf(input[i]);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(input.size()));
}
BENCHMARK(FloatToHalf_Ours);

void FloatToHalf_Imath(benchmark::State& state)
{
    const std::vector<float>& input = Floats();
    std::vector<u16> output(input.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < input.size(); ++i)
            output[i] = Imath::half(input[i]).bits();
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(input.size()));
}
BENCHMARK(FloatToHalf_Imath);

}

BENCHMARK_MAIN();
