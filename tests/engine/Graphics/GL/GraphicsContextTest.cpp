#include "GraphicsTestSupport.h"

#include "Graphics/GL/GraphicsContext.h"
#include "Platform/Window/DesktopCapture.h"
#include "Platform/Window/PumpMessages.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// A window shown in a corner of the screen that the other tests that read the screen leave alone,
// the device started on it, and the screen read back as it presents.
class PresentedWindowTest : public GraphicsContextTest {
protected:
    static constexpr int Side = 64;

    // False when there is no display to present to.
    bool Show(const char* title)
    {
        if (!m_window.NativeHandle())
            return false;
        m_screen = GetScreenSize();
        m_place = IVector2(m_screen.x - 80, m_screen.y - 80);
        m_shown = std::make_unique<Window>(IVector2(Side, Side), m_place, title);
        GraphicsContext::Shutdown();
        GraphicsContext::Initialize(m_shown.get());
        m_shown->Show();
        GraphicsContext::SetRenderTarget(GraphicsContext::GetBackBufferSurface(), 0);
        return true;
    }
    ~PresentedWindowTest() override { GraphicsContext::Shutdown(); }

    // The window's pixel (x, y) from its top in the screen's picture, as blue, green, red.
    std::vector<int> At(int x, int y) const
    {
        const u8* p =
            &m_image[(static_cast<std::size_t>(m_screen.y - 1 - (m_place.y + y)) * m_screen.x + m_place.x + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Presents until the screen shows the colour at the window's pixel (x, y), for five seconds at most.
    bool PresentUntilShown(int x, int y, const std::vector<int>& blueGreenRed)
    {
        for (int attempt = 0; attempt < 250; ++attempt) {
            GraphicsContext::Present();
            PumpMessages();
            CaptureDesktop(m_image);
            if (At(x, y) == blueGreenRed)
                return true;
            SDL_Delay(20);
        }
        return false;
    }

    IVector2 m_screen;
    IVector2 m_place;
    std::unique_ptr<Window> m_shown;
    Array<u8> m_image;
};

// The back buffer's top rows are the window's top rows once presented.
TEST_F(PresentedWindowTest, PresentShowsTheBackBufferUpright)
{
    if (!Show("Present test"))
        GTEST_SKIP() << "no display to present to";
    GraphicsContext::ClearRenderTargets(Vector(1, 0, 0, 1));
    DrawTriangles({-1, 1, 0.5f, 1, 0, 0.5f, -1, 0, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, 1, 0, 0.5f}, Vector(0, 1, 0, 1));
    EXPECT_TRUE(PresentUntilShown(10, 60, {0, 0, 255}));
    EXPECT_EQ(At(10, 5), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(At(63, 0), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(At(63, 63), (std::vector<int>{0, 0, 255}));
}

// An alpha clear of the back buffer that a window without alpha cannot show is left waiting by the
// present, which shows the colours as drawn, and by work on other textures; whatever reads the back
// buffer after them finds it made.
TEST_F(PresentedWindowTest, AnAlphaClearTheWindowCannotShowIsMadeForTheBackBuffersReader)
{
    if (!Show("Alpha clear test"))
        GTEST_SKIP() << "no display to present to";
    GraphicsContext::ClearRenderTargets(Vector(1, 0, 0, 1));
    DrawTriangles({-1, 1, 0.5f, 1, 1, 0.5f, -1, -1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f}, Vector(0, 1, 0, 1));
    ASSERT_TRUE(GraphicsContext::ClearOutputAlpha(0.0f, 0, 0, Side, Side));
    EXPECT_TRUE(PresentUntilShown(10, 10, {0, 255, 0}));
    Handle<TextureData> other = GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R8G8B8A8Unorm, false);
    const unsigned char pixels[64] = {9, 8, 7, 6};
    EXPECT_TRUE(GraphicsContext::UpdateTexture(other, pixels));
    EXPECT_EQ(ReadBack(other)[3], 6);
    Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(Side, Side, DxgiFormat::R8G8B8A8Unorm);
    ASSERT_TRUE(GraphicsContext::CopyBackBuffer(staging->texture));
    std::vector<unsigned char> bytes(Side * Side * 4);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(GraphicsContext::MapForRead(staging, bytes.data(), bytes.size(), width, height));
    for (int y : {0, 31, 63})
        for (int x : {0, 31, 63})
            EXPECT_EQ(Pixel(bytes, Side, x, y), (std::vector<int>{0, 255, 0, 0})) << x << ", " << y;
    EXPECT_EQ(m_errors.Count(), 0u);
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
