// The renderer at 1280 × 720 (llvmpipe under Xvfb, or without a display on EGL). Physics read-back:
// the physics target copied into its staging copy and mapped into the pixel array, as every frame
// does, against a memcpy of the same 1,843,200 bytes. Demo frame: one Graphics frame of the demo
// scene (three passes, the physics read-back, the present) against a frame that only clears the
// back buffer and presents it.
#include "BenchEngine.h"

#include "GameObject/TimeSpace.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/RenderTarget.h"
#include "Meta/Messaging/Messager.h"
#include "Platform/Window.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace Orlavane;

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

// The engine with Gameplay and Graphics on a hidden 1280 × 720 window, the demo scene in
// "MainSpace", kept windowed; built once for every benchmark of the program.
struct DemoEngine {
    DemoEngine() : window(IVector2(Width, Height), IVector2(0, 0), "Renderer benchmark")
    {
        engine = StartBenchEngine();
        Array<String> systems;
        systems.PushBack(String::FromLiteral("Gameplay"));
        systems.PushBack(String::FromLiteral("Graphics"));
        engine->GetSystemManager()->CreateSystems(systems);
        GameObject* mainSpace =
            engine->GetObjectManager()->Create(String::FromLiteral("MainSpace"), nullptr, String::FromLiteral("MainSpace"));
        graphics = engine->GetSystemManager()->GetSystem<Graphics>();
        graphics->SetWindow(&window, window.NativeHandle());
        engine->GetSystemManager()->InitializeAll();
        bool windowed = false;
        GetMessager(engine)->Send(StringRange("SetFullscreen"), windowed);
        GetLevel(StringRange("DemoScene"))->Instantiate(mainSpace);
        for (int frame = 0; frame < 3; ++frame)
            Frame();
    }

    void Frame()
    {
        counter += 10;
        for (TimeSpace* clock : engine->GetTimeSpaces())
            clock->Update(counter, 600);
        graphics->Update();
    }

    Window window;
    Engine* engine = nullptr;
    Graphics* graphics = nullptr;
    u64 counter = 1000;
};

DemoEngine& Demo()
{
    static DemoEngine demo;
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
        GraphicsContext::MapForRead(readback.m_staging, pixels.Data(), pixels.Size() * sizeof(PhysicsID), width, height);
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
