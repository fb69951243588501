#include "GL/GraphicsTestSupport.h"

#include "Graphics/Resources/RenderTarget.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class RenderTargetTest : public GraphicsTest {};

TEST_F(RenderTargetTest, CreatingAgainResizesTheSameSurface)
{
    RenderTarget target;
    target.Create(40, 20, DxgiFormat::R16Uint);
    ASSERT_TRUE(target.m_surface.Valid());
    EXPECT_EQ(target.m_width, 40);
    EXPECT_EQ(target.m_height, 20);
    EXPECT_EQ(target.m_texture->format, DxgiFormat::R16Uint);
    const SurfaceData* surface = target.m_surface.Get();
    target.Create(10, 12, DxgiFormat::R16Uint);
    EXPECT_EQ(target.m_surface.Get(), surface);
    EXPECT_EQ(target.m_width, 10);
    EXPECT_EQ(target.m_texture->height, 12);
    EXPECT_EQ(target.m_texture.Get(), target.m_surface->texture.Get());
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A target's own depth buffer follows its size, so it can still be drawn with after a resize.
TEST_F(RenderTargetTest, AnOwnDepthBufferIsRemadeAtTheNewSize)
{
    RenderTarget target;
    target.Create(16, 16, DxgiFormat::R8G8B8A8Unorm);
    ASSERT_TRUE(GraphicsContext::CreateDepthBuffer(target.m_surface));
    target.Create(24, 8, DxgiFormat::R8G8B8A8Unorm);
    GraphicsContext::SetRenderTarget(target.m_surface, 0);
    GraphicsContext::SetViewport(0, 0, 24, 8, 0, 1);
    GraphicsContext::SetScissorRect(0, 0, 24, 8);
    GraphicsContext::ClearRenderTargets(Vector(0, 0, 0, 1));
    GraphicsContext::ClearDepth(1.0f, 0);
    DrawTriangles(FullQuad(0.2f), Vector(0, 1, 0, 1));
    DrawTriangles(FullQuad(0.8f), Vector(1, 0, 0, 1));
    std::vector<unsigned char> bytes = ReadBack(target.m_texture);
    EXPECT_EQ(Pixel(bytes, 24, 23, 7), (std::vector<int>{0, 255, 0, 255}));
}

TEST_F(RenderTargetTest, BackBufferTargetsDrawThroughTheBackBuffer)
{
    RenderTarget* backBuffer = RenderTarget::FromBackBuffer();
    EXPECT_EQ(backBuffer->m_surface.Get(), GraphicsContext::GetBackBufferSurface().Get());
    EXPECT_FALSE(backBuffer->m_texture.Valid());
    backBuffer->EnsureSurface();
    EXPECT_EQ(backBuffer->m_surface.Get(), GraphicsContext::GetBackBufferSurface().Get());
    delete backBuffer;

    RenderTarget bare;
    bare.m_texture =
        GraphicsContext::CreateTexture(6, 4, ResourceFlags::RenderTarget, DxgiFormat::R8G8B8A8Unorm, false);
    bare.EnsureSurface();
    ASSERT_TRUE(bare.m_surface.Valid());
    EXPECT_TRUE(bare.m_surface->backBuffer);
    EXPECT_EQ(bare.m_width, 6);
    EXPECT_TRUE(GraphicsContext::SetRenderTarget(bare.m_surface, 0));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(RenderTargetTest, TheReadBackCopyIsSixteenBitAndFollowsTheSize)
{
    ReadbackSurface readback;
    readback.Resize(8, 4);
    ASSERT_TRUE(readback.m_staging.Valid());
    EXPECT_EQ(readback.m_format, DxgiFormat::R16Uint);
    EXPECT_EQ(readback.m_staging->texture->width, 8);
    const TextureData* texture = readback.m_staging->texture.Get();
    readback.Resize(8, 4);
    EXPECT_EQ(readback.m_staging->texture.Get(), texture);
    readback.Resize(3, 2);
    EXPECT_EQ(readback.m_width, 3);
    EXPECT_EQ(readback.m_staging->texture->width, 3);
    EXPECT_EQ(readback.m_staging->texture->format, DxgiFormat::R16Uint);

    RenderTarget physics;
    physics.Create(3, 2, DxgiFormat::R16Uint);
    GraphicsContext::SetRenderTarget(physics.m_surface, 0);
    GraphicsContext::ClearRenderTargets(Vector(65.0f, 0, 0, 0));
    ASSERT_TRUE(GraphicsContext::CopyResource(readback.m_staging->texture, physics.m_texture));
    u16 values[6] = {};
    int width = 0, height = 0;
    ASSERT_TRUE(GraphicsContext::MapForRead(readback.m_staging, values, sizeof values, width, height));
    EXPECT_EQ(values[5], 65);
}

}
