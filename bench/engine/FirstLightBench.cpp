// The splash page over the drawn frame at 1280 × 720 (llvmpipe under Xvfb): one Graphics frame of
// the demo scene with the UI space drawing the painted splash page (its dim pass and its page
// quads), against the same frame with the UI space left out of the frame. Before measuring, the
// splash frame is checked to be the same with and without the renderer's draw shortcuts.
#include "DemoEngine.h"
#include "GameObject/Name.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsSpace.h"
#include "UI/Browser.h"
#include "UI/DynamicPageTexture.h"
#include "UI/Menus/MainMenu.h"
#include "UI/ViewSizes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace Orlavane;

namespace {

Graphics* g_graphics = nullptr;

ViewSizes RendererSizes()
{
    return ViewSizes{g_graphics->GetWindowSize(), g_graphics->GetBackBufferSize(), g_graphics->GetViewportSize(),
        GraphicsContext::IsDeviceReady()};
}

// Pages are found from the working folder, as the program finds them.
bool EnterRepositoryRoot()
{
    std::filesystem::current_path(std::filesystem::path(LF_RESOURCES_DIR).parent_path());
    return true;
}

// A page frame with something to show: the splash page's first frames can still be wholly
// transparent after it has reported that it loaded.
bool Painted(const BgraImage& frame)
{
    for (std::size_t alpha = 3; alpha < frame.pixels.size(); alpha += 4)
        if (frame.pixels[alpha] != 0)
            return true;
    return false;
}

// The demo engine with the pages, the main menu shown, run until the splash page is painted and
// has lifted the dark; built once.
struct SplashEngine {
    SplashEngine()
    {
        g_graphics = demo.graphics;
        SetPageTextureMaker(&MakeDynamicPageTexture);
        SetViewSizesSource(&RendererSizes);
        ShowMainMenu();
        uiSpace = Name::FindObject(StringRange("UISpace"))->Get<GraphicsSpace>();
        Browser* menu = Name::FindObject(StringRange("MainMenu"))->Get<Browser>();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((uiSpace->m_dimLevel > 0.0f || !Painted(menu->GetLastFrame()))
            && std::chrono::steady_clock::now() < deadline)
            demo.ProgramFrame();
        if (uiSpace->m_dimLevel > 0.0f || !Painted(menu->GetLastFrame()))
            std::fprintf(stderr, "The splash page was not shown; the figures measure a dark frame or a blank page.\n");
        // The renderer's shortcuts must leave the frame every quad would have drawn.
        GraphicsSpace::SetDrawShortcuts(false);
        g_graphics->Update();
        const std::vector<unsigned char> drawn = ReadBackBuffer();
        GraphicsSpace::SetDrawShortcuts(true);
        g_graphics->Update();
        if (ReadBackBuffer() != drawn || drawn.empty())
            std::fprintf(
                stderr, "The splash frame differs with the draw shortcuts; the figures compare two pictures.\n");
    }

    static std::vector<unsigned char> ReadBackBuffer()
    {
        const IVector2 size = GraphicsContext::GetSwapChainSize();
        std::vector<unsigned char> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
        Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(size.x, size.y, DxgiFormat::R8G8B8A8Unorm);
        int width = 0;
        int height = 0;
        if (!GraphicsContext::CopyBackBuffer(staging->texture)
            || !GraphicsContext::MapForRead(staging, rgba.data(), rgba.size(), width, height))
            return {};
        return rgba;
    }

    bool entered = EnterRepositoryRoot();
    DemoEngine demo{{"Gameplay", "Graphics", "Physics", "Input", "UI"}, "First light benchmark"};
    GraphicsSpace* uiSpace = nullptr;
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
