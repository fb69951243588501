#include "GraphicsTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

class GraphicsResourcesTest : public GraphicsTest {};

std::vector<unsigned char> Pattern(std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    return bytes;
}

TEST_F(GraphicsResourcesTest, FourByteFormatsRoundTripByteForByte)
{
    std::vector<unsigned char> rgba = Pattern(5 * 3 * 4);
    std::vector<unsigned char> floats(5 * 3 * 4);
    for (int i = 0; i < 15; ++i) {
        float value = static_cast<float>(i) * 1.25f - 3.0f;
        std::memcpy(&floats[i * 4], &value, 4);
    }
    const struct {
        int format;
        const std::vector<unsigned char>& pixels;
    } cases[] = {{DxgiFormat::R8G8B8A8Unorm, rgba}, {DxgiFormat::B8G8R8A8Unorm, rgba}, {DxgiFormat::R32Float, floats}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Handle<TextureData> texture = GraphicsContext::CreateTexture(5, 3, 0, c.format, false);
        ASSERT_TRUE(GraphicsContext::UpdateTexture(texture, c.pixels.data()));
        EXPECT_EQ(ReadBack(texture), c.pixels);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

// The 16-bit target is read back two bytes a pixel, without row padding.
TEST_F(GraphicsResourcesTest, ASixteenBitTargetReadsBackPacked)
{
    Target target = MakeTarget(5, 2, DxgiFormat::R16Uint);
    GraphicsContext::SetRenderTarget(target.surface, 0);
    GraphicsContext::ClearRenderTargets(Vector(7.0f, 0.0f, 0.0f, 0.0f));
    std::vector<unsigned char> cleared = ReadBack(target.texture);
    ASSERT_EQ(cleared.size(), 20u);
    EXPECT_EQ(cleared[18] | cleared[19] << 8, 7);

    Handle<ShaderData> valuePS = Shader(GraphicsTestSupport::ValuePS, ShaderStage::Pixel);
    GraphicsContext::BindShader(Shader(GraphicsTestSupport::PositionVS, ShaderStage::Vertex));
    const u32 value = 1000;
    GraphicsContext::SetViewport(0, 0, 5, 2, 0, 1);
    GraphicsContext::SetScissorRect(0, 0, 5, 2);
    DrawTriangles(FullQuad(), Vector());
    GraphicsContext::BindShader(valuePS);
    GraphicsContext::SetConstant(valuePS->constants, String::FromLiteral("value"), &value, 4);
    GraphicsContext::Draw(2);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    std::vector<int> values;
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        values.push_back(bytes[i] | bytes[i + 1] << 8);
    EXPECT_EQ(values, (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1000, 1001, 1002, 1003, 1004}));
}

// Slice k of the volume is the strip's columns 32k to 32k + 31, fetched texel by texel.
TEST_F(GraphicsResourcesTest, AStripBecomesAVolume)
{
    const int width = 1024, height = 32;
    std::vector<unsigned char> strip(width * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &strip[(y * width + x) * 4];
            p[0] = static_cast<unsigned char>(x & 255);
            p[1] = static_cast<unsigned char>(x >> 8);
            p[2] = static_cast<unsigned char>(y);
            p[3] = 255;
        }
    }
    Handle<TextureData> texture = GraphicsContext::CreateTexture(width, height, 0, DxgiFormat::R8G8B8A8Unorm, false);
    GraphicsContext::UpdateTexture(texture, strip.data());
    Handle<TextureData> volume = GraphicsContext::CreateVolumeTexture(texture, 32);
    ASSERT_TRUE(volume.Valid());
    EXPECT_EQ(volume->width, 32);
    EXPECT_EQ(volume->height, 32);
    EXPECT_EQ(volume->depth, 32);

    const char* slicePS = R"(#version 450 core
layout(std140, row_major) uniform Constants { int slice; };
layout(binding = 1) uniform sampler3D ColorMap;
layout(location = 0) out vec4 result;
void main() { result = texelFetch(ColorMap, ivec3(ivec2(gl_FragCoord.xy), slice), 0); }
)";
    Handle<ShaderData> pixelShader = Shader(slicePS, ShaderStage::Pixel);
    for (int slice : {0, 5, 31}) {
        SCOPED_TRACE(slice);
        Target target = MakeTarget(32, 32, DxgiFormat::R8G8B8A8Unorm);
        GraphicsContext::SetRenderTarget(target.surface, 0);
        GraphicsContext::SetViewport(0, 0, 32, 32, 0, 1);
        GraphicsContext::SetScissorRect(0, 0, 32, 32);
        DrawTriangles(FullQuad(), Vector());
        GraphicsContext::BindShader(pixelShader);
        GraphicsContext::SetConstant(pixelShader->constants, String::FromLiteral("slice"), &slice, 4);
        GraphicsContext::BindTexture(volume, 0);
        GraphicsContext::Draw(2);
        std::vector<unsigned char> bytes = ReadBack(target.texture);
        for (int y : {0, 17, 31}) {
            for (int x : {0, 9, 31}) {
                int column = slice * 32 + x;
                EXPECT_EQ(Pixel(bytes, 32, x, y), (std::vector<int>{column & 255, column >> 8, y, 255}));
            }
        }
    }
}

TEST_F(GraphicsResourcesTest, AVolumeNeedsSlicesOfAtLeastOneColumn)
{
    Handle<TextureData> narrow = GraphicsContext::CreateTexture(16, 4, 0, DxgiFormat::R8G8B8A8Unorm, false);
    EXPECT_FALSE(GraphicsContext::CreateVolumeTexture(narrow, 32).Valid());
    EXPECT_FALSE(GraphicsContext::CreateVolumeTexture(narrow, 0).Valid());
    EXPECT_EQ(m_errors.Count("2D texture doesn't match given depth!"), 2u);
    m_errors.Clear();
    // Uneven slices are reported and made all the same.
    Handle<TextureData> uneven = GraphicsContext::CreateVolumeTexture(narrow, 3);
    EXPECT_EQ(m_errors.Count("2D texture doesn't match given depth!"), 1u);
    ASSERT_TRUE(uneven.Valid());
    EXPECT_EQ(uneven->width, 5);
}

// Sizes the device cannot make are refused before it is asked.
TEST_F(GraphicsResourcesTest, SizesOutsideTheDevicesRangeAreRefused)
{
    const struct {
        int width;
        int height;
        int format;
    } cases[] = {{0, 4, DxgiFormat::R8G8B8A8Unorm}, {4, -3, DxgiFormat::R8G8B8A8Unorm},
        {1 << 20, 4, DxgiFormat::R8G8B8A8Unorm}, {4, 4, DxgiFormat::Unknown}, {4, 4, 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        m_errors.Clear();
        Handle<TextureData> texture = GraphicsContext::CreateTexture(c.width, c.height, 0, c.format, false);
        ASSERT_TRUE(texture.Valid());
        EXPECT_EQ(texture->texture, 0u);
        EXPECT_EQ(texture->shaderView, 0u);
        EXPECT_EQ(m_errors.Count("Couldn't create texture."), 1u);
        EXPECT_EQ(m_errors.Count(), 1u);
    }
}

TEST_F(GraphicsResourcesTest, UploadsNeedFourBytesAPixel)
{
    const unsigned char pixels[64] = {};
    for (int format : {DxgiFormat::R16Uint, DxgiFormat::R16G16B16A16Float}) {
        Handle<TextureData> texture = GraphicsContext::CreateTexture(2, 2, 0, format, false);
        EXPECT_FALSE(GraphicsContext::UpdateTexture(texture, pixels));
    }
    EXPECT_EQ(m_errors.Count(), 2u);
}

TEST_F(GraphicsResourcesTest, MipmappedTexturesRegenerateTheirLevels)
{
    Handle<TextureData> texture = GraphicsContext::CreateTexture(8, 8, 0, DxgiFormat::R8G8B8A8Unorm, true);
    std::vector<unsigned char> pixels = Pattern(8 * 8 * 4);
    EXPECT_TRUE(GraphicsContext::UpdateTexture(texture, pixels.data()));
    EXPECT_EQ(ReadBack(texture), pixels);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsResourcesTest, CopiesAndReadsAreChecked)
{
    Handle<TextureData> small = GraphicsContext::CreateTexture(2, 2, 0, DxgiFormat::R8G8B8A8Unorm, false);
    Handle<TextureData> large = GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R8G8B8A8Unorm, false);
    Handle<TextureData> other = GraphicsContext::CreateTexture(2, 2, 0, DxgiFormat::R32Float, false);
    EXPECT_FALSE(GraphicsContext::CopyResource(large, small));
    EXPECT_FALSE(GraphicsContext::CopyResource(other, small));
    EXPECT_EQ(m_errors.Count(), 2u);

    Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(4, 4, DxgiFormat::R8G8B8A8Unorm);
    unsigned char bytes[63];
    int width = 0, height = 0;
    EXPECT_FALSE(GraphicsContext::MapForRead(staging, bytes, sizeof bytes, width, height));
    EXPECT_EQ(width, 4);
    EXPECT_FALSE(GraphicsContext::MapForRead(Handle<SurfaceData>(), bytes, sizeof bytes, width, height));
    EXPECT_TRUE(GraphicsContext::ResizeStagingSurface(staging, 2, 2));
    EXPECT_TRUE(GraphicsContext::MapForRead(staging, bytes, sizeof bytes, width, height));
    EXPECT_EQ(width, 2);
}

// A texture read straight gives the bytes the staging copy gives, rows packed even where a row of
// 16-bit pixels is no whole number of words; what was written comes back byte for byte.
TEST_F(GraphicsResourcesTest, ATextureReadStraightMatchesItsStagingCopy)
{
    const struct {
        int format;
        int width;
        int height;
    } cases[] = {{DxgiFormat::R16Uint, 5, 3}, {DxgiFormat::R16Uint, 1, 1}, {DxgiFormat::R16Uint, 1280, 720},
        {DxgiFormat::R8G8B8A8Unorm, 7, 2}, {DxgiFormat::R32Float, 3, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        const std::size_t size =
            std::size_t(c.width) * c.height * static_cast<std::size_t>(DxgiFormat::BytesPerPixel(c.format));
        std::vector<unsigned char> pixels = Pattern(size);
        Handle<TextureData> texture = GraphicsContext::CreateTexture(c.width, c.height, 0, c.format, false);
        ASSERT_TRUE(GraphicsContext::WriteTexture(texture, pixels.data()));

        std::vector<unsigned char> straight(size + 4, 0xEE);
        int width = 0, height = 0;
        ASSERT_TRUE(GraphicsContext::ReadTexture(texture, straight.data(), size, width, height));
        EXPECT_EQ(IVector2(width, height), IVector2(c.width, c.height));
        // Nothing past the image is written.
        EXPECT_EQ(std::vector<unsigned char>(straight.begin() + static_cast<std::ptrdiff_t>(size), straight.end()),
            std::vector<unsigned char>(4, 0xEE));
        straight.resize(size);
        EXPECT_EQ(straight, pixels);

        Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(c.width, c.height, c.format);
        ASSERT_TRUE(GraphicsContext::CopyResource(staging->texture, texture));
        std::vector<unsigned char> copied(size);
        ASSERT_TRUE(GraphicsContext::MapForRead(staging, copied.data(), size, width, height));
        EXPECT_EQ(copied, straight);
    }
    EXPECT_EQ(m_errors.Count(), 0u);

    Handle<TextureData> texture = GraphicsContext::CreateTexture(4, 4, 0, DxgiFormat::R16Uint, false);
    unsigned char bytes[31];
    int width = 0, height = 0;
    EXPECT_FALSE(GraphicsContext::ReadTexture(texture, bytes, sizeof bytes, width, height));
    EXPECT_TRUE(m_errors.Contains("31 bytes can't hold the 32 bytes read back"));
    EXPECT_FALSE(GraphicsContext::ReadTexture(Handle<TextureData>(), bytes, sizeof bytes, width, height));
    EXPECT_FALSE(GraphicsContext::WriteTexture(Handle<TextureData>(), bytes));
    EXPECT_FALSE(GraphicsContext::WriteTexture(texture, nullptr));
}

std::string PngOf(int width, int height, const std::vector<unsigned char>& rgba)
{
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}

TEST_F(GraphicsResourcesTest, ImageFilesBecomeRGBA8Textures)
{
    std::vector<unsigned char> pixels = Pattern(6 * 3 * 4);
    std::string png = PngOf(6, 3, pixels);
    Handle<TextureData> texture = GraphicsContext::CreateTextureFromMemory(png.data(), png.size());
    ASSERT_NE(texture->texture, 0u);
    EXPECT_TRUE(texture->fromFile);
    EXPECT_EQ(texture->width, 6);
    EXPECT_EQ(texture->height, 3);
    EXPECT_EQ(texture->format, DxgiFormat::R8G8B8A8Unorm);
    EXPECT_EQ(ReadBack(texture), pixels);

    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "image.png", png);
    Handle<TextureData> fromFile = GraphicsContext::CreateTextureFromFile((dir / "image.png").c_str());
    EXPECT_EQ(ReadBack(fromFile), pixels);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A PNG header claiming a picture far larger than any texture, and bytes that are no image.
TEST_F(GraphicsResourcesTest, ImagesThatCannotBeTexturesLeaveAnEmptyRecord)
{
    std::string huge = PngOf(2, 2, Pattern(16));
    // IHDR's width and height follow the 8-byte signature and the chunk's length and type.
    const unsigned char dimensions[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    std::memcpy(&huge[16], dimensions, 8);
    const std::string cases[] = {huge, "not an image at all", std::string(), PngOf(2, 2, Pattern(16)).substr(0, 40)};
    for (const std::string& bytes : cases) {
        m_errors.Clear();
        Handle<TextureData> texture = GraphicsContext::CreateTextureFromMemory(bytes.data(), bytes.size());
        ASSERT_TRUE(texture.Valid());
        EXPECT_EQ(texture->texture, 0u);
        EXPECT_EQ(texture->width, 0);
        EXPECT_EQ(texture->height, 0);
        EXPECT_EQ(texture->format, 0);
        EXPECT_EQ(m_errors.Count("Couldn't create texture from file"), 1u);
    }
    GraphicsContext::CreateTextureFromFile("/nonexistent/image.png");
    EXPECT_TRUE(m_errors.Contains("Couldn't create texture from file"));
}

// A target's depth buffer is read as a float texture of the depths written.
TEST_F(GraphicsResourcesTest, ADepthBufferIsReadAsATexture)
{
    Target scene = MakeTarget(8, 8, DxgiFormat::R8G8B8A8Unorm);
    ASSERT_TRUE(GraphicsContext::CreateDepthBuffer(scene.surface));
    GraphicsContext::SetRenderTarget(scene.surface, 0);
    GraphicsContext::SetViewport(0, 0, 8, 8, 0, 1);
    GraphicsContext::SetScissorRect(0, 0, 8, 8);
    GraphicsContext::ClearDepth(1.0f, 0);
    DrawTriangles({-1, 1, 0.25f, 1, -1, 0.25f, -1, -1, 0.25f}, Vector(1, 1, 1, 1));

    const char* depthPS = R"(#version 450 core
layout(binding = 3) uniform sampler2D SceneDepth;
layout(location = 0) out vec4 result;
void main() { result = vec4(texelFetch(SceneDepth, ivec2(gl_FragCoord.xy), 0).r); }
)";
    Target depths = MakeTarget(8, 8, DxgiFormat::R32Float);
    GraphicsContext::SetRenderTarget(depths.surface, 0);
    Handle<ShaderData> pixelShader = Shader(depthPS, ShaderStage::Pixel);
    DrawTriangles(FullQuad(0.5f), Vector());
    GraphicsContext::BindShader(pixelShader);
    ASSERT_TRUE(GraphicsContext::BindDepthTexture(scene.surface, 0));
    GraphicsContext::Draw(2);
    std::vector<unsigned char> bytes = ReadBack(depths.texture);
    // The triangle covers the lower left half.
    float bottomLeft = 0.0f, topRight = 0.0f;
    std::memcpy(&bottomLeft, &bytes[(7 * 8 + 0) * 4], 4);
    std::memcpy(&topRight, &bytes[(0 * 8 + 7) * 4], 4);
    EXPECT_FLOAT_EQ(bottomLeft, 0.25f);
    EXPECT_FLOAT_EQ(topRight, 1.0f);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// The recorded outputs hold their surfaces: clearing them after the caller let go touches no
// freed record.
TEST_F(GraphicsResourcesTest, BoundOutputsKeepTheirSurfaces)
{
    Target target = MakeTarget(4, 4, DxgiFormat::R8G8B8A8Unorm);
    GraphicsContext::SetRenderTarget(target.surface, 2);
    Handle<TextureData> texture = target.texture;
    EXPECT_EQ(target.surface.Count(), 3);
    target = Target();
    GraphicsContext::ClearRenderTargets(Vector(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(ReadBack(texture)[0], 255);
    GraphicsContext::UnbindRenderTargets();
    GraphicsContext::ClearRenderTargets(Vector());
    EXPECT_EQ(ReadBack(texture)[0], 255);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsResourcesTest, BadSlotsAndHandlesAreReportedAndChangeNothing)
{
    Handle<TextureData> texture = GraphicsContext::CreateTexture(2, 2, 0, DxgiFormat::R8G8B8A8Unorm, false);
    EXPECT_FALSE(GraphicsContext::BindTexture(texture, 4));
    GraphicsContext::UnbindTexture(7);
    EXPECT_EQ(m_errors.Count("Extraction index 4 is out of bounds."), 1u);
    EXPECT_EQ(m_errors.Count("Extraction index 7 is out of bounds."), 1u);
    Target target = MakeTarget(2, 2, DxgiFormat::R8G8B8A8Unorm);
    EXPECT_FALSE(GraphicsContext::SetRenderTarget(target.surface, 3));
    EXPECT_FALSE(GraphicsContext::CreateDepthBuffer(Handle<SurfaceData>()));
    EXPECT_TRUE(m_errors.Contains("Handle is invalid!"));
    const char data[4] = {};
    GraphicsContext::UpdateBuffer(4, Handle<BufferData>(), true, data);
    EXPECT_TRUE(m_errors.Contains("Vertex Buffer const Handle & is invalid!"));
}

// A quad's 72 bytes written into 64-byte buffers draw the whole quad.
TEST_F(GraphicsResourcesTest, BuffersGrowToTheBytesWritten)
{
    std::vector<float> quad = FullQuad();
    Target target = MakeTarget(8, 8, DxgiFormat::R8G8B8A8Unorm);
    GraphicsContext::SetRenderTarget(target.surface, 0);
    GraphicsContext::SetViewport(0, 0, 8, 8, 0, 1);
    GraphicsContext::SetScissorRect(0, 0, 8, 8);
    for (int flags : {0, ResourceFlags::Dynamic}) {
        SCOPED_TRACE(flags);
        GraphicsContext::ClearRenderTargets(Vector(0.0f, 0.0f, 0.0f, 1.0f));
        DrawTriangles(FullQuad(), Vector(0.0f, 0.0f, 0.0f, 1.0f));
        Handle<BufferData> buffer = GraphicsContext::CreateVertexBuffer(64, flags);
        EXPECT_EQ(buffer->size, 64);
        GraphicsContext::UpdateBuffer(72, buffer, true, quad.data());
        EXPECT_EQ(buffer->size, 72);
        const Vector white(1.0f, 1.0f, 1.0f, 1.0f);
        GraphicsContext::SetConstant(m_colorPS->constants, String::FromLiteral("color"), &white, 16);
        GraphicsContext::BindVertexBuffers(buffer, nullptr, 12, 0);
        GraphicsContext::Draw(2);
        std::vector<unsigned char> bytes = ReadBack(target.texture);
        EXPECT_EQ(Pixel(bytes, 8, 7, 7), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(Pixel(bytes, 8, 0, 0), (std::vector<int>{255, 255, 255, 255}));
    }
    EXPECT_EQ(GraphicsContext::CreateVertexBuffer(0, 0)->size, 1);
    EXPECT_EQ(GraphicsContext::CreateIndexBuffer(0, 0)->size, 0);
    EXPECT_EQ(GraphicsContext::CreateIndexBuffer(8, 0)->format, DxgiFormat::R16Uint);
}

}
