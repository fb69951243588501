#include "GL/GraphicsTestSupport.h"
#include "TestSupport.h"

#include "Graphics/GL/PipelineState.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/Shader.h"
#include "Math/Matrix.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

class MeshDrawTest : public GraphicsTest {
protected:
    // A 64 by 64 target, blue, bound with the mesh shaders and the identity as the matrix.
    Target Prepare(const char* pixelShader = "Texcoord.ps")
    {
        Target target = MakeTarget(64, 64, DxgiFormat::R8G8B8A8Unorm);
        GraphicsContext::SetRenderTarget(target.surface, 0);
        GraphicsContext::ClearRenderTargets(Vector(0, 0, 1, 1));
        GraphicsContext::ClearDepth(1.0f, 0);
        m_vertexShader.Load(Data("Mesh.vs"));
        m_pixelShader.Load(Data(pixelShader));
        EXPECT_TRUE(m_vertexShader.Compile());
        EXPECT_TRUE(m_pixelShader.Compile());
        const Matrix identity = Matrix::Identity();
        GraphicsContext::SetConstant(
            m_vertexShader.GetShader()->constants, String::FromLiteral("viewProjMatrix"), &identity, 64);
        GraphicsContext::BindShader(m_vertexShader.GetShader());
        GraphicsContext::BindShader(m_pixelShader.GetShader());
        return target;
    }
    static String Data(const char* name)
    {
        return String::FromCString(TestSupport::DataPath(std::string("Graphics/") + name).c_str());
    }
    static void Draw(Mesh& mesh)
    {
        ASSERT_TRUE(mesh.Upload());
        ASSERT_TRUE(mesh.Bind(nullptr, 0));
        GraphicsContext::Draw(mesh.GetTriangleCount());
    }

    VertexShader m_vertexShader;
    PixelShader m_pixelShader;
};

// The OBJ square covers the middle of the target; its top-left corner has the texture coordinate
// (0, 0) once v is flipped, its bottom-right (1, 1).
TEST_F(MeshDrawTest, AnObjMeshIsDrawnIntoATarget)
{
    Target target = Prepare();
    Mesh mesh;
    mesh.Load(Data("Square.obj"));
    GraphicsContext::Pending().rasterizer.cullMode = CullMode::Back;
    GraphicsContext::Pending().rasterizerChanged = true;
    Draw(mesh);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    EXPECT_EQ(Pixel(bytes, 64, 5, 5), (std::vector<int>{0, 0, 255, 255}));
    std::vector<int> topLeft = Pixel(bytes, 64, 16, 16);
    std::vector<int> bottomRight = Pixel(bytes, 64, 47, 47);
    EXPECT_LE(topLeft[0], 8);
    EXPECT_LE(topLeft[1], 8);
    EXPECT_GE(bottomRight[0], 247);
    EXPECT_GE(bottomRight[1], 247);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(MeshDrawTest, TheBuiltInQuadFillsWithBackFacesCulledAndNothingWithFrontFacesCulled)
{
    const struct {
        int cull;
        bool filled;
    } cases[] = {{CullMode::Back, true}, {CullMode::Front, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cull);
        Target target = Prepare();
        Mesh quad;
        quad.MakeQuad();
        GraphicsContext::Pending().rasterizer.cullMode = c.cull;
        GraphicsContext::Pending().rasterizerChanged = true;
        Draw(quad);
        std::vector<unsigned char> bytes = ReadBack(target.texture);
        int blank = 0;
        for (std::size_t i = 0; i < bytes.size(); i += 4)
            blank += bytes[i + 2] == 255;
        EXPECT_EQ(blank, c.filled ? 0 : 64 * 64);
    }
}

TEST_F(MeshDrawTest, UploadingWaitsForTheDeviceAndHappensOnce)
{
    Mesh mesh;
    mesh.MakeQuad();
    GraphicsContext::Shutdown();
    EXPECT_FALSE(mesh.Upload());
    EXPECT_FALSE(mesh.IsUploaded());
    GraphicsContext::Initialize(&m_window);
    EXPECT_TRUE(mesh.Upload());
    EXPECT_TRUE(mesh.IsUploaded());
    EXPECT_TRUE(mesh.Upload());
    EXPECT_EQ(m_errors.Count(), 0u);
    mesh.Unload();
    EXPECT_FALSE(mesh.IsUploaded());
    EXPECT_TRUE(mesh.Upload());
    EXPECT_EQ(m_errors.Count(), 0u);
}

// A mesh never uploaded has no buffer to bind: it is reported and the caller is told not to draw.
TEST_F(MeshDrawTest, AMeshNeverUploadedBindsNothing)
{
    Target target = Prepare();
    Mesh never;
    never.MakeQuad();
    EXPECT_FALSE(never.Bind(nullptr, 0));
    EXPECT_TRUE(m_errors.Contains("Mesh::Bind: Cannot bind a mesh that is not uploaded."));
    EXPECT_EQ(Pixel(ReadBack(target.texture), 64, 32, 32), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(MeshDrawTest, TexturesAreSampledWithTheFirstRowAtTheTop)
{
    Target target = Prepare("Textured.ps");
    // Two rows: red on top, blue below.
    const unsigned char pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Handle<TextureData> texture = GraphicsContext::CreateTexture(2, 2, 0, DxgiFormat::R8G8B8A8Unorm, false);
    GraphicsContext::UpdateTexture(texture, pixels);
    GraphicsContext::BindTexture(texture, 0);
    Mesh quad;
    quad.MakeQuad();
    Draw(quad);
    std::vector<unsigned char> bytes = ReadBack(target.texture);
    EXPECT_EQ(Pixel(bytes, 64, 10, 5), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(bytes, 64, 10, 60), (std::vector<int>{0, 0, 255, 255}));
}

}
