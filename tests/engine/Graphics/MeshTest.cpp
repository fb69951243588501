#include "../Meta/MetaTestSupport.h"
#include "TestSupport.h"

#include "Graphics/GL/HalfFloat.h"
#include "Graphics/Resources/Mesh.h"
#include "Meta/MetaClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

class MeshTest : public MetaTest {
protected:
    static void Load(Mesh& mesh, const std::string& text)
    {
        testing::internal::CaptureStdout();
        mesh.LoadFromMemory(String::FromLiteral("test.obj"), StringRange(text.data(), text.data() + text.size() - 1));
        testing::internal::GetCapturedStdout();
    }
    static std::vector<float> Xs(const Mesh& mesh)
    {
        std::vector<float> xs;
        for (const Mesh::Vertex& v : mesh.GetVertices())
            xs.push_back(v.m_position.x);
        return xs;
    }
    static std::vector<float> Floats(const Half4& h)
    {
        return {HalfToFloat(h.x), HalfToFloat(h.y), HalfToFloat(h.z), HalfToFloat(h.w)};
    }
    static std::vector<float> Floats(const Half2& h) { return {HalfToFloat(h.x), HalfToFloat(h.y)}; }
};

// Positions numbered by their x so the vertex order can be read off.
const char* const Square = "v 1 0 0\nv 2 0 0\nv 3 1 0\nv 4 1 0\n"
                           "vt 0.25\nvt 1 0\nvt 1 1\nvt 0 1\n"
                           "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\nvn 0 0 -1\n"
                           "f 1/1/1 2/2/2 3/3/3 4/4/4\n";

TEST_F(MeshTest, FacesBecomeTrianglesInReverseOrder)
{
    Mesh mesh;
    Load(mesh, Square);
    EXPECT_EQ(mesh.GetTriangleCount(), 2);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{4, 3, 1, 3, 2, 1}));
    const Mesh::Vertex& last = mesh.GetVertices()[5];
    // "vt 0.25" is (0.25, 0, 0) in the file, v flipped in the mesh.
    EXPECT_EQ(Floats(last.m_texcoord), (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(Floats(last.m_normal), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(Floats(mesh.GetVertices()[0].m_normal), (std::vector<float>{0, 0, -1, 0}));
}

TEST_F(MeshTest, CornersWithoutNormalOrTextureIndicesGetZeros)
{
    Mesh mesh;
    Load(mesh, "v 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n");
    ASSERT_EQ(mesh.GetVertices().Size(), 3u);
    for (const Mesh::Vertex& v : mesh.GetVertices()) {
        EXPECT_EQ(Floats(v.m_normal), (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ(Floats(v.m_texcoord), (std::vector<float>{0, 1}));
    }
}

// A second load appends: the whole array, old vertices included, is reversed again.
TEST_F(MeshTest, LoadingAgainAppendsAndReversesEverything)
{
    Mesh mesh;
    Load(mesh, Square);
    Load(mesh, "v 9 0 0\nv 8 0 0\nv 7 0 0\nf 1 2 3\n");
    EXPECT_EQ(mesh.GetTriangleCount(), 3);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{7, 8, 9, 1, 2, 3, 1, 3, 4}));
}

TEST_F(MeshTest, BoundsCoverThePositions)
{
    Mesh mesh;
    Load(mesh, "v 1 2 3\nv -1 0 5\nv 0 -2 1\nf 1 2 3\n");
    EXPECT_FLOAT_EQ(mesh.GetBoundingRadius(), std::sqrt(26.0f));
    const Vector& centre = mesh.GetBoundsCentre();
    const Vector& half = mesh.GetBoundsHalfExtents();
    EXPECT_EQ(centre, Vector(0.0f, 0.0f, 3.0f, 1.0f));
    EXPECT_EQ(half, Vector(1.0f, 2.0f, 2.0f, 0.0f));
}

TEST_F(MeshTest, AMeshWithoutFacesHasEmptyBounds)
{
    Mesh mesh;
    Load(mesh, "v 1 2 3\nv 4 5 6\n");
    EXPECT_TRUE(mesh.GetVertices().Empty());
    EXPECT_EQ(mesh.GetBoundingRadius(), 0.0f);
    EXPECT_EQ(mesh.GetBoundsCentre(), Vector(0.0f, 0.0f, 0.0f, 1.0f));
    float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(mesh.GetBoundsHalfExtents(), Vector(-inf, -inf, -inf, 0.0f));
}

TEST_F(MeshTest, TheQuadCoversClipSpace)
{
    Mesh mesh;
    mesh.MakeQuad();
    EXPECT_EQ(mesh.GetTriangleCount(), 2);
    const float expected[6][4] = {
        {-1, 1, 0, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    ASSERT_EQ(mesh.GetVertices().Size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const Mesh::Vertex& v = mesh.GetVertices()[i];
        EXPECT_EQ((std::vector<float>{v.m_position.x, v.m_position.y, v.m_position.z}),
            (std::vector<float>{expected[i][0], expected[i][1], 0}));
        EXPECT_EQ(Floats(v.m_texcoord), (std::vector<float>{expected[i][2], expected[i][3]}));
        EXPECT_EQ(Floats(v.m_normal), (std::vector<float>{0, 1, 0, 0}));
    }
}

TEST_F(MeshTest, TangentsFollowTheTextureU)
{
    Mesh mesh;
    mesh.MakeQuad();
    mesh.ComputeTangents();
    for (const Mesh::Vertex& v : mesh.GetVertices())
        EXPECT_EQ(Floats(v.m_tangent), (std::vector<float>{1, 0, 0, -1}));
}

// Texture coordinates without area, or a direction along the normal, still give a unit tangent
// at right angles to the normal.
TEST_F(MeshTest, DegenerateTrianglesStillGetUnitTangents)
{
    const char* cases[] = {
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.5\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 1 0 0\nf 1/1/1 2/2/1 3/3/1\n",
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Mesh mesh;
        Load(mesh, text);
        mesh.ComputeTangents();
        for (const Mesh::Vertex& v : mesh.GetVertices()) {
            std::vector<float> t = Floats(v.m_tangent);
            std::vector<float> n = Floats(v.m_normal);
            EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 2e-3f);
            EXPECT_NEAR(t[0] * n[0] + t[1] * n[1] + t[2] * n[2], 0.0f, 2e-3f);
            EXPECT_TRUE(t[3] == 1.0f || t[3] == -1.0f);
        }
    }
}

TEST_F(MeshTest, LoadsFromAFileAndReportsOneItCannotRead)
{
    TestSupport::TempDir dir;
    TestSupport::WriteWholeFile(dir / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3");
    Mesh mesh;
    mesh.Load(String::FromCString((dir / "tri.obj").c_str()));
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
    mesh.Load(String::FromCString((dir / "missing.obj").c_str()));
    EXPECT_TRUE(m_errors.Contains("missing.obj"));
    EXPECT_EQ(mesh.GetTriangleCount(), 1);
}

TEST_F(MeshTest, VertexFormatsAreRegisteredInDeclarationOrder)
{
    struct Case {
        MetaData* meta;
        std::vector<std::string> names;
        std::vector<u32> offsets;
    };
    const Case cases[] = {
        {GetMetaData<Mesh::Vertex>(), {"position", "texcoord", "normal", "tangent"}, {0, 28, 12, 20}},
        {GetMetaData<InstanceVertex>(), {"world0", "world1", "world2"}, {0, 16, 32}},
    };
    for (const Case& c : cases) {
        const Array<RawMember>& members = c.meta->GetComponent<MetaClass>()->m_rawMembers;
        ASSERT_EQ(members.Size(), c.names.size());
        for (std::size_t i = 0; i < members.Size(); ++i) {
            EXPECT_EQ(members[i].name.CStr(), c.names[i]);
            EXPECT_EQ(members[i].offset, c.offsets[i]);
        }
    }
    EXPECT_EQ(GetMetaData<Mesh::Vertex>()->Size(), 32u);
    EXPECT_EQ(GetMetaData<InstanceVertex>()->Size(), 48u);
}

}
