// Mixing one 1024-frame plane with a volume ramp, and folding a 5.1 voice into a stereo bus: the
// engine's kernels against a plain loop computing the same sums.
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace SE;

namespace
{
constexpr SeUInt32 Frames = 1024;

std::vector<float> Signal(SeUInt32 count)
{
    std::vector<float> s(count);
    for (SeUInt32 i = 0; i < count; ++i)
        s[i] = std::sin(static_cast<float>(i) * 0.01f);
    return s;
}

void MixChannelRamp_Ours(benchmark::State& state)
{
    InstallMixKernels(true);
    const std::vector<float> source = Signal(Frames);
    std::vector<float> destination(Frames);
    for (auto _ : state)
    {
        MixChannelRamp(source.data(), destination.data(), 0.25f, 0.5f / Frames, Frames);
        benchmark::DoNotOptimize(destination.data());
    }
}

void MixChannelRamp_PlainLoop(benchmark::State& state)
{
    const std::vector<float> source = Signal(Frames);
    std::vector<float> destination(Frames);
    for (auto _ : state)
    {
        const float start = 0.25f, step = 0.5f / Frames;
        for (SeUInt32 k = 0; k < Frames; ++k)
            destination[k] += source[k] * (start + static_cast<float>(k) * step);
        benchmark::DoNotOptimize(destination.data());
    }
}

void StereoFold_Ours(benchmark::State& state)
{
    InstallMixKernels(true);
    std::vector<float> voiceSamples = Signal(6 * Frames);
    std::vector<float> busSamples(2 * Frames);
    SeSampleBuffer voice;
    voice.data = voiceSamples.data();
    voice.channelMask = 63;
    voice.maxFrames = voice.validFrames = Frames;
    SeSampleBuffer bus;
    bus.data = busSamples.data();
    bus.channelMask = 3;
    bus.maxFrames = Frames;
    SeSpeakerVector previous[6], next[6];
    for (int j = 0; j < 6; ++j)
    {
        previous[j].volumes[j] = 0.5f;
        next[j].volumes[j] = 0.8f;
    }
    for (auto _ : state)
    {
        MixVoiceIntoBus(voice, previous, next, bus, SE_PANNING_SPEAKERS);
        benchmark::DoNotOptimize(busSamples.data());
    }
}

void StereoFold_PlainLoop(benchmark::State& state)
{
    std::vector<float> voice = Signal(6 * Frames);
    std::vector<float> bus(2 * Frames);
    SeSpeakerVector previous[6], next[6];
    for (int j = 0; j < 6; ++j)
    {
        previous[j].volumes[j] = 0.5f;
        next[j].volumes[j] = 0.8f;
    }
    for (auto _ : state)
    {
        for (int j = 0; j < 6; ++j)
        {
            const float* p = previous[j].volumes;
            const float* q = next[j].volumes;
            const float l0 = std::sqrt(p[0] * p[0] + 0.5f * (p[2] * p[2] + p[3] * p[3]));
            const float r0 = std::sqrt(p[1] * p[1] + 0.5f * (p[2] * p[2] + p[4] * p[4]));
            const float l1 = std::sqrt(q[0] * q[0] + 0.5f * (q[2] * q[2] + q[3] * q[3]));
            const float r1 = std::sqrt(q[1] * q[1] + 0.5f * (q[2] * q[2] + q[4] * q[4]));
            const float* in = voice.data() + j * Frames;
            for (SeUInt32 k = 0; k < Frames; ++k)
            {
                bus[k] += in[k] * (l0 + (l1 - l0) * static_cast<float>(k) / Frames);
                bus[Frames + k] += in[k] * (r0 + (r1 - r0) * static_cast<float>(k) / Frames);
            }
        }
        benchmark::DoNotOptimize(bus.data());
    }
}
} // namespace

BENCHMARK(MixChannelRamp_Ours);
BENCHMARK(MixChannelRamp_PlainLoop);
BENCHMARK(StereoFold_Ours);
BENCHMARK(StereoFold_PlainLoop);
BENCHMARK_MAIN();
