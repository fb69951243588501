#include "Graphics/Resources/ObjReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ObjReaderTestCases {

using namespace Orlavane;

namespace {

struct ReadResult {
    ObjData data;
    std::string output;
};

ReadResult Read(const std::string& text)
{
    testing::internal::CaptureStdout();
    ObjData data = ReadObjText("box.obj", text.data(), text.size());
    return {std::move(data), testing::internal::GetCapturedStdout()};
}

std::vector<int> Positions(const ObjTriangle& t)
{
    return {t.position[0], t.position[1], t.position[2]};
}

const char* const Square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                           "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";

TEST(ObjReaderTest, FaceCornersMakeAFanAroundTheFirst)
{
    ReadResult r = Read(std::string(Square) + "f 1/1/1 2/2/2 3/3/3 4/4/4\n");
    EXPECT_EQ(r.output, "");
    ASSERT_EQ(r.data.triangles.Size(), 2u);
    EXPECT_EQ(Positions(r.data.triangles[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Positions(r.data.triangles[1]), (std::vector<int>{1, 3, 4}));
    const ObjTriangle& second = r.data.triangles[1];
    EXPECT_EQ(second.mask, ObjTriangle::WithAll);
    EXPECT_EQ(second.texcoord[2], 4);
    EXPECT_EQ(second.normal[1], 3);
}

TEST(ObjReaderTest, TheFaceFormIsChosenOncePerLine)
{
    struct Case {
        const char* face;
        u32 mask;
        std::vector<int> texcoords;
        std::vector<int> normals;
    };
    const Case cases[] = {
        {"f 1 2 3", ObjTriangle::PositionsOnly, {0, 0, 0}, {0, 0, 0}},
        {"f 1//4 2//3 3//2", ObjTriangle::WithNormals, {0, 0, 0}, {4, 3, 2}},
        {"f 1/4/2 2/3/2 3/2/2", ObjTriangle::WithAll, {4, 3, 2}, {2, 2, 2}},
        // Missing indices read as absent whatever the line's form.
        {"f 1/4 2/3 3/2", ObjTriangle::WithAll, {4, 3, 2}, {0, 0, 0}},
        {"f 1//4 2/1/3 3//2", ObjTriangle::WithNormals, {0, 1, 0}, {4, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        ReadResult r = Read(std::string(Square) + c.face);
        EXPECT_EQ(r.output, "");
        ASSERT_EQ(r.data.triangles.Size(), 1u);
        const ObjTriangle& t = r.data.triangles[0];
        EXPECT_EQ(t.mask, c.mask);
        EXPECT_EQ((std::vector<int>{t.texcoord[0], t.texcoord[1], t.texcoord[2]}), c.texcoords);
        EXPECT_EQ((std::vector<int>{t.normal[0], t.normal[1], t.normal[2]}), c.normals);
    }
}

TEST(ObjReaderTest, OptionalCoordinatesTakeTheirDefaults)
{
    ReadResult r = Read("v 1 2 3\nv 1 2 3 0.5\nvt 0.25\nvt 0.25 0.5\nvt 1 2 3\n");
    ASSERT_EQ(r.data.positions.Size(), 2u);
    EXPECT_EQ(r.data.positions[0].w, 1.0f);
    EXPECT_EQ(r.data.positions[1].w, 0.5f);
    ASSERT_EQ(r.data.texcoords.Size(), 3u);
    EXPECT_EQ(r.data.texcoords[0].u, 0.25f);
    EXPECT_EQ(r.data.texcoords[0].v, 0.0f);
    EXPECT_EQ(r.data.texcoords[0].w, 0.0f);
    EXPECT_EQ(r.data.texcoords[1].v, 0.5f);
    EXPECT_EQ(r.data.texcoords[2].w, 3.0f);
}

// Only "v", "f" and keywords starting with "vn" or "vt" are read, split at spaces.
TEST(ObjReaderTest, KeywordsAreRecognisedByTheirFirstTwoCharacters)
{
    ReadResult r = Read("# comment 1 2 3\nvnormal 0 1 0\nvp 1 2 3\nvx 1 2 3\nv\t1 2 3\nvtx 0.5 0.5\n"
                        "o name\ng group\nusemtl m\ns off\nv   4   5   6\nv\nf\n");
    EXPECT_EQ(r.output, "");
    ASSERT_EQ(r.data.normals.Size(), 1u);
    EXPECT_EQ(r.data.normals[0].y, 1.0f);
    ASSERT_EQ(r.data.texcoords.Size(), 1u);
    ASSERT_EQ(r.data.positions.Size(), 1u);
    EXPECT_EQ(r.data.positions[0].x, 4.0f);
    EXPECT_EQ(r.data.positions[0].z, 6.0f);
}

// Blank lines and line-break runs of any kind do not advance the counter in messages.
TEST(ObjReaderTest, ReportsABadLineWithTheNameAndTheLineCounterAndReadsOn)
{
    ReadResult r = Read("v 0 0 0\r\n\r\n\nv 1 2\n\n\rv 4 5 6");
    EXPECT_EQ(r.output, "objobj: box.obj [2] - illegal vertex format\n");
    ASSERT_EQ(r.data.positions.Size(), 2u);
    // The last line has no line break and is read all the same.
    EXPECT_EQ(r.data.positions[1].x, 4.0f);
}

TEST(ObjReaderTest, HostileLinesAreReportedAndAddNothing)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"v 1 2", "illegal vertex format"},
        {"v 1 2 x", "illegal vertex format"},
        {"vn 1 2", "illegal normal format"},
        {"vt x", "illegal vertex texture format"},
        {"f 1 2", "illegal face format"},
        {"f 1 2 0", "illegal face format"},
        {"f 1 2 5", "illegal face format"},
        {"f 1 2 -1", "illegal face format"},
        {"f 1/5/1 2/1/1 3/1/1", "illegal face format"},
        {"f 1//5 2//1 3//1", "illegal face format"},
        {"f 1 2 3x", "illegal face format"},
        {"f a b c", "illegal face format"},
        {"f 1/1/1/1 2 3", "illegal face format"},
        {"f 1 2 99999999999999999999", "illegal face format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReadResult r = Read(std::string(Square) + c.line + "\n");
        EXPECT_EQ(r.output, std::string("objobj: box.obj [13] - ") + c.message + "\n");
        EXPECT_EQ(r.data.positions.Size(), 4u);
        EXPECT_EQ(r.data.normals.Size(), 4u);
        EXPECT_EQ(r.data.texcoords.Size(), 4u);
        EXPECT_EQ(r.data.triangles.Size(), 0u);
    }
}

// Triangles keep 16-bit indices: a face reaching past them is refused rather than wrapped.
TEST(ObjReaderTest, IndicesAbove65535AreReported)
{
    std::string text;
    for (int i = 0; i < 65536; ++i)
        text += "v 1 2 3\n";
    text += "f 1 2 65535\nf 1 2 65536\n";
    ReadResult r = Read(text);
    EXPECT_EQ(r.data.positions.Size(), 65536u);
    EXPECT_EQ(r.output, "objobj: box.obj [65538] - index above 65535\n");
    ASSERT_EQ(r.data.triangles.Size(), 1u);
    EXPECT_EQ(r.data.triangles[0].position[2], 65535);
}

TEST(ObjReaderTest, StopsAtAZeroByteOrTheGivenLength)
{
    std::string text = "v 1 1 1\nv 2 2 2\n";
    text += '\0';
    text += "v 3 3 3\n";
    EXPECT_EQ(Read(text).data.positions.Size(), 2u);
    ObjData cut = ReadObjText("cut", text.data(), 8);
    ASSERT_EQ(cut.positions.Size(), 1u);
    EXPECT_EQ(ReadObjText("none", nullptr, 0).positions.Size(), 0u);
}

}

} // namespace ObjReaderTestCases
