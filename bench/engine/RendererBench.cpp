// The renderer at 1280 × 720 (llvmpipe under Xvfb, or without a display on EGL). Physics read-back:
// the physics target copied into its staging copy and mapped into the pixel array, as every frame
// does, against a memcpy of the same 1,843,200 bytes. Demo frame: one Graphics frame of the demo
// scene (three passes, the physics read-back, the present) against a frame that only clears the
// back buffer and presents it.
#include "DemoEngine.h"

#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Resources/RenderTarget.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace Orlavane;

namespace {

constexpr int Width = DemoEngine::Width;
constexpr int Height = DemoEngine::Height;

DemoEngine& Demo()
{
    static DemoEngine demo({"Gameplay", "Graphics", "Physics", "Input"}, "Renderer benchmark");
    return demo;
}

void PhysicsReadback_Ours(benchmark::State& state)
{
    Demo();
    RenderTarget target;
    target.Create(Width, Height, DxgiFormat::R16Uint);
    ReadbackSurface readback;
    readback.Resize(Width, Height);
    Array<PhysicsID> pixels;
    pixels.Resize(std::size_t(Width) * Height);
    for (auto _ : state) {
        GraphicsContext::CopyResource(readback.m_staging->texture, target.m_texture);
        int width = 0;
        int height = 0;
        GraphicsContext::MapForRead(
            readback.m_staging, pixels.Data(), pixels.Size() * sizeof(PhysicsID), width, height);
        benchmark::DoNotOptimize(pixels.Data());
    }
    state.SetBytesProcessed(state.iterations() * Width * Height * 2);
}

void PhysicsReadback_Memcpy(benchmark::State& state)
{
    std::vector<u16> from(std::size_t(Width) * Height, 1);
    std::vector<u16> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(u16));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Width * Height * 2);
}

void DemoFrame_Ours(benchmark::State& state)
{
    DemoEngine& demo = Demo();
    for (auto _ : state)
        demo.Frame();
}

void DemoFrame_ClearAndPresent(benchmark::State& state)
{
    Demo();
    for (auto _ : state) {
        GraphicsContext::SetRenderTarget(GraphicsContext::GetBackBufferSurface(), 0);
        GraphicsContext::ClearRenderTargets(Vector(0.0f, 0.0f, 0.0f, 1.0f));
        GraphicsContext::Present();
    }
}

}

BENCHMARK(PhysicsReadback_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsReadback_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(DemoFrame_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DemoFrame_ClearAndPresent)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
