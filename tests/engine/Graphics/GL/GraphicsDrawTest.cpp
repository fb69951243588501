#include "GraphicsTestSupport.h"

#include "Graphics/GL/PipelineState.h"
#include "Graphics/GL/VertexUsage.h"
#include "Math/Matrix.h"
#include "Math/RGBA.h"
#include "Meta/MetaData.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

const Vector Black(0.0f, 0.0f, 0.0f, 1.0f);
const Vector Red(1.0f, 0.0f, 0.0f, 1.0f);
const Vector Green(0.0f, 1.0f, 0.0f, 1.0f);
const std::vector<int> RedPixel{255, 0, 0, 255};
const std::vector<int> GreenPixel{0, 255, 0, 255};
const std::vector<int> BlackPixel{0, 0, 0, 255};

class GraphicsDrawTest : public GraphicsTest {
protected:
    // Binds a target cleared to black with its depth at 1, drawing over all of it.
    Target Bind(int width, int height)
    {
        Target target = MakeTarget(width, height, DxgiFormat::R8G8B8A8Unorm);
        GraphicsContext::SetRenderTarget(target.surface, 0);
        GraphicsContext::ClearRenderTargets(Black);
        GraphicsContext::ClearDepth(1.0f, 0);
        GraphicsContext::SetViewport(0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1);
        GraphicsContext::SetScissorRect(0, 0, width, height);
        return target;
    }
    static void SetCull(int cull)
    {
        GraphicsContext::Pending().rasterizer.cullMode = cull;
        GraphicsContext::Pending().rasterizerChanged = true;
    }
    static int CountPixels(const std::vector<unsigned char>& bytes, const std::vector<int>& pixel)
    {
        int count = 0;
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            count += std::vector<int>{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]} == pixel;
        return count;
    }
};

// Clockwise on screen is the front, as with front counter-clockwise off.
TEST_F(GraphicsDrawTest, TheQuadIsFrontFacingAndFillsTheTarget)
{
    const struct {
        int cull;
        int red;
    } cases[] = {{CullMode::Back, 64 * 64}, {CullMode::Front, 0}, {CullMode::None, 64 * 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cull);
        Target target = Bind(64, 64);
        SetCull(c.cull);
        DrawTriangles(FullQuad(), Red);
        EXPECT_EQ(CountPixels(ReadBack(target.texture), RedPixel), c.red);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

// Clip-space y up is the top of the picture, and row 0 of a target is its top row.
TEST_F(GraphicsDrawTest, UpperHalfOfClipSpaceIsTheFirstRows)
{
    Target target = Bind(64, 64);
    DrawTriangles({-1, 1, 0.5f, 1, 0, 0.5f, -1, 0, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f, 1, 0, 0.5f}, Red);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    for (int y : {0, 31})
        EXPECT_EQ(Pixel(bytes, 64, 10, y), RedPixel) << y;
    for (int y : {32, 63})
        EXPECT_EQ(Pixel(bytes, 64, 10, y), BlackPixel) << y;
}

TEST_F(GraphicsDrawTest, AViewportIsPlacedFromTheTop)
{
    Target target = Bind(1280, 1024);
    GraphicsContext::SetViewport(0, 152, 1280, 720, 0, 1);
    DrawTriangles(FullQuad(), Red);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    const struct {
        int row;
        const std::vector<int>& pixel;
    } rows[] = {{151, BlackPixel}, {152, RedPixel}, {871, RedPixel}, {872, BlackPixel}};
    for (const auto& r : rows) {
        EXPECT_EQ(Pixel(bytes, 1280, 0, r.row), r.pixel) << r.row;
        EXPECT_EQ(Pixel(bytes, 1280, 1279, r.row), r.pixel) << r.row;
    }
}

TEST_F(GraphicsDrawTest, ClearsIgnoreTheScissorAndTheWriteMask)
{
    Target target = Bind(64, 64);
    GraphicsContext::SetScissorRect(0, 0, 10, 10);
    // The cache tells blend states apart by blending and factors only: a mask takes a new key.
    RenderTargetBlendDesc& blend = GraphicsContext::Pending().blend.renderTarget0;
    blend.blendEnable = true;
    blend.renderTargetWriteMask = 0;
    GraphicsContext::Pending().blendChanged = true;
    GraphicsContext::ApplyState();
    GraphicsContext::ClearRenderTargets(Green);
    EXPECT_EQ(CountPixels(ReadBack(target.texture), GreenPixel), 64 * 64);
    // Both are in force again for drawing: nothing is written.
    DrawTriangles(FullQuad(), Red);
    EXPECT_EQ(CountPixels(ReadBack(target.texture), GreenPixel), 64 * 64);
}

// A target of the viewport's size draws with the default depth buffer; any other without depth,
// so the later triangle wins there.
TEST_F(GraphicsDrawTest, OnlyAViewportSizedTargetGetsTheDefaultDepth)
{
    const struct {
        int size;
        const std::vector<int>& pixel;
    } cases[] = {{64, GreenPixel}, {32, RedPixel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Target target = Bind(c.size, c.size);
        DrawTriangles(FullQuad(0.2f), Green);
        DrawTriangles(FullQuad(0.8f), Red);
        EXPECT_EQ(Pixel(ReadBack(target.texture), c.size, 5, 5), c.pixel);
    }
}

TEST_F(GraphicsDrawTest, AnOwnDepthBufferIsUsedAtAnySizeAndClearedByTheDepthClear)
{
    Target target = MakeTarget(32, 16, DxgiFormat::R8G8B8A8Unorm);
    EXPECT_TRUE(GraphicsContext::CreateDepthBuffer(target.surface));
    EXPECT_FALSE(GraphicsContext::CreateDepthBuffer(target.surface));
    GraphicsContext::SetRenderTarget(target.surface, 0);
    GraphicsContext::SetViewport(0, 0, 32, 16, 0, 1);
    GraphicsContext::SetScissorRect(0, 0, 32, 16);
    GraphicsContext::ClearDepth(1.0f, 0);
    DrawTriangles(FullQuad(0.2f), Green);
    DrawTriangles(FullQuad(0.8f), Red);
    EXPECT_EQ(Pixel(ReadBack(target.texture), 32, 3, 3), GreenPixel);
    GraphicsContext::ClearDepth(1.0f, 0);
    DrawTriangles(FullQuad(0.8f), Red);
    EXPECT_EQ(Pixel(ReadBack(target.texture), 32, 3, 3), RedPixel);
}

struct ColoredVertex {
    NoAlignVector3 position;
    RGBA color;
};

TEST_F(GraphicsDrawTest, AnRGBAVertexColourReachesTheShaderAsItsColour)
{
    const char* vs = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 4) in vec4 color;
layout(location = 0) out vec4 vertexColor;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(position, 1.0); vertexColor = color; }
)";
    const char* ps = R"(#version 450 core
layout(location = 0) in vec4 vertexColor;
layout(location = 0) out vec4 result;
void main() { result = vertexColor; }
)";
    Target target = Bind(16, 16);
    Handle<ShaderData> vertexShader = Shader(vs, ShaderStage::Vertex);
    Handle<ShaderData> pixelShader = Shader(ps, ShaderStage::Pixel);
    GraphicsContext::BindShader(vertexShader);
    GraphicsContext::BindShader(pixelShader);

    Handle<VertexDeclarationData> declaration = GraphicsContext::CreateVertexDeclaration();
    GraphicsContext::AddVertexElement(declaration, GetMetaData<NoAlignVector3>(), 0, VertexUsage::Position, true);
    GraphicsContext::AddVertexElement(declaration, GetMetaData<RGBA>(), 12, VertexUsage::Color, true);
    ASSERT_TRUE(GraphicsContext::BuildInputLayout(declaration));
    GraphicsContext::SetInputLayout(declaration);

    std::vector<ColoredVertex> vertices;
    std::vector<float> corners = FullQuad();
    for (std::size_t i = 0; i < corners.size(); i += 3)
        vertices.push_back({{corners[i], corners[i + 1], corners[i + 2]}, RGBA(0xFFFF0000u)});
    int bytes = static_cast<int>(vertices.size() * sizeof(ColoredVertex));
    Handle<BufferData> buffer = GraphicsContext::CreateVertexBuffer(bytes, 0);
    GraphicsContext::UpdateBuffer(bytes, buffer, true, vertices.data());
    GraphicsContext::BindVertexBuffers(buffer, nullptr, sizeof(ColoredVertex), 0);
    GraphicsContext::Draw(2);
    EXPECT_EQ(Pixel(ReadBack(target.texture), 16, 8, 8), RedPixel);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsDrawTest, IndexedLinesDrawFromTheBoundIndexBuffer)
{
    Target target = Bind(16, 16);
    GraphicsContext::DrawIndexedLines(2);
    // A horizontal line through row 8.
    const float corners[] = {-1, 0, 0.5f, 1, 0, 0.5f, 0, 0, 0};
    DrawTriangles(std::vector<float>(corners, corners + 9), Red);
    const u16 indices[] = {0, 1};
    Handle<BufferData> indexBuffer = GraphicsContext::CreateIndexBuffer(4, ResourceFlags::Dynamic);
    GraphicsContext::UpdateBuffer(4, indexBuffer, false, indices);
    GraphicsContext::BindIndexBuffer(indexBuffer);
    GraphicsContext::DrawIndexedLines(2);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    EXPECT_GT(CountPixels(bytes, RedPixel), 10);
    EXPECT_EQ(Pixel(bytes, 16, 8, 2), BlackPixel);
}

// Matrix members are four rows read at four texture-coordinate inputs.
TEST_F(GraphicsDrawTest, AMatrixElementIsFourTexcoordRows)
{
    Handle<VertexDeclarationData> declaration = GraphicsContext::CreateVertexDeclaration();
    GraphicsContext::AddVertexElement(declaration, GetMetaData<Matrix>(), 0, VertexUsage::TexCoord, false);
    ASSERT_EQ(declaration->elements.Size(), 4u);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(declaration->elements[row].type, GetMetaData<NoAlignVector4>());
        EXPECT_EQ(declaration->elements[row].offset, row * 16);
        EXPECT_EQ(declaration->elements[row].usage, VertexUsage::TexCoord);
        EXPECT_FALSE(declaration->elements[row].perVertex);
    }
    const char* reads = R"(#version 450 core
layout(location = 8) in vec4 r0;
layout(location = 9) in vec4 r1;
layout(location = 10) in vec4 r2;
layout(location = 11) in vec4 r3;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = r0 + r1 + r2 + r3; }
)";
    const char* readsMore = R"(#version 450 core
layout(location = 12) in vec4 r4;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = r4; }
)";
    GraphicsContext::BindShader(Shader(reads, ShaderStage::Vertex));
    EXPECT_TRUE(GraphicsContext::BuildInputLayout(declaration));
    EXPECT_EQ(m_errors.Count(), 0u);
    GraphicsContext::BindShader(Shader(readsMore, ShaderStage::Vertex));
    EXPECT_FALSE(GraphicsContext::BuildInputLayout(declaration));
    EXPECT_TRUE(m_errors.Contains("CreateInputLayout"));
}

}
