// The back buffer's clear at the start of a frame waits for the first draw onto the back buffer: a
// pass that replaces every pixel of it makes the clear moot, anything else finds it made. Each frame
// is compared byte for byte with the same frame drawn without the shortcuts (which makes every clear
// before the draw), and where the clear must show (no pass onto the back buffer, the bars beside a
// letterboxed viewport, pixels a shader discards) with the clear's own black.
#include "GraphicsSystemTestSupport.h"

#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/DynamicTexture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

using namespace Orlavane;

namespace {

class BackBufferClearTest : public GraphicsSystemTest {
protected:
    BackBufferClearTest()
    {
        WritePrototype("Backdrop", "    RenderComponent = { fullscreenQuad = true, drawGroups = [ Backdrop, ], },");
        // Discards the left half of the quad, writes the rest as the backdrop pass does.
        Write("Test/Discard.ps",
            "#version 450 core\n"
            "layout(std140, row_major) uniform Constants { vec4 tex_offset; };\n"
            "layout(binding = 0) uniform sampler2D DiffuseMap;\n"
            "layout(location = 0) in vec2 uv;\n"
            "layout(location = 0) out vec4 result;\n"
            "void main()\n{\n    if (uv.x < 0.5)\n        discard;\n"
            "    result = texture(DiffuseMap, tex_offset.xy + uv * tex_offset.zw);\n}\n");
    }
    ~BackBufferClearTest() override
    {
        End();
        GraphicsSpace::SetDrawShortcuts(true);
    }

    // The window's own aspect (no bars) or 16 : 9 on the 1280 × 1024 window (bars above and below).
    void Begin(bool letterboxed, const std::vector<std::string>& passes)
    {
        WriteSystem("Graphics",
            std::string("aspectRatio = ") + (letterboxed ? "( 16, 9 )" : "( 5, 4 )")
                + ", targetsName = \"Test.targets\", backBufferName = \"BackBuffer\", "
                  "physicsBufferName = \"Physics\", windowedResolution = ( 1280, 1024 ),");
        WritePasses(passes);
        StartGraphics();
        AddCamera();
        m_backdrop = std::make_unique<DynamicTexture>();
        PixelBuffer& pixels = m_backdrop->GetPixels();
        pixels.Resize(64, 32);
        std::mt19937 random(7);
        for (std::size_t i = 0; i < std::size_t(64) * 32 * 4; ++i)
            pixels.GetData()[i] = static_cast<u8>(random());
        m_backdrop->SetWithMipmaps(false);
        m_backdrop->Upload();
        GameObject* object = Create("Backdrop", Find("MainSpace"), "Backdrop");
        ASSERT_NE(object, nullptr);
        object->Get<RenderComponent>()->SetDiffuseTexture(m_backdrop.get());
    }
    void End()
    {
        m_engine.reset();
        m_backdrop.reset();
        GraphicsContext::Shutdown();
    }

    // Something other than the clear's colour in every pixel, so that a clear left out shows.
    void DirtyBackBuffer()
    {
        GraphicsContext::SetRenderTarget(GraphicsContext::GetBackBufferSurface(), 0);
        GraphicsContext::ClearRenderTargets(Vector(0.3f, 0.6f, 0.9f, 0.5f));
        GraphicsContext::Present();
    }
    std::vector<unsigned char> Frame(bool shortcuts)
    {
        GraphicsSpace::SetDrawShortcuts(shortcuts);
        DirtyBackBuffer();
        RunFrame();
        return ReadBackBuffer();
    }

    // After the objects showing it, before the device.
    std::unique_ptr<DynamicTexture> m_backdrop;
};

// The backdrop drawn into the scene target as it is, then a pass of the full-screen quad onto the
// output reading it, as the frame's composite does.
std::vector<std::string> Composite(const char* pshader, bool blended, const char* output = "BackBuffer")
{
    return {"name = Backdrop, vshader = \"FullscreenQuad.vs\", pshader = \"BasicDiffuse.ps\", "
            "drawGroups = [ Backdrop, ], outputs = [ Scene, ], zTestEnabled = false, zWriteEnabled = false, "
            "enableAlpha = false,",
        std::string("name = Composite, vshader = \"FullscreenQuad.vs\", pshader = \"") + pshader
            + "\", drawGroups = [ FullscreenQuad, ], inputs = [ Scene, ], outputs = [ " + output
            + ", ], zTestEnabled = false, zWriteEnabled = false, enableAlpha = " + (blended ? "true," : "false,")};
}

}

std::vector<std::string> OpaqueThenBlended()
{
    std::vector<std::string> passes = Composite("BasicDiffuse.ps", false);
    passes.push_back(Composite("BasicDiffuse.ps", true)[1]);
    return passes;
}

TEST_F(BackBufferClearTest, TheFrameIsTheSameWhetherTheClearIsMadeOrFoundMoot)
{
    // Which pixels must hold the clear's black, by position in the 1280 × 1024 back buffer.
    using Cleared = bool (*)(int x, int y);
    const Cleared none = [](int, int) { return false; };
    const Cleared all = [](int, int) { return true; };
    // 1280 × 720 centred: 152 rows above and below.
    const Cleared bars = [](int, int y) { return y < 152 || y >= 1024 - 152; };
    const Cleared leftHalf = [](int x, int) { return x < 640; };
    const struct {
        const char* name;
        bool letterboxed;
        std::vector<std::string> passes;
        Cleared cleared;
    } cases[] = {
        {"an opaque pass over the whole back buffer", false, Composite("BasicDiffuse.ps", false), none},
        {"a blended pass over the whole back buffer", false, Composite("BasicDiffuse.ps", true), none},
        {"an opaque pass in a letterboxed viewport", true, Composite("BasicDiffuse.ps", false), bars},
        {"an opaque pass whose shader discards", false, Composite("Discard.ps", false), leftHalf},
        {"no pass onto the back buffer", false, Composite("BasicDiffuse.ps", false, "Scene"), all},
        {"an opaque pass, then a blended one", false, OpaqueThenBlended(), none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.letterboxed, c.passes);
        for (int frame = 0; frame < 2; ++frame) {
            const std::vector<unsigned char> drawn = Frame(false);
            const std::vector<unsigned char> shortcut = Frame(true);
            ASSERT_EQ(drawn.size(), std::size_t(WindowWidth) * WindowHeight * 4);
            ASSERT_EQ(drawn.size(), shortcut.size());
            const auto differs = std::mismatch(drawn.begin(), drawn.end(), shortcut.begin());
            if (differs.first != drawn.end()) {
                const std::size_t at = static_cast<std::size_t>(differs.first - drawn.begin());
                ADD_FAILURE() << "byte " << at % 4 << " of pixel (" << at / 4 % WindowWidth << ", "
                              << at / 4 / WindowWidth << "): drawn " << int(*differs.first) << ", shortcut "
                              << int(*differs.second);
            }
            std::size_t wrong = 0;
            for (int y = 0; y < WindowHeight; ++y)
                for (int x = 0; x < WindowWidth; ++x)
                    if (c.cleared(x, y) && Pixel(shortcut, WindowWidth, x, y) != std::vector<int>{0, 0, 0, 255})
                        ++wrong;
            EXPECT_EQ(wrong, 0u) << "pixels that should hold the clear's black";
        }
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        End();
    }
}
