// The state a pass sets and puts back, seen in the 1280 × 720 viewport of the 1280 × 1024 window:
// the blend operation of one pass against the passes after it, and the wireframe fill mode that
// "ToggleWireframe" switches, which only passes that allow it draw with.
#include "GraphicsSystemTestSupport.h"

#include "Graphics/GL/PipelineState.h"

namespace PassStateTestCases {

using namespace Orlavane;

namespace {

// A pass that blends the space's fade colour over the back buffer.
std::string FadePass(const std::string& name, const std::string& settings)
{
    return "name = " + name
        + ", vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", drawGroups = [ FadeScreen, ], "
          "outputs = [ BackBuffer, ], zTestEnabled = false, "
        + settings;
}

class PassStateTest : public GraphicsSystemTest {
protected:
    void Begin(const std::vector<std::string>& passes, Vector fade)
    {
        WritePasses(passes);
        StartGraphics();
        AddCamera();
        Find("MainSpace")->Get<GraphicsSpace>()->m_fadeColor = fade;
    }
    // The red of a pixel inside the viewport after a frame.
    int RedAt(int x, int y)
    {
        RunFrame();
        return Pixel(ReadBackBuffer(), WindowWidth, x, y)[0];
    }
};

}

// Half-transparent red twice over black: the first pass subtracts (0.5 − 0), the second adds
// (0.5 + 0.25) unless it keeps the operation in force with -1 (0.5 − 0.25). A pass that does not
// name its operation adds, whatever an earlier pass did, in this frame and the next.
TEST_F(PassStateTest, ABlendOperationReachesOnlyLaterPassesThatKeepIt)
{
    const struct {
        const char* second;
        int red;
    } cases[] = {{"", 191}, {"blendOp = -1,", 64}, {"blendOp = 2,", 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        Begin({FadePass("Subtract", "blendOp = 2,"), FadePass("Second", c.second)}, Vector(1.0f, 0.0f, 0.0f, 0.5f));
        EXPECT_NEAR(RedAt(640, 500), c.red, 1);
        EXPECT_NEAR(RedAt(640, 500), c.red, 1);
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        m_engine.reset();
        GraphicsContext::Shutdown();
    }
}

// Wireframe draws the quad's edges and its diagonal only: (640, 200) lies off every edge. A pass
// that does not allow wireframe draws solid and puts the wireframe back for the next.
TEST_F(PassStateTest, WireframeAppliesOnlyToPassesThatAllowItAndIsPutBackAfterEach)
{
    const struct {
        const char* pass;
        int wireframeRed;
    } cases[] = {{"wireframeEnabled = true,", 0}, {"", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pass);
        Begin({FadePass("Fade", c.pass)}, Vector(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(RedAt(640, 200), 255);
        Find("MainSpace")->m_messager->Send(StringRange("ToggleWireframe"));
        EXPECT_EQ(GraphicsContext::Pending().rasterizer.fillMode, FillMode::Wireframe);
        EXPECT_EQ(RedAt(640, 200), c.wireframeRed);
        EXPECT_EQ(GraphicsContext::Pending().rasterizer.fillMode, FillMode::Wireframe);
        // The diagonal through the viewport's centre is drawn either way.
        EXPECT_EQ(Pixel(ReadBackBuffer(), WindowWidth, 640, 512)[0], 255);

        Find("MainSpace")->m_messager->Send(StringRange("ToggleWireframe"));
        EXPECT_EQ(GraphicsContext::Pending().rasterizer.fillMode, FillMode::Solid);
        EXPECT_EQ(RedAt(640, 200), 255);
        EXPECT_EQ(m_errors.Count(), 0u) << Reports();
        m_engine.reset();
        GraphicsContext::Shutdown();
    }
}

} // namespace PassStateTestCases
