#include "GraphicsTestSupport.h"

#include "Math/Matrix.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

namespace {

class GraphicsStateTest : public GraphicsTest {
protected:
    void Draw()
    {
        GraphicsContext::BindShader(m_positionVS);
        GraphicsContext::BindShader(m_colorPS);
        GraphicsContext::Draw(2);
    }
};

TEST_F(GraphicsStateTest, EachDistinctDescriptionMakesOneStateObject)
{
    DrawTriangles(FullQuad(), Vector());
    StateCacheSizes before = GraphicsContext::GetStateCacheSizes();
    RasterizerDesc& raster = GraphicsContext::Pending().rasterizer;
    for (int bias : {5, 9, 5, 9, 0}) {
        raster.depthBias = bias;
        GraphicsContext::Pending().rasterizerChanged = true;
        Draw();
    }
    StateCacheSizes after = GraphicsContext::GetStateCacheSizes();
    EXPECT_EQ(after.rasterizer, before.rasterizer + 2);
    EXPECT_EQ(after.blend, before.blend);
    EXPECT_EQ(after.depthStencil, before.depthStencil);

    GraphicsContext::Pending().blend.renderTarget0.blendEnable = true;
    GraphicsContext::Pending().blend.renderTarget0.srcBlend = BlendFactor::SrcAlpha;
    GraphicsContext::Pending().blendChanged = true;
    Draw();
    GraphicsContext::Pending().depthStencil.depthFunc = Comparison::Always;
    GraphicsContext::Pending().depthStencilChanged = true;
    Draw();
    after = GraphicsContext::GetStateCacheSizes();
    EXPECT_EQ(after.blend, before.blend + 1);
    EXPECT_EQ(after.depthStencil, before.depthStencil + 1);
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A value outside the state tables is reported at every apply and the device keeps its state.
TEST_F(GraphicsStateTest, ValuesOutsideTheTablesAreReportedAndTheStateKept)
{
    const struct {
        const char* call;
        void (*spoil)(PendingState&);
    } cases[] = {
        {"CreateBlendState",
            [](PendingState& p) {
                p.blend.renderTarget0.destBlend = 12;
                p.blendChanged = true;
            }},
        {"CreateBlendState",
            [](PendingState& p) {
                p.blend.renderTarget0.blendOp = 0;
                p.blendChanged = true;
            }},
        {"CreateRasterizerState",
            [](PendingState& p) {
                p.rasterizer.cullMode = 4;
                p.rasterizerChanged = true;
            }},
        {"CreateRasterizerState",
            [](PendingState& p) {
                p.rasterizer.fillMode = 1;
                p.rasterizerChanged = true;
            }},
        {"CreateDepthStencilState",
            [](PendingState& p) {
                p.depthStencil.depthFunc = 9;
                p.depthStencilChanged = true;
            }},
        {"CreateDepthStencilState",
            [](PendingState& p) {
                p.depthStencil.depthWriteMask = 2;
                p.depthStencilChanged = true;
            }},
    };
    Target target = MakeTarget(64, 64, DxgiFormat::R8G8B8A8Unorm);
    DrawTriangles(FullQuad(), Vector());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        GraphicsContext::SetRenderTarget(target.surface, 0);
        GraphicsContext::ClearRenderTargets(Vector(0, 0, 0, 1));
        GraphicsContext::ClearDepth(1.0f, 0);
        PendingState saved = GraphicsContext::Pending();
        m_errors.Clear();
        c.spoil(GraphicsContext::Pending());
        StateCacheSizes before = GraphicsContext::GetStateCacheSizes();
        DrawTriangles(FullQuad(), Vector(1, 0, 0, 1));
        EXPECT_EQ(m_errors.Count(std::string("DX Error:\nGetDevice()->") + c.call), 1u);
        StateCacheSizes after = GraphicsContext::GetStateCacheSizes();
        EXPECT_EQ(after.blend + after.rasterizer + after.depthStencil,
            before.blend + before.rasterizer + before.depthStencil);
        EXPECT_EQ(Pixel(ReadBack(target.texture), 64, 1, 1), (std::vector<int>{255, 0, 0, 255}));
        GraphicsContext::Pending() = saved;
    }
}

TEST_F(GraphicsStateTest, AnUnchangedConstantStaysCleanAndANewOneUploadsOnce)
{
    DrawTriangles(FullQuad(), Vector(1, 0, 0, 1));
    ShaderConstants& constants = m_colorPS->constants;
    EXPECT_FALSE(constants.dirty);
    const String name = String::FromLiteral("color");
    const Vector same(1, 0, 0, 1);
    EXPECT_TRUE(GraphicsContext::SetConstant(constants, name, &same, 16));
    EXPECT_FALSE(constants.dirty);
    const Vector other(0, 1, 0, 1);
    EXPECT_TRUE(GraphicsContext::SetConstant(constants, name, &other, 16));
    EXPECT_TRUE(constants.dirty);
    Draw();
    EXPECT_FALSE(constants.dirty);
    EXPECT_TRUE(GraphicsContext::SetConstant(constants, name, &other, 16));
    EXPECT_FALSE(constants.dirty);
}

TEST_F(GraphicsStateTest, AConstantOfTheWrongSizeIsReportedAndNotWritten)
{
    DrawTriangles(FullQuad(), Vector(1, 0, 0, 1));
    ShaderConstants& constants = m_colorPS->constants;
    const float wide[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(GraphicsContext::SetConstant(constants, String::FromLiteral("color"), wide, 32));
    EXPECT_TRUE(m_errors.Contains("Given size 32 doesn't match constant 'color' size 16"));
    EXPECT_FALSE(constants.dirty);
    EXPECT_EQ(reinterpret_cast<const float*>(constants.data.Data())[0], 1.0f);
    EXPECT_EQ(constants.data.Size(), 16u);
    EXPECT_FALSE(GraphicsContext::SetConstant(constants, String::FromLiteral("absent"), wide, 4));
}

// Offsets and sizes as the std140 layout places them; sizes end at the last value held.
TEST_F(GraphicsStateTest, TheConstantsMapGivesOffsetsAndSizes)
{
    const char* source = R"(#version 450 core
layout(std140, row_major) uniform Constants {
    mat4 viewProjMatrix; uint obj_id; vec3 lightPos; float radius; vec2 pairs[3]; mat3 basis; float weights[2];
};
layout(location = 0) in vec3 position;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    gl_Position = vec4(position, 1.0) * viewProjMatrix + vec4(lightPos * basis, radius + float(obj_id))
                + vec4(pairs[2], weights[1], 0.0);
}
)";
    Handle<ShaderData> shader = Shader(source, ShaderStage::Vertex);
    const struct {
        const char* name;
        u32 offset;
        u32 size;
    } cases[] = {{"viewProjMatrix", 0, 64}, {"obj_id", 64, 4}, {"lightPos", 80, 12}, {"radius", 92, 4},
        {"pairs", 96, 40}, {"basis", 144, 44}, {"weights", 192, 20}};
    const HashMap<String, ConstantVariable>& variables = shader->constants.variables;
    EXPECT_EQ(variables.Count(), 7u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* cell = variables.Find(String::FromCString(c.name));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->value.offset, c.offset);
        EXPECT_EQ(cell->value.size, c.size);
    }
    EXPECT_EQ(shader->constants.data.Size(), 224u);
    EXPECT_NE(shader->constants.buffer, 0u);
}

// Row vectors times row-major matrices, as the engine's math writes them.
TEST_F(GraphicsStateTest, MatricesReachTheShaderRowByRow)
{
    const char* source = R"(#version 450 core
layout(std140, row_major) uniform Constants { mat4 viewProjMatrix; };
layout(location = 0) in vec3 position;
out gl_PerVertex { vec4 gl_Position; };
void main() { gl_Position = vec4(position, 1.0) * viewProjMatrix; }
)";
    Target target = MakeTarget(64, 64, DxgiFormat::R8G8B8A8Unorm);
    GraphicsContext::SetRenderTarget(target.surface, 0);
    GraphicsContext::ClearRenderTargets(Vector(0, 0, 0, 1));
    GraphicsContext::ClearDepth(1.0f, 0);
    DrawTriangles(FullQuad(), Vector(0, 0, 0, 1));
    GraphicsContext::ClearDepth(1.0f, 0);
    const Vector red(1, 0, 0, 1);
    GraphicsContext::SetConstant(m_colorPS->constants, String::FromLiteral("color"), &red, 16);
    Handle<ShaderData> shader = Shader(source, ShaderStage::Vertex);
    // Half size, moved right by half the view: only the right half's middle is covered.
    Matrix m = Matrix::Scale(0.5f, 0.5f, 1.0f);
    m.m_3 = Vector(0.5f, 0.0f, 0.0f, 1.0f);
    GraphicsContext::SetConstant(shader->constants, String::FromLiteral("viewProjMatrix"), &m, 64);
    GraphicsContext::BindShader(shader);
    GraphicsContext::Draw(2);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    EXPECT_EQ(Pixel(bytes, 64, 48, 32), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(bytes, 64, 16, 32), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(bytes, 64, 48, 5), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(GraphicsStateTest, OneConstantBufferAndNoLooseUniforms)
{
    const char* twoBlocks = R"(#version 450 core
layout(std140) uniform First { vec4 a; };
layout(std140) uniform Second { vec4 b; };
layout(location = 0) out vec4 result;
void main() { result = a + b; }
)";
    const char* loose = R"(#version 450 core
uniform vec4 tint;
layout(location = 0) out vec4 result;
void main() { result = tint; }
)";
    Shader(twoBlocks, ShaderStage::Pixel);
    EXPECT_TRUE(m_errors.Contains("There are 2 constant buffers! There can only be one!"));
    m_errors.Clear();
    Handle<ShaderData> shader = Shader(loose, ShaderStage::Pixel);
    EXPECT_TRUE(m_errors.Contains("Uniform 'tint' is outside the constant buffer"));
    EXPECT_TRUE(shader->constants.data.Empty());
}

// A source that does not compile prints the compiler's text, hands it back, and leaves a record
// whose binding changes nothing.
TEST_F(GraphicsStateTest, AFailedCompileLeavesTheBoundStage)
{
    DrawTriangles(FullQuad(), Vector(1, 0, 0, 1));
    const char* broken = "#version 450 core\nvoid main() { this is not glsl; }\n";
    String error;
    Handle<ShaderData> shader = GraphicsContext::CreatePixelShader(broken, std::strlen(broken) + 1, error);
    ASSERT_TRUE(shader.Valid());
    EXPECT_FALSE(error.Empty());
    EXPECT_EQ(shader->pixelShader, 0u);
    ASSERT_FALSE(m_errors.Lines().empty());
    EXPECT_EQ(m_errors.Lines().back().rfind("Shader Compile Error:\n", 0), 0u);
    EXPECT_FALSE(GraphicsContext::BindShader(shader));
    EXPECT_EQ(GraphicsContext::GetBoundShader(ShaderStage::Pixel).Get(), m_colorPS.Get());

    // An empty text fails too; fixed, the same record compiles.
    EXPECT_FALSE(GraphicsContext::CompileShader("", 1, shader, error, ShaderStage::Pixel));
    EXPECT_FALSE(error.Empty());
    EXPECT_TRUE(GraphicsContext::CompileShader(
        GraphicsTestSupport::ColorPS, std::strlen(GraphicsTestSupport::ColorPS), shader, error, ShaderStage::Pixel));
    EXPECT_TRUE(GraphicsContext::BindShader(shader));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsStateTest, GeometryShadersBindAndUnbind)
{
    const char* source = R"(#version 450 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
layout(std140, row_major) uniform Constants { float scale; };
in gl_PerVertex { vec4 gl_Position; } gl_in[];
out gl_PerVertex { vec4 gl_Position; };
void main() {
    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position * vec4(scale, scale, 1, 1); EmitVertex(); }
    EndPrimitive();
}
)";
    Target target = MakeTarget(64, 64, DxgiFormat::R8G8B8A8Unorm);
    GraphicsContext::SetRenderTarget(target.surface, 0);
    GraphicsContext::ClearRenderTargets(Vector(0, 0, 0, 1));
    GraphicsContext::ClearDepth(1.0f, 0);
    Handle<ShaderData> geometry = Shader(source, ShaderStage::Geometry);
    ASSERT_NE(geometry->geometryShader, 0u);
    const float half = 0.5f;
    GraphicsContext::SetConstant(geometry->constants, String::FromLiteral("scale"), &half, 4);
    GraphicsContext::BindShader(geometry);
    DrawTriangles(FullQuad(), Vector(1, 0, 0, 1));
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    EXPECT_EQ(Pixel(bytes, 64, 32, 32), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(bytes, 64, 2, 2), (std::vector<int>{0, 0, 0, 255}));

    GraphicsContext::UnbindGeometryShader();
    EXPECT_FALSE(GraphicsContext::GetBoundShader(ShaderStage::Geometry).Valid());
    DrawTriangles(FullQuad(), Vector(0, 1, 0, 1));
    EXPECT_EQ(Pixel(ReadBack(target.texture), 64, 2, 2), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(GraphicsStateTest, PrimitiveNumbersGiveTheirTopologies)
{
    const struct {
        int primitive;
        int topology;
        int vertices;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 1}, {4, 4, 3}, {5, 5, 2}};
    for (const auto& c : cases) {
        int vertices = 0;
        EXPECT_EQ(GraphicsContext::GetTopology(c.primitive, &vertices), c.topology);
        EXPECT_EQ(vertices, c.vertices);
    }
    EXPECT_EQ(GraphicsContext::GetTopology(6, nullptr), 0);
    EXPECT_TRUE(m_errors.Contains("There's no such thing as Triangle Fan!"));
    EXPECT_EQ(GraphicsContext::GetTopology(0, nullptr), 0);
    EXPECT_EQ(GraphicsContext::GetTopology(99, nullptr), 0);
    EXPECT_EQ(m_errors.Count("That's not a primitive type!"), 2u);
}

}
