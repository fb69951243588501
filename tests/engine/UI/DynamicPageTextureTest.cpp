// A page's frames in the renderer's dynamic texture, read back from the graphics device.
#include "../Graphics/GL/GraphicsTestSupport.h"

#include "UI/DynamicPageTexture.h"

#include <gtest/gtest.h>

using namespace Orlavane;

class DynamicPageTextureTest : public GraphicsTest {};

TEST_F(DynamicPageTextureTest, FramesReachTheTextureAtTheirSizeWithTheAskedMips)
{
    std::unique_ptr<PageTexture> page = MakeDynamicPageTexture();
    auto* texture = static_cast<DynamicTexture*>(page->GetTexture());
    ASSERT_TRUE(texture);
    // Before the page's first paint: made, and transparent.
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(ReadBack(texture->GetTexture()), std::vector<u8>(4, 0));
    std::vector<u8> frame(3 * 2 * 4);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<u8>(i * 5 + 1);
    page->Upload(frame.data(), 3, 2, false);
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(ReadBack(texture->GetTexture()), frame);
    EXPECT_FALSE(texture->GetTexture()->mipmapped);

    std::vector<u8> larger(4 * 4 * 4, 200);
    page->Upload(larger.data(), 4, 4, true);
    EXPECT_EQ(texture->GetGpuWidth(), 4);
    EXPECT_TRUE(texture->GetTexture()->mipmapped);
    EXPECT_EQ(ReadBack(texture->GetTexture()), larger);
    EXPECT_EQ(m_errors.Count(), 0u);
}
