#include "GL/GraphicsTestSupport.h"

#include "Graphics/GL/VertexUsage.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/VertexBuffer.h"
#include "Graphics/Resources/VertexDeclaration.h"

#include <gtest/gtest.h>

using namespace Orlavane;

namespace {

TEST(VertexUsageTest, MemberNamesGiveUsages)
{
    const struct {
        const char* name;
        int usage;
    } cases[] = {{"position", VertexUsage::Position}, {"POS", VertexUsage::Position}, {"normal", VertexUsage::Normal},
        {"tangent", VertexUsage::Tangent}, {"BiTangent", VertexUsage::Binormal}, {"vertexColor", VertexUsage::Color},
        {"texcoord", VertexUsage::TexCoord}, {"weight", VertexUsage::TexCoord}, {"worldPos", VertexUsage::TexCoord},
        {"world0", VertexUsage::TexCoord}, {"normalColor", VertexUsage::Normal}, {"", VertexUsage::TexCoord}};
    for (const auto& c : cases)
        EXPECT_EQ(VertexDeclaration::UsageFromName(StringRange(c.name)), c.usage) << c.name;
}

class VertexDeclarationTest : public GraphicsTest {};

// The mesh vertex in registration order, then the instance rows.
TEST_F(VertexDeclarationTest, DeclaresTheMembersOfBothStreams)
{
    VertexDeclaration declaration;
    declaration.Declare(GetMetaData<Mesh::Vertex>(), GetMetaData<InstanceVertex>());
    EXPECT_TRUE(declaration.IsDeclared());
    EXPECT_EQ(declaration.GetStride(), 32);
    const struct {
        int offset;
        int usage;
        bool perVertex;
    } expected[] = {{0, VertexUsage::Position, true}, {28, VertexUsage::TexCoord, true},
        {12, VertexUsage::Normal, true}, {20, VertexUsage::Tangent, true}, {0, VertexUsage::TexCoord, false},
        {16, VertexUsage::TexCoord, false}, {32, VertexUsage::TexCoord, false}};
    const Array<VertexElementData>& elements = declaration.GetLayout()->elements;
    ASSERT_EQ(elements.Size(), 7u);
    for (std::size_t i = 0; i < elements.Size(); ++i) {
        EXPECT_EQ(elements[i].offset, expected[i].offset) << i;
        EXPECT_EQ(elements[i].usage, expected[i].usage) << i;
        EXPECT_EQ(elements[i].perVertex, expected[i].perVertex) << i;
    }
    // Declaring again changes nothing.
    const VertexDeclarationData* layout = declaration.GetLayout().Get();
    declaration.Declare(GetMetaData<InstanceVertex>(), nullptr);
    EXPECT_EQ(declaration.GetLayout().Get(), layout);
    EXPECT_EQ(declaration.GetStride(), 32);
}

TEST_F(VertexDeclarationTest, BindingAnUndeclaredDeclarationIsReported)
{
    VertexDeclaration declaration;
    declaration.Bind();
    EXPECT_TRUE(m_errors.Contains("VertexDeclaration::Bind: Cannot bind a VertexDeclaration that is not declared."));
}

// 100 bytes into a buffer of 64: the buffer is made again at 100 and holds them; its first 72
// bytes draw a quad over the whole target.
TEST_F(VertexDeclarationTest, AVertexBufferGrowsToTheBytesWritten)
{
    for (bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic);
        Target target = MakeTarget(8, 8, DxgiFormat::R8G8B8A8Unorm);
        GraphicsContext::SetRenderTarget(target.surface, 0);
        GraphicsContext::SetViewport(0, 0, 8, 8, 0, 1);
        GraphicsContext::SetScissorRect(0, 0, 8, 8);
        GraphicsContext::ClearRenderTargets(Vector(0, 0, 0, 1));
        DrawTriangles(FullQuad(0.0f), Vector(0, 0, 1, 1));
        GraphicsContext::ClearRenderTargets(Vector(0, 0, 0, 1));
        std::vector<float> bytes = FullQuad(0.5f);
        bytes.resize(25, 9.0f);
        VertexBuffer buffer(64, dynamic);
        buffer.Create();
        EXPECT_EQ(buffer.GetBuffer()->size, 64);
        buffer.Write(100, bytes.data());
        EXPECT_EQ(buffer.GetSize(), 100);
        EXPECT_EQ(buffer.GetBuffer()->size, 100);
        GraphicsContext::BindVertexBuffers(buffer.GetBuffer(), nullptr, 12, 0);
        GraphicsContext::Draw(2);
        std::vector<unsigned char> pixels = ReadBack(target.texture);
        EXPECT_EQ(Pixel(pixels, 8, 0, 0), (std::vector<int>{0, 0, 255, 255}));
        EXPECT_EQ(Pixel(pixels, 8, 7, 7), (std::vector<int>{0, 0, 255, 255}));
    }
}

TEST_F(VertexDeclarationTest, AnIndexBufferIsMadeAnewAtEveryCreate)
{
    IndexBuffer indices(40, true);
    indices.Create();
    Handle<BufferData> first = indices.GetBuffer();
    EXPECT_EQ(first->size, 40);
    EXPECT_EQ(first->format, DxgiFormat::R16Uint);
    EXPECT_EQ(first->flags, ResourceFlags::Dynamic);
    indices.Create();
    EXPECT_NE(indices.GetBuffer().Get(), first.Get());
}

}
