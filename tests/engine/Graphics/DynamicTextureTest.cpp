#include "GL/GraphicsTestSupport.h"

#include "Graphics/Resources/DynamicTexture.h"
#include "Graphics/Resources/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Orlavane;

namespace {

std::vector<u8> Bytes(const PixelBuffer& buffer)
{
    PixelBuffer& b = const_cast<PixelBuffer&>(buffer);
    u8* data = b.GetData();
    return std::vector<u8>(data, data + static_cast<std::size_t>(b.GetWidth()) * b.GetHeight() * 4);
}

// Pixels numbered 1, 2, 3 ... in every byte of each pixel.
std::vector<u8> Numbered(int count)
{
    std::vector<u8> bytes;
    for (int i = 1; i <= count; ++i)
        bytes.insert(bytes.end(), 4, static_cast<u8>(i));
    return bytes;
}

std::vector<int> PixelNumbers(const PixelBuffer& buffer)
{
    std::vector<u8> bytes = Bytes(buffer);
    std::vector<int> numbers;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        numbers.push_back(bytes[i]);
    return numbers;
}

class PixelBufferTest : public MetaTest {};

TEST_F(PixelBufferTest, ResizingKeepsTheBytesAndAnEmptyBufferHasNone)
{
    PixelBuffer buffer;
    buffer.Resize(2, 2);
    std::memset(buffer.GetData(), 7, 16);
    buffer.Resize(2, 2);
    EXPECT_EQ(Bytes(buffer), std::vector<u8>(16, 7));
    buffer.Resize(4, 1);
    EXPECT_EQ(Bytes(buffer), std::vector<u8>(16, 7));
    buffer.Resize(0, 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_TRUE(m_errors.Contains("Index out of bounds!"));
}

TEST_F(PixelBufferTest, RectanglesAreCopiedIntoTheirPlace)
{
    const std::vector<u8> full = Numbered(12);
    const PixelRect middle{1, 1, 3, 2};
    const PixelRect everything{0, 0, 4, 3};
    const PixelRect beyond{2, 1, 9, 9};
    const struct {
        const char* name;
        const PixelRect* rect;
        int sourceRowLength;
        bool sourceAtRect;
        std::vector<int> expected;
    } cases[] = {
        {"whole, rows back to back", nullptr, 4, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"whole rectangle", &everything, 4, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // A wider source is read row by row, not in one piece.
        {"whole, wider source", &everything, 5, true, {1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14}},
        {"rectangle of a whole image", &middle, 4, true, {0, 0, 0, 0, 0, 6, 7, 0, 0, 0, 0, 0}},
        {"rectangle alone", &middle, 2, false, {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0}},
        {"clipped", &beyond, 7, false, {0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer buffer;
        buffer.Resize(4, 3);
        std::memset(buffer.GetData(), 0, 48);
        std::vector<u8> source = full;
        source.resize(7 * 9 * 4, 0);
        if (c.sourceRowLength == 5)
            source = Numbered(15);
        if (c.sourceRowLength == 7)
            source = Numbered(7 * 8);
        buffer.CopyRect(source.data(), c.rect, 4, c.sourceRowLength, c.sourceAtRect);
        EXPECT_EQ(PixelNumbers(buffer), c.expected);
    }
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(PixelBufferTest, AnInvertedRectangleIsReportedAndCopiesNothing)
{
    PixelBuffer buffer;
    buffer.Resize(4, 3);
    std::memset(buffer.GetData(), 0, 48);
    const std::vector<u8> source = Numbered(12);
    const PixelRect inverted{0, 2, 4, 1};
    buffer.CopyRect(source.data(), &inverted, 4, 4, true);
    EXPECT_TRUE(m_errors.Contains("WTF rect is inverted"));
    EXPECT_EQ(PixelNumbers(buffer), std::vector<int>(12, 0));
}

class DynamicTextureTest : public GraphicsTest {};

TEST_F(DynamicTextureTest, UploadsMakeTheTextureTheBuffersSize)
{
    DynamicTexture texture;
    texture.Upload();
    EXPECT_FALSE(texture.GetTexture().Valid());
    EXPECT_FALSE(texture.IsCreated());

    PixelBuffer& pixels = texture.GetPixels();
    pixels.Resize(3, 2);
    std::vector<u8> bytes = Numbered(6);
    std::memcpy(pixels.GetData(), bytes.data(), bytes.size());
    texture.Upload();
    ASSERT_TRUE(texture.IsCreated());
    EXPECT_EQ(texture.GetGpuWidth(), 3);
    EXPECT_EQ(texture.GetTexture()->format, DxgiFormat::B8G8R8A8Unorm);
    EXPECT_EQ(ReadBack(texture.GetTexture()), bytes);

    const TextureData* first = texture.GetTexture().Get();
    Handle<TextureData> keep = texture.GetTexture();
    texture.Upload();
    EXPECT_EQ(texture.GetTexture().Get(), first);
    pixels.Resize(5, 5);
    texture.SetWithMipmaps(true);
    texture.Upload();
    EXPECT_NE(texture.GetTexture().Get(), first);
    EXPECT_EQ(texture.GetTexture()->width, 5);
    EXPECT_TRUE(texture.GetTexture()->mipmapped);
    EXPECT_EQ(m_errors.Count(), 0u);
}

}
