#include "PixelFont.h"
#include "TextureScript.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace Content;

namespace {

bool Same(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

::testing::AssertionResult HasColor(const Canvas& canvas, int x, int y, Color want)
{
    const Color got = canvas.At(x, y);
    if (Same(got, want))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(got.r) << "," << int(got.g) << ","
                                         << int(got.b) << "," << int(got.a);
}

}

TEST(TexturePainter, PaintsEachShapeWhereItsLinePutsIt)
{
    const std::string description = "# shapes\n"
                                    "texture a/Shapes.png 64 32\n"
                                    "fill #102030\n"
                                    "rect 4 4 8 8 #ff0000\n"
                                    "circle 40 16 6 #00ff00\n"
                                    "frame 0 0 64 32 1 #ffffff\n"
                                    "rect 20 20 4 4 #0000ff80\n"
                                    "texture Gradient.png 2 11\n"
                                    "gradient vertical #000000 #ffffff\n";
    std::vector<PaintedTexture> textures;
    ScriptError error;
    ASSERT_TRUE(PaintTextures(description, textures, error)) << error.Describe("shapes");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].path, "a/Shapes.png");
    const Canvas& shapes = textures[0].canvas;
    EXPECT_TRUE(HasColor(shapes, 1, 1, {16, 32, 48, 255}));
    EXPECT_TRUE(HasColor(shapes, 4, 4, {255, 0, 0, 255}));
    EXPECT_TRUE(HasColor(shapes, 11, 11, {255, 0, 0, 255}));
    EXPECT_TRUE(HasColor(shapes, 12, 12, {16, 32, 48, 255}));
    EXPECT_TRUE(HasColor(shapes, 40, 16, {0, 255, 0, 255}));
    EXPECT_TRUE(HasColor(shapes, 40, 24, {16, 32, 48, 255}));
    EXPECT_TRUE(HasColor(shapes, 0, 31, {255, 255, 255, 255}));
    EXPECT_TRUE(HasColor(shapes, 63, 10, {255, 255, 255, 255}));
    // Half-transparent blue over the fill: halfway between them.
    EXPECT_TRUE(HasColor(shapes, 21, 21, {8, 16, 152, 255}));
    const Canvas& gradient = textures[1].canvas;
    EXPECT_TRUE(HasColor(gradient, 0, 0, {0, 0, 0, 255}));
    EXPECT_TRUE(HasColor(gradient, 1, 5, {128, 128, 128, 255}));
    EXPECT_TRUE(HasColor(gradient, 0, 10, {255, 255, 255, 255}));
}

TEST(TexturePainter, TextIsDrawnInThePixelFontCentredWhenAsked)
{
    std::vector<PaintedTexture> textures;
    ScriptError error;
    ASSERT_TRUE(PaintTextures("texture T.png 31 9\nfill #000000\ntext center 1 1 #ffffff l1\n", textures, error));
    const Canvas& canvas = textures[0].canvas;
    // "L1" is 11 pixels wide: it starts at column 10. L's stem is its first column, its foot the
    // bottom row; the 1's foot spans columns 17 to 19.
    EXPECT_EQ(PixelFont::TextWidth("L1", 1), 11);
    for (int y = 1; y <= 7; ++y)
        EXPECT_TRUE(HasColor(canvas, 10, y, {255, 255, 255, 255})) << y;
    EXPECT_TRUE(HasColor(canvas, 9, 4, {0, 0, 0, 255}));
    EXPECT_TRUE(HasColor(canvas, 14, 7, {255, 255, 255, 255}));
    EXPECT_TRUE(HasColor(canvas, 14, 6, {0, 0, 0, 255}));
    for (int x = 17; x <= 19; ++x)
        EXPECT_TRUE(HasColor(canvas, x, 7, {255, 255, 255, 255})) << x;
}

TEST(TexturePainter, TheColourCubeMapsEveryColourToItself)
{
    std::vector<PaintedTexture> textures;
    ScriptError error;
    ASSERT_TRUE(PaintTextures("texture C.png 64 8\ncolorcube\n", textures, error));
    const Canvas& cube = textures[0].canvas;
    // Slice 3 (blue 3/7), column 5 of it (red 5/7), row 2 (green 2/7).
    EXPECT_TRUE(HasColor(cube, 3 * 8 + 5, 2, {182, 73, 109, 255}));
    EXPECT_TRUE(HasColor(cube, 0, 0, {0, 0, 0, 255}));
    EXPECT_TRUE(HasColor(cube, 63, 7, {255, 255, 255, 255}));
}

TEST(TexturePainter, AMalformedDescriptionNamesItsLine)
{
    struct Case {
        const char* text;
        size_t line;
        const char* says;
    };
    const Case cases[] = {
        {"", 0, "names no texture"},
        {"# only a comment\n", 0, "names no texture"},
        {"fill #000000\n", 1, "before any \"texture\""},
        {"texture A.png 4 4\nsplat 1 2\n", 2, "unknown command"},
        {"texture A.png 0 4\n", 1, "from 1 to 4096"},
        {"texture A.png 4 99999\n", 1, "from 1 to 4096"},
        {"texture A.png 4.5 4\n", 1, "whole number"},
        {"texture A.jpg 4 4\n", 1, "ending in .png"},
        {"texture ../A.png 4 4\n", 1, "relative path"},
        {"texture /tmp/A.png 4 4\n", 1, "relative path"},
        {"texture A.png 4 4\ntexture A.png 4 4\n", 2, "painted twice"},
        {"texture A.png 4 4\nfill red\n", 2, "colour"},
        {"texture A.png 4 4\nfill #12345g\n", 2, "colour"},
        {"texture A.png 4 4\nfill #000000 #ffffff\n", 2, "takes a colour"},
        {"texture A.png 4 4\n\n\nrect 0 0 nan 2 #ffffff\n", 4, "needs a number"},
        {"texture A.png 4 4\nrect 0 0 1e300 2 #ffffff\n", 2, "needs a number"},
        {"texture A.png 4 4\ngradient diagonal #000000 #ffffff\n", 2, "vertical or horizontal"},
        {"texture A.png 4 4\nnoise 300 1\n", 2, "from 0 to 255"},
        {"texture A.png 4 4\ntext 0 0 1 #ffffff caf\xc3\xa9\n", 2, "font has no"},
        {"texture A.png 4 4\ntext 0 0 1 #ffffff\n", 2, "takes x or center"},
        {"texture A.png 4 4\ncolorcube\n", 2, "n*n wide"},
    };
    for (const Case& c : cases) {
        std::vector<PaintedTexture> textures;
        ScriptError error;
        EXPECT_FALSE(PaintTextures(c.text, textures, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.message;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(TexturePainter, AFailedRunKeepsThePreviousTexturesWhole)
{
    TestSupport::TempDir dir;
    const auto description = dir / "Two.tex";
    const auto out = dir / "out";
    TestSupport::WriteWholeFile(
        description, "texture One.png 2 2\nfill #ff0000\ntexture Sub/Two.png 3 3\nfill #00ff00\n");
    ContentTest::ToolResult made = ContentTest::RunTool(
        std::string(LF_TEXTURE_PAINTER) + " " + description.string() + " " + out.string(), dir.Path());
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    ASSERT_TRUE(std::filesystem::exists(out / "One.png"));
    ASSERT_TRUE(std::filesystem::exists(out / "Sub/Two.png"));
    const std::string before = ContentTest::Snapshot(out);

    // The first texture would paint, the second line of the second one is wrong: nothing changes.
    TestSupport::WriteWholeFile(
        description, "texture One.png 2 2\nfill #0000ff\ntexture Sub/Two.png 3 3\nfill #00ff0\n");
    ContentTest::ToolResult broken = ContentTest::RunTool(
        std::string(LF_TEXTURE_PAINTER) + " " + description.string() + " " + out.string(), dir.Path());
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.errors.find(description.string() + ":4: "), std::string::npos) << broken.errors;
    EXPECT_EQ(ContentTest::Snapshot(out), before);
}
