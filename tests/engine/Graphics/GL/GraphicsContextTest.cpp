#include "GraphicsTestSupport.h"

#include "Graphics/GL/GraphicsContext.h"
#include "Platform/DesktopCapture.h"
#include "Platform/PumpMessages.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class GraphicsContextTest : public GraphicsTest {};

TEST_F(GraphicsContextTest, StartsWithABackBufferOfTheWindowsSize)
{
    ASSERT_TRUE(GraphicsContext::IsDeviceReady());
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(64, 64));
    EXPECT_EQ(GraphicsContext::GetViewportSize(), IVector2(64, 64));
    Handle<SurfaceData> backBuffer = GraphicsContext::GetBackBufferSurface();
    ASSERT_TRUE(backBuffer.Valid());
    EXPECT_TRUE(backBuffer->backBuffer);
    EXPECT_NE(backBuffer->framebuffer, 0u);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsContextTest, ResizingKeepsTheBackBufferSurface)
{
    Handle<SurfaceData> backBuffer = GraphicsContext::GetBackBufferSurface();
    EXPECT_TRUE(GraphicsContext::ResizeBuffers(100, 0));
    // A zero in either dimension takes the whole window.
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(64, 64));
    EXPECT_TRUE(GraphicsContext::ResizeBuffers(120, 40));
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(120, 40));
    EXPECT_EQ(GraphicsContext::GetBackBufferSurface().Get(), backBuffer.Get());
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A back buffer that cannot be made answers false; nothing is released twice and the next good
// size works again.
TEST_F(GraphicsContextTest, AFailedResizeAnswersFalseAndTheNextOneWorks)
{
    m_window.SetSize(IVector2(0, 0));
    EXPECT_FALSE(GraphicsContext::ResizeBuffers(0, 0));
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_TRUE(m_errors.Contains("swap_chain->ResizeBuffers"));
    EXPECT_FALSE(GraphicsContext::ResizeBuffers(100000, 10));
    EXPECT_EQ(GraphicsContext::GetBackBufferSurface()->framebuffer, 0u);
    m_errors.Clear();
    GraphicsContext::SetRenderTarget(GraphicsContext::GetBackBufferSurface(), 0);
    EXPECT_TRUE(m_errors.Contains("No render target view on this surface!"));
    GraphicsContext::ClearRenderTargets(Vector(1.0f, 0.0f, 0.0f, 1.0f));

    m_window.SetSize(IVector2(32, 16));
    EXPECT_TRUE(GraphicsContext::ResizeBuffers(0, 0));
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(32, 16));
    EXPECT_NE(GraphicsContext::GetBackBufferSurface()->framebuffer, 0u);
}

TEST_F(GraphicsContextTest, DisplayModesAreDistinctSizes)
{
    Array<IVector2> modes;
    GraphicsContext::GetDisplayModes(modes);
    if (!m_window.NativeHandle()) {
        // Without a display there is no screen to list.
        EXPECT_TRUE(m_errors.Contains("EnumOutputs"));
        return;
    }
    ASSERT_FALSE(modes.Empty());
    for (std::size_t i = 0; i < modes.Size(); ++i)
        for (std::size_t j = i + 1; j < modes.Size(); ++j)
            EXPECT_FALSE(modes[i] == modes[j]);
    Array<IVector2> again = modes;
    GraphicsContext::GetDisplayModes(again);
    EXPECT_EQ(again.Size(), modes.Size());
}

TEST_F(GraphicsContextTest, ShutdownTwiceAndAStartAfterItWork)
{
    EXPECT_TRUE(GraphicsContext::Shutdown());
    EXPECT_FALSE(GraphicsContext::IsDeviceReady());
    EXPECT_TRUE(GraphicsContext::Shutdown());
    GraphicsContext::Initialize(&m_window);
    EXPECT_TRUE(GraphicsContext::IsDeviceReady());
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A record made by an earlier start deletes nothing of the device started after it.
TEST_F(GraphicsContextTest, RecordsOfAnEarlierStartLeaveTheNewDeviceAlone)
{
    Handle<TextureData> old = GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R8G8B8A8Unorm, false);
    GraphicsContext::Shutdown();
    GraphicsContext::Initialize(&m_window);
    Handle<TextureData> fresh = GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R8G8B8A8Unorm, false);
    old.Release();
    const unsigned char pixels[64] = {1, 2, 3, 4};
    EXPECT_TRUE(GraphicsContext::UpdateTexture(fresh, pixels));
    EXPECT_EQ(ReadBack(fresh)[3], 4);
}

// The back buffer's top rows are the window's top rows once presented: read back from the screen,
// from a window shown in a corner the other tests that read the screen leave alone.
TEST_F(GraphicsContextTest, PresentShowsTheBackBufferUpright)
{
    if (!m_window.NativeHandle())
        GTEST_SKIP() << "no display to present to";
    IVector2 screen = GetScreenSize();
    const IVector2 place(screen.x - 80, screen.y - 80);
    Window shown(IVector2(64, 64), place, "Present test");
    GraphicsContext::Shutdown();
    GraphicsContext::Initialize(&shown);
    shown.Show();
    GraphicsContext::SetRenderTarget(GraphicsContext::GetBackBufferSurface(), 0);
    GraphicsContext::ClearRenderTargets(Vector(1, 0, 0, 1));
    DrawTriangles({-1, 1, 0.5f, 1, 0, 0.5f, -1, 0, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, 1, 0, 0.5f}, Vector(0, 1, 0, 1));
    // Window pixel (x, y) from its top, as blue, green, red.
    auto at = [&](const Array<u8>& image, int x, int y) {
        const u8* p = &image[(static_cast<std::size_t>(screen.y - 1 - (place.y + y)) * screen.x + place.x + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    Array<u8> image;
    bool shownRed = false;
    for (int attempt = 0; attempt < 250 && !shownRed; ++attempt) {
        GraphicsContext::Present();
        PumpMessages();
        CaptureDesktop(image);
        shownRed = at(image, 10, 60) == std::vector<int>{0, 0, 255};
        if (!shownRed)
            SDL_Delay(20);
    }
    EXPECT_TRUE(shownRed);
    EXPECT_EQ(at(image, 10, 5), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(image, 63, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(at(image, 63, 63), (std::vector<int>{0, 0, 255}));
    GraphicsContext::Shutdown();
}

// An alpha clear of the back buffer that a window without alpha cannot show is left waiting by the
// present, which shows the colours as drawn, and by work on other textures; whatever reads the back
// buffer after them finds it made.
TEST_F(GraphicsContextTest, AnAlphaClearTheWindowCannotShowIsMadeForTheBackBuffersReader)
{
    if (!m_window.NativeHandle())
        GTEST_SKIP() << "no display to present to";
    IVector2 screen = GetScreenSize();
    const IVector2 place(screen.x - 80, screen.y - 80);
    Window shown(IVector2(64, 64), place, "Alpha clear test");
    GraphicsContext::Shutdown();
    GraphicsContext::Initialize(&shown);
    shown.Show();
    GraphicsContext::SetRenderTarget(GraphicsContext::GetBackBufferSurface(), 0);
    GraphicsContext::ClearRenderTargets(Vector(1, 0, 0, 1));
    DrawTriangles({-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f}, Vector(0, 1, 0, 1));
    ASSERT_TRUE(GraphicsContext::ClearOutputAlpha(0.0f, 0, 0, 64, 64));
    Array<u8> image;
    const std::size_t corner = (static_cast<std::size_t>(screen.y - 1 - (place.y + 10)) * screen.x + place.x + 10) * 4;
    bool shownGreen = false;
    for (int attempt = 0; attempt < 250 && !shownGreen; ++attempt) {
        GraphicsContext::Present();
        PumpMessages();
        CaptureDesktop(image);
        shownGreen = image[corner] == 0 && image[corner + 1] == 255 && image[corner + 2] == 0;
        if (!shownGreen)
            SDL_Delay(20);
    }
    EXPECT_TRUE(shownGreen);
    Handle<TextureData> other = GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R8G8B8A8Unorm, false);
    const unsigned char pixels[64] = {9, 8, 7, 6};
    EXPECT_TRUE(GraphicsContext::UpdateTexture(other, pixels));
    EXPECT_EQ(ReadBack(other)[3], 6);
    Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(64, 64, DxgiFormat::R8G8B8A8Unorm);
    ASSERT_TRUE(GraphicsContext::CopyBackBuffer(staging->texture));
    std::vector<unsigned char> bytes(64 * 64 * 4);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(GraphicsContext::MapForRead(staging, bytes.data(), bytes.size(), width, height));
    for (int y : {0, 31, 63})
        for (int x : {0, 31, 63})
            EXPECT_EQ(Pixel(bytes, 64, x, y), (std::vector<int>{0, 255, 0, 0})) << x << ", " << y;
    EXPECT_EQ(m_errors.Count(), 0u);
    GraphicsContext::Shutdown();
}

class FailedStartTest : public MetaTest {};

// After a start that failed every call does nothing and reports nothing more.
TEST_F(FailedStartTest, EveryCallDoesNothingAfterOneReport)
{
    GraphicsContext::Initialize(nullptr);
    EXPECT_FALSE(GraphicsContext::IsDeviceReady());
    ASSERT_EQ(m_errors.Count(), 1u);
    EXPECT_TRUE(m_errors.Contains("DirectX 11 could not be initialized. HRESULT: 80070057"));

    EXPECT_FALSE(GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R8G8B8A8Unorm, false).Valid());
    EXPECT_FALSE(GraphicsContext::CreateVertexBuffer(16, 0).Valid());
    EXPECT_FALSE(GraphicsContext::ResizeBuffers(10, 10));
    String error;
    EXPECT_FALSE(GraphicsContext::CreatePixelShader("", 1, error).Valid());
    GraphicsContext::Draw(1);
    GraphicsContext::ClearRenderTargets(Vector());
    GraphicsContext::Present();
    Array<IVector2> modes;
    GraphicsContext::GetDisplayModes(modes);
    EXPECT_TRUE(modes.Empty());
    EXPECT_TRUE(GraphicsContext::Shutdown());
    EXPECT_TRUE(GraphicsContext::Shutdown());
    EXPECT_EQ(m_errors.Count(), 1u);
}

}
