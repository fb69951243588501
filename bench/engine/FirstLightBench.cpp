// The splash page over the drawn frame at 1280 × 720 (llvmpipe under Xvfb): one Graphics frame of
// the demo scene with the UI space drawing the painted splash page (its dim pass and its page
// quads), against the same frame with the UI space left out of the frame.
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Meta/Messager.h"
#include "Platform/Window.h"
#include "UI/Browser.h"
#include "UI/DynamicPageTexture.h"
#include "UI/MainMenu.h"
#include "UI/ViewSizes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace Orlavane;

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

Graphics* g_graphics = nullptr;

ViewSizes RendererSizes()
{
    return ViewSizes{g_graphics->GetWindowSize(), g_graphics->GetBackBufferSize(), g_graphics->GetViewportSize(),
                     GraphicsContext::IsDeviceReady()};
}

// The engine as the program starts it, with Gameplay, Graphics and the pages on a 1280 × 720
// window, the demo scene in "MainSpace" and the main menu shown; built once, run until the
// splash page is painted and has lifted the dark.
struct SplashEngine {
    SplashEngine() : window(IVector2(Width, Height), IVector2(0, 0), "First light benchmark")
    {
        // Pages are found from the working folder, as the program finds them.
        std::filesystem::current_path(std::filesystem::path(LF_RESOURCES_DIR).parent_path());
        engine = StartBenchEngine();
        Array<String> systems;
        for (const char* name : {"Gameplay", "Graphics", "UI"})
            systems.PushBack(String::FromCString(name));
        engine->GetSystemManager()->CreateSystems(systems);
        GameObject* mainSpace =
            engine->GetObjectManager()->Create(String::FromLiteral("MainSpace"), nullptr, String::FromLiteral("MainSpace"));
        g_graphics = engine->GetSystemManager()->GetSystem<Graphics>();
        g_graphics->SetWindow(&window, window.NativeHandle());
        engine->GetSystemManager()->InitializeAll();
        SetPageTextureMaker(&MakeDynamicPageTexture);
        SetViewSizesSource(&RendererSizes);
        bool windowed = false;
        GetMessager(engine)->Send(StringRange("SetFullscreen"), windowed);
        GetLevel(StringRange("DemoScene"))->Instantiate(mainSpace);
        ShowMainMenu();
        uiSpace = Name::FindObject(StringRange("UISpace"))->Get<GraphicsSpace>();
        Browser* menu = Name::FindObject(StringRange("MainMenu"))->Get<Browser>();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((uiSpace->m_dimLevel > 0.0f || menu->GetLastFrame().width == 0) && std::chrono::steady_clock::now() < deadline)
            Frame();
        if (uiSpace->m_dimLevel > 0.0f || menu->GetLastFrame().width == 0)
            std::fprintf(stderr, "The splash page was not shown; the figures measure a dark frame.\n");
    }
    // Everything a frame of the program runs, pages included.
    void Frame()
    {
        counter += 10;
        for (TimeSpace* clock : engine->GetTimeSpaces())
            clock->Update(counter, 600);
        engine->GetSystemManager()->Update();
        engine->GetObjectManager()->Update();
    }

    Window window;
    Engine* engine = nullptr;
    GraphicsSpace* uiSpace = nullptr;
    u64 counter = 1000;
};

SplashEngine& Splash()
{
    static SplashEngine splash;
    return splash;
}

void SplashFrame_Ours(benchmark::State& state)
{
    Splash();
    for (auto _ : state)
        g_graphics->Update();
}

void SplashFrame_WithoutUISpace(benchmark::State& state)
{
    SplashEngine& splash = Splash();
    g_graphics->RemoveSpace(splash.uiSpace);
    for (auto _ : state)
        g_graphics->Update();
    g_graphics->AddSpace(splash.uiSpace);
}

}

BENCHMARK(SplashFrame_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(SplashFrame_WithoutUISpace)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
