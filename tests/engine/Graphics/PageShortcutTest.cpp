// Pages composed over the frame as the UI space composes them (a dim pass, then the page quads
// under the over blend) leave the same back buffer, every byte of it, whether the renderer draws
// each quad or takes the cheaper work it allows for transparent, opaque or partly covered pages and
// for the undimmed dim pass. Also where an upload finds a page's texels not transparent.
#include "GraphicsSystemTestSupport.h"

#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/DynamicTexture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

using namespace Orlavane;

namespace {

// A page's pixels, BGRA with straight alpha, rows from the top.
struct PageImage {
    int width = 0;
    int height = 0;
    std::vector<u8> bytes;
};

// Colours anywhere (transparent texels keep theirs, as a browser's may) with alpha from alphaAt.
template <typename AlphaAt>
PageImage MakePage(int width, int height, unsigned seed, AlphaAt alphaAt)
{
    PageImage page{width, height, std::vector<u8>(static_cast<std::size_t>(width) * height * 4)};
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            u8* p = &page.bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<u8>(random());
            p[3] = static_cast<u8>(alphaAt(x, y, random));
        }
    return page;
}

PageImage Blank(int width, int height)
{
    return PageImage{width, height, std::vector<u8>(static_cast<std::size_t>(width) * height * 4, 0)};
}

PageImage Opaque(int width, int height, unsigned seed)
{
    return MakePage(width, height, seed, [](int, int, std::mt19937&) { return 255; });
}

// Any alpha, 0 and 255 among them, inside the rectangle; transparent outside it.
PageImage Inside(int width, int height, unsigned seed, PixelRect rect)
{
    return MakePage(width, height, seed, [rect](int x, int y, std::mt19937& random) {
        const bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
        const unsigned pick = random() % 4;
        return !in ? 0u : pick == 0 ? 0u : pick == 1 ? 255u : random() % 256;
    });
}

class PageShortcutTest : public GraphicsSystemTest {
protected:
    // The viewport of the 1280 × 1024 window at 16 : 9.
    static constexpr int PageWidth = 1280;
    static constexpr int PageHeight = 720;

    PageShortcutTest()
    {
        WritePrototype("Backdrop", "    RenderComponent = { fullscreenQuad = true, drawGroups = [ Backdrop, ], },");
        WritePrototype("Page", "    RenderComponent = { fullscreenQuad = true, drawGroups = [ Pages, ], },");
    }
    ~PageShortcutTest() override
    {
        End();
        GraphicsSpace::SetDrawShortcuts(true);
    }

    // A backdrop of every colour and alpha written as it is, then the UI space's two passes, and
    // when asked a pass that blends by the alpha they leave.
    void Begin(bool readAlphaAfter = false)
    {
        std::vector<std::string> passes{
            "name = Backdrop, vshader = \"FullscreenQuad.vs\", pshader = \"BasicDiffuse.ps\", drawGroups = [ Backdrop, ], "
            "outputs = [ BackBuffer, ], zTestEnabled = false, zWriteEnabled = false, enableAlpha = false,",
            "name = Dim, vshader = \"FullscreenQuad.vs\", pshader = \"Dim.ps\", drawGroups = [ FadeScreen, ], "
            "outputs = [ BackBuffer, ], zTestEnabled = false, zWriteEnabled = false, enableAlpha = true,",
            "name = Pages, vshader = \"FullscreenQuad.vs\", pshader = \"Page.ps\", drawGroups = [ Pages, ], "
            "outputs = [ BackBuffer, ], zTestEnabled = false, zWriteEnabled = false, enableAlpha = true,"};
        if (readAlphaAfter)
            passes.push_back("name = After, vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", "
                             "drawGroups = [ FadeScreen, ], outputs = [ BackBuffer, ], zTestEnabled = false, "
                             "zWriteEnabled = false, enableAlpha = true, alphaSourceBlendMode = 7, "
                             "alphaDestBlendMode = 8,");
        WritePasses(passes);
        StartGraphics();
        AddCamera();
        Show("Backdrop",
            MakePage(PageWidth, PageHeight, 1, [](int, int, std::mt19937& random) { return random() % 256; }), false);
        Find("MainSpace")->Get<GraphicsSpace>()->m_fadeColor = Vector(0.2f, 0.9f, 0.4f, 0.7f);
    }

    // A new object showing a new texture with the page's pixels.
    DynamicTexture& Show(const char* prototype, const PageImage& page, bool mipmapped)
    {
        m_textures.push_back(std::make_unique<DynamicTexture>());
        DynamicTexture& texture = *m_textures.back();
        Upload(texture, page, mipmapped);
        const std::string name = prototype + std::to_string(m_textures.size());
        GameObject* object = Create(prototype, Find("MainSpace"), name.c_str());
        EXPECT_NE(object, nullptr);
        if (object)
            object->Get<RenderComponent>()->SetDiffuseTexture(&texture);
        return texture;
    }
    static void Upload(DynamicTexture& texture, const PageImage& page, bool mipmapped)
    {
        PixelBuffer& pixels = texture.GetPixels();
        pixels.Resize(page.width, page.height);
        std::memcpy(pixels.GetData(), page.bytes.data(), page.bytes.size());
        texture.SetWithMipmaps(mipmapped);
        texture.Upload();
    }

    // The back buffer after a frame drawn without the shortcuts and after one drawn with them.
    void ExpectSameFrameEitherWay()
    {
        GraphicsSpace::SetDrawShortcuts(false);
        RunFrame();
        const std::vector<unsigned char> drawn = ReadBackBuffer();
        GraphicsSpace::SetDrawShortcuts(true);
        RunFrame();
        const std::vector<unsigned char> shortcut = ReadBackBuffer();
        ASSERT_EQ(drawn.size(), shortcut.size());
        const auto differs = std::mismatch(drawn.begin(), drawn.end(), shortcut.begin());
        if (differs.first != drawn.end()) {
            const std::size_t at = static_cast<std::size_t>(differs.first - drawn.begin());
            ADD_FAILURE() << "byte " << at % 4 << " of pixel (" << at / 4 % WindowWidth << ", " << at / 4 / WindowWidth
                          << "): drawn " << int(*differs.first) << ", shortcut " << int(*differs.second);
        }
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    }
    // The textures go after the objects showing them, and before the device.
    void End()
    {
        m_engine.reset();
        m_textures.clear();
        GraphicsContext::Shutdown();
    }

    std::vector<std::unique_ptr<DynamicTexture>> m_textures;
};

}

// No page (the dim pass alone), one page or two (a menu under a HUD), at the viewport's size or half
// of it, with or without mips, over the undimmed frame and a half-dimmed one, the frame's alpha read
// by a later pass or only by the read-back.
TEST_F(PageShortcutTest, PagesLeaveTheSameBackBufferAsTheirDrawnQuads)
{
    constexpr int W = PageWidth;
    constexpr int H = PageHeight;
    const struct {
        const char* name;
        std::vector<PageImage> pages;
        bool mipmapped;
    } cases[] = {
        {"no page", {}, false},
        {"blank", {Blank(W, H)}, false},
        {"opaque", {Opaque(W, H, 2)}, false},
        {"opaque with mips", {Opaque(W, H, 3)}, true},
        {"content up to every edge", {Inside(W, H, 4, PixelRect{0, 0, W, H})}, false},
        {"content near the edges", {Inside(W, H, 5, PixelRect{1, 2, W - 1, H - 3})}, false},
        {"content in one corner", {Inside(W, H, 6, PixelRect{W - 90, H - 40, W, H})}, false},
        {"a single texel", {Inside(W, H, 7, PixelRect{300, 200, 301, 201})}, false},
        {"half-size blank", {Blank(W / 2, H / 2)}, false},
        {"half-size opaque", {Opaque(W / 2, H / 2, 8)}, false},
        {"half-size corner", {Inside(W / 2, H / 2, 9, PixelRect{0, 0, 50, 30})}, false},
        {"opaque menu under a blank HUD", {Opaque(W, H, 10), Blank(W, H)}, false},
        // The filtered sampling a scaled page needs comes back after a page drawn texel for pixel.
        {"half-size opaque after a corner page",
            {Inside(W, H, 13, PixelRect{0, 0, 200, 100}), Opaque(W / 2, H / 2, 14)}, false},
        {"corner page after a half-size opaque",
            {Opaque(W / 2, H / 2, 15), Inside(W, H, 16, PixelRect{0, 0, 200, 100})}, false},
        {"corner menu under a corner HUD",
            {Inside(W, H, 11, PixelRect{0, 0, 200, 100}), Inside(W, H, 12, PixelRect{W - 30, 600, W, H})}, false},
        // A page drawn over part of the alpha clear, then a page that clears all of it again.
        {"blank menu, corner HUD, blank pause page",
            {Blank(W, H), Inside(W, H, 17, PixelRect{40, 30, 400, 90}), Blank(W, H)}, false},
        {"corner HUD over an opaque menu, under a half-size opaque page",
            {Opaque(W, H, 18), Inside(W, H, 19, PixelRect{40, 30, 400, 90}), Opaque(W / 2, H / 2, 20)}, false},
    };
    for (const auto& c : cases)
        for (float dim : {0.0f, 0.5f})
            for (bool readAlphaAfter : {false, true}) {
                SCOPED_TRACE(testing::Message()
                    << c.name << ", dim level " << dim << (readAlphaAfter ? ", alpha read after" : ""));
                Begin(readAlphaAfter);
                for (const PageImage& page : c.pages)
                    Show("Page", page, c.mipmapped);
                Find("MainSpace")->Get<GraphicsSpace>()->m_dimLevel = dim;
                ExpectSameFrameEitherWay();
                End();
            }
}

// A page object's alpha fades the whole page (the HUD is hidden so at the fake end of the game):
// faded out, an opaque page or a corner of one leaves the frame as no page does; half faded, it
// lies between that frame and the page's own, drawn and taken by the shortcuts alike.
TEST_F(PageShortcutTest, APageIsFadedByItsObjectsAlpha)
{
    constexpr int W = PageWidth;
    constexpr int H = PageHeight;
    const struct {
        const char* name;
        PageImage page;
    } pages[] = {
        {"opaque", Opaque(W, H, 30)},
        {"corner", Inside(W, H, 31, PixelRect{W - 200, 0, W, 120})},
    };
    const auto frame = [&](const PageImage* page, float alpha) {
        Begin();
        if (page) {
            Show("Page", *page, false);
            Find(("Page" + std::to_string(m_textures.size())).c_str())->Get<RenderComponent>()->SetAlpha(alpha);
        }
        ExpectSameFrameEitherWay();
        std::vector<unsigned char> shown = ReadBackBuffer();
        End();
        return shown;
    };
    const std::vector<unsigned char> none = frame(nullptr, 1.0f);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        const std::vector<unsigned char> whole = frame(&p.page, 1.0f);
        EXPECT_NE(whole, none);
        EXPECT_EQ(frame(&p.page, 0.0f), none);
        const std::vector<unsigned char> half = frame(&p.page, 0.5f);
        EXPECT_NE(half, none);
        EXPECT_NE(half, whole);
    }
}

// A page that changes between frames is composed as it is now: its covered rectangle grows, moves,
// shrinks to nothing and becomes the whole page again.
TEST_F(PageShortcutTest, APageChangedBetweenFramesIsComposedAsItIsNow)
{
    constexpr int W = PageWidth;
    constexpr int H = PageHeight;
    const struct {
        const char* name;
        PageImage page;
    } frames[] = {
        {"corner", Inside(W, H, 20, PixelRect{10, 10, 60, 40})},
        {"grown", Inside(W, H, 21, PixelRect{10, 10, 900, 500})},
        {"moved", Inside(W, H, 22, PixelRect{1000, 600, W, H})},
        {"shrunk", Inside(W, H, 23, PixelRect{1100, 700, 1110, 705})},
        {"blank", Blank(W, H)},
        {"opaque", Opaque(W, H, 24)},
        {"corner again", Inside(W, H, 25, PixelRect{0, 0, 5, 5})},
    };
    Begin();
    DynamicTexture& texture = Show("Page", frames[0].page, false);
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        Upload(texture, frame.page, false);
        ExpectSameFrameEitherWay();
    }
    End();
}

// The covered rectangle and the opaque flag of an upload against a plain count over every texel.
TEST(AlphaCoverageTest, MatchesEveryTexelOfTheUpload)
{
    const struct {
        const char* name;
        PageImage page;
    } cases[] = {
        {"blank", Blank(7, 5)},
        {"opaque", Opaque(7, 5, 1)},
        {"opaque but one texel",
            MakePage(7, 5, 2, [](int x, int y, std::mt19937&) { return x == 6 && y == 4 ? 254 : 255; })},
        {"one texel", Inside(7, 5, 3, PixelRect{3, 2, 4, 3})},
        {"first column", MakePage(7, 5, 4, [](int x, int, std::mt19937&) { return x == 0 ? 1 : 0; })},
        {"last row", MakePage(7, 5, 5, [](int, int y, std::mt19937&) { return y == 4 ? 128 : 0; })},
        {"two corners",
            MakePage(
                9, 6, 6, [](int x, int y, std::mt19937&) { return (x == 0 && y == 0) || (x == 8 && y == 5) ? 9 : 0; })},
        {"random", MakePage(33, 17, 7, [](int, int, std::mt19937& random) { return random() % 5 == 0 ? 1 : 0; })},
        {"wide row", Inside(1280, 3, 8, PixelRect{517, 1, 518, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageImage& page = c.page;
        PixelRect expected{page.width, page.height, 0, 0};
        bool opaque = true;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const u8 alpha = page.bytes[(static_cast<std::size_t>(y) * page.width + x) * 4 + 3];
                opaque = opaque && alpha == 255;
                if (alpha == 0)
                    continue;
                expected = PixelRect{std::min(expected.left, x), std::min(expected.top, y),
                    std::max(expected.right, x + 1), std::max(expected.bottom, y + 1)};
            }
        const AlphaCoverage coverage = FindAlphaCoverage(page.bytes.data(), page.width, page.height);
        EXPECT_EQ(coverage.opaque, opaque);
        if (expected.right == 0) {
            EXPECT_TRUE(coverage.Transparent());
            continue;
        }
        EXPECT_FALSE(coverage.Transparent());
        EXPECT_EQ(coverage.bounds.left, expected.left);
        EXPECT_EQ(coverage.bounds.top, expected.top);
        EXPECT_EQ(coverage.bounds.right, expected.right);
        EXPECT_EQ(coverage.bounds.bottom, expected.bottom);
    }
}
