// The Graphics system's frame on a 1280 × 1024 window with the 16:9 design aspect: the cleared back
// buffer, the letter-boxed viewport, the targets of the targets file, the draw mode, resolution and
// window-format changes, and the sizes and files it refuses.
#include "GraphicsSystemTestSupport.h"

#include "Graphics/Camera.h"
#include "Graphics/Frame/GraphicsTargets.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/Texture.h"
#include "Platform/Window/Cursor.h"
#include "Shared/BrowserOutput.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace Orlavane;

namespace {

class GraphicsFrameTest : public GraphicsSystemTest {
protected:
    // Records the sizes sent with a message on the engine.
    std::vector<IVector2>& Record(const char* message)
    {
        std::vector<IVector2>& sizes = m_sent[message];
        m_engine->Listen(m_engine.get(), String::FromCString(message),
            VariantFunction::BindLambda([&sizes](Object*, IVector2 size) { sizes.push_back(size); }));
        return sizes;
    }

    std::map<std::string, std::vector<IVector2>> m_sent;
};

const char* const FadePass = "name = Fade, vshader = \"FullscreenQuad.vs\", pshader = \"Color.ps\", "
                             "drawGroups = [ FadeScreen, ], outputs = [ BackBuffer, ], zTestEnabled = false,";

}

TEST_F(GraphicsFrameTest, AFrameClearsTheBackBufferAndTheViewportKeepsTheDesignAspect)
{
    StartGraphics();
    RunFrame();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
    IVector2 size;
    std::vector<unsigned char> frame = ReadBackBuffer(&size);
    ASSERT_EQ(size, IVector2(1280, 1024));
    for (IVector2 at : {IVector2(0, 0), IVector2(640, 512), IVector2(1279, 1023)})
        EXPECT_EQ(Pixel(frame, size.x, at.x, at.y), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(m_graphics->GetViewportSize(), IVector2(1280, 720));
    EXPECT_EQ(GraphicsContext::GetViewportSize(), IVector2(1280, 720));
    EXPECT_EQ(m_window.GetFormat(), WindowFormat::windowed);
}

// The fade colour covers the rows the 16:9 viewport takes in the middle of the window; half alpha
// blends it over the black frame.
TEST_F(GraphicsFrameTest, AFadeScreenPassFillsTheLetterBoxedRows)
{
    WritePasses({FadePass});
    StartGraphics();
    AddCamera();
    GraphicsSpace* space = Find("MainSpace")->Get<GraphicsSpace>();
    const struct {
        float alpha;
        int red;
    } cases[] = {{1.0f, 255}, {0.5f, 128}};
    for (const auto& c : cases) {
        space->m_fadeColor = Vector(1.0f, 0.0f, 0.0f, c.alpha);
        RunFrame();
        std::vector<unsigned char> frame = ReadBackBuffer();
        for (int row : {0, 151, 872, 1023})
            EXPECT_EQ(Pixel(frame, WindowWidth, 640, row), (std::vector<int>{0, 0, 0, 255})) << "row " << row;
        for (int row : {152, 500, 871}) {
            std::vector<int> pixel = Pixel(frame, WindowWidth, 640, row);
            EXPECT_NEAR(pixel[0], c.red, 1) << "row " << row << " alpha " << c.alpha;
            EXPECT_EQ(pixel[1], 0);
            EXPECT_EQ(pixel[2], 0);
        }
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// Fractions of the 1280 × 720 viewport, a fixed width, and neither.
TEST_F(GraphicsFrameTest, TargetsTakeTheirSizeFromTheViewport)
{
    WriteTargets("    Half = { format = \"R8G8B8A8\", widthFraction = 0.5, heightFraction = 0.5, },\n"
                 "    Third = { format = \"R8G8B8A8\", widthFraction = 0.3333, heightFraction = 0.3333, },\n"
                 "    Whole = { format = \"R32f\", },\n"
                 "    Fixed = { format = \"R16\", width = 300, },\n");
    StartGraphics();
    RunFrame();
    const struct {
        const char* name;
        IVector2 size;
    } cases[] = {{"Half", {640, 360}}, {"Third", {426, 239}}, {"Whole", {1280, 720}}, {"Fixed", {300, 720}}};
    for (const auto& c : cases) {
        RenderTarget* target = m_graphics->FindRenderTarget(StringRange(c.name));
        ASSERT_NE(target, nullptr) << c.name;
        EXPECT_EQ(IVector2(target->m_width, target->m_height), c.size) << c.name;
        EXPECT_EQ(IVector2(target->m_texture->width, target->m_texture->height), c.size) << c.name;
    }
    EXPECT_EQ(m_graphics->GetDrawModeTargets().Size(), 4u);
    EXPECT_EQ(m_graphics->GetBackBufferSize(), IVector2(1280, 1024));
}

TEST_F(GraphicsFrameTest, ToggleDrawModeCyclesThroughTheTargetsAndBack)
{
    StartGraphics();
    GameObject* mainSpace = Find("MainSpace");
    std::vector<int> modes{m_graphics->GetDrawMode()};
    for (int i = 0; i < 3; ++i) {
        mainSpace->m_messager->Send(StringRange("ToggleDrawMode"));
        modes.push_back(m_graphics->GetDrawMode());
        // The shown target is drawn over the frame; a frame with each mode runs clean.
        RunFrame();
    }
    EXPECT_EQ(modes, (std::vector<int>{-1, 0, 1, -1}));
    ASSERT_FALSE(BrowserOutputLines.Empty());
    EXPECT_EQ(BrowserOutputLines.Back(), StringRange("<span style='color: #AAA'><b>DrawMode</b></span>: -1"));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

TEST_F(GraphicsFrameTest, AResolutionChangeResizesAtOnceAndSwitchesTheWindowNextFrame)
{
    StartGraphics();
    RunFrame();
    std::vector<IVector2>& resized = Record("WindowResized");
    std::vector<IVector2>& changed = Record("ResolutionChanged");
    Send("ResolutionChange", IVector2(1600, 900));
    EXPECT_EQ(changed, (std::vector<IVector2>{{1600, 900}}));
    EXPECT_EQ(resized, (std::vector<IVector2>{{1600, 900}}));
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(1600, 900));
    EXPECT_EQ(m_graphics->GetWindowedSize(), IVector2(1600, 900));
    EXPECT_TRUE(m_graphics->GetDisplay().IsChangePending());
    RunFrame();
    EXPECT_FALSE(m_graphics->GetDisplay().IsChangePending());
    EXPECT_EQ(m_window.GetSize(), IVector2(1600, 900));
    EXPECT_EQ(resized.back(), IVector2(1600, 900));
    EXPECT_EQ(m_graphics->FindRenderTarget(StringRange("Scene"))->m_width, 1600);
}

// A switch that lands on the size the buffers and targets have (the full-screen switch before the
// window's own size message) keeps them as they are and still says so; a new viewport at the same
// window size builds the targets again.
TEST_F(GraphicsFrameTest, AResizeToTheSizeItHasKeepsTheTargetsAndANewAspectRebuildsThem)
{
    StartGraphics();
    RunFrame();
    std::vector<IVector2>& changed = Record("ResolutionChanged");
    RenderTarget* scene = m_graphics->FindRenderTarget(StringRange("Scene"));
    ASSERT_NE(scene, nullptr);
    // A colour only the kept texture holds.
    GraphicsContext::SetRenderTarget(scene->m_surface, 0);
    GraphicsContext::ClearRenderTargets(Vector(0.0f, 1.0f, 0.0f, 1.0f));
    const IVector2 size = m_graphics->GetWindowSize();
    m_graphics->SetResolution(size.x, size.y);
    EXPECT_EQ(changed, (std::vector<IVector2>{size}));
    EXPECT_EQ(m_graphics->FindRenderTarget(StringRange("Scene")), scene);
    EXPECT_EQ(Pixel(ReadTarget("Scene"), scene->m_width, 0, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), size);
    RunFrame();

    m_graphics->m_aspectRatio = IVector2(4, 3);
    m_graphics->RestoreAspect();
    m_graphics->SetResolution(size.x, size.y);
    const IVector2 viewport = m_graphics->GetViewportSize();
    EXPECT_EQ(IVector2(scene->m_width, scene->m_height), viewport);
    EXPECT_EQ(changed.size(), 2u);
    RunFrame();
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// "SetFullscreen" false only redirects a switch already asked for.
TEST_F(GraphicsFrameTest, SetFullscreenFalseRedirectsAPendingToggle)
{
    StartGraphics();
    RunFrame();
    Send("SetFullscreen", false);
    EXPECT_FALSE(m_graphics->GetDisplay().IsChangePending());
    Send("ToggleFullscreen");
    EXPECT_TRUE(m_graphics->GetDisplay().IsFullscreenWanted());
    Send("SetFullscreen", false);
    EXPECT_TRUE(m_graphics->GetDisplay().IsChangePending());
    EXPECT_FALSE(m_graphics->GetDisplay().IsFullscreenWanted());
    RunFrame();
    EXPECT_EQ(m_window.GetFormat(), WindowFormat::windowed);
}

TEST_F(GraphicsFrameTest, AnEditedTargetsFileRebuildsTheTargetsNextFrame)
{
    StartGraphics();
    RunFrame();
    WriteTargets("    Scene = { format = \"R8G8B8A8\", width = 100, height = 50, },\n");
    GraphicsTargets* targets = ResourceManager::Instance()->GetResource<GraphicsTargets>(StringRange("Test.targets"));
    ASSERT_NE(targets, nullptr);
    targets->Reload();
    RenderTarget* before = m_graphics->FindRenderTarget(StringRange("Scene"));
    EXPECT_EQ(before->m_width, 1280);
    RunFrame();
    RenderTarget* after = m_graphics->FindRenderTarget(StringRange("Scene"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(IVector2(after->m_width, after->m_height), IVector2(100, 50));
    EXPECT_FALSE(targets->IsChanged());
}

// A minimised window, a screen-sized switch without a desktop picture and a fraction that leaves
// nothing change nothing: the old size and the old objects stay.
TEST_F(GraphicsFrameTest, ZeroSizesAreIgnored)
{
    WriteTargets("    Scene = { format = \"R8G8B8A8\", },\n"
                 "    Speck = { format = \"R8G8B8A8\", widthFraction = 0.0001, },\n");
    StartGraphics();
    RunFrame();
    EXPECT_TRUE(m_errors.Contains("The render target 'Speck' would be 0 x 720")) << Reports();
    EXPECT_EQ(m_graphics->FindRenderTarget(StringRange("Speck")), nullptr);
    EXPECT_EQ(m_graphics->GetDrawModeTargets().Size(), 1u);

    std::vector<IVector2>& resized = Record("WindowResized");
    m_graphics->SetResolution(0, 0);
    m_graphics->SetResolution(1280, 0);
    Send("ResolutionChange", IVector2(0, 900));
    Send("NativeFullscreen");
    EXPECT_TRUE(resized.empty());
    EXPECT_EQ(m_graphics->GetWindowSize(), IVector2(1280, 1024));
    EXPECT_EQ(m_graphics->GetCurrentAspect(), IVector2(16, 9));
    EXPECT_FALSE(m_graphics->GetDisplay().IsChangePending());
    RunFrame();
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(1280, 1024));
}

// A size the device refuses is tried a few times, reported, and the old size stays.
TEST_F(GraphicsFrameTest, ABackBufferTheDeviceRefusesKeepsTheOldSize)
{
    StartGraphics();
    RunFrame();
    std::vector<IVector2>& changed = Record("ResolutionChanged");
    m_errors.Clear();
    m_graphics->SetResolution(100000, 100);
    EXPECT_TRUE(m_errors.Contains("The back buffer could not be made 100000 x 100; it stays 1280 x 1024."))
        << Reports();
    EXPECT_EQ(m_graphics->GetWindowSize(), IVector2(1280, 1024));
    EXPECT_EQ(GraphicsContext::GetSwapChainSize(), IVector2(1280, 1024));
    EXPECT_EQ(changed, (std::vector<IVector2>{{1280, 1024}}));
    RunFrame();
    std::vector<unsigned char> frame = ReadBackBuffer();
    EXPECT_EQ(Pixel(frame, WindowWidth, 10, 10), (std::vector<int>{0, 0, 0, 255}));
}

// A targets file that shrinks leaves the draw mode past the end: the overlay falls back to -1.
TEST_F(GraphicsFrameTest, ADrawModePastTheEndAfterARebuildShowsNothing)
{
    WriteTargets("    Scene = { format = \"R8G8B8A8\", },\n    Extra = { format = \"R8G8B8A8\", },\n");
    StartGraphics();
    RunFrame();
    GameObject* mainSpace = Find("MainSpace");
    mainSpace->m_messager->Send(StringRange("ToggleDrawMode"));
    mainSpace->m_messager->Send(StringRange("ToggleDrawMode"));
    ASSERT_EQ(m_graphics->GetDrawMode(), 1);
    WriteTargets(
        "    Scene = { format = \"R8G8B8A8\", },\n    Extra = { format = \"R8G8B8A8\", widthFraction = 0.0001, },\n");
    ResourceManager::Instance()->GetResource<GraphicsTargets>(StringRange("Test.targets"))->Reload();
    RunFrame();
    EXPECT_EQ(m_graphics->GetDrawModeTargets().Size(), 1u);
    EXPECT_EQ(m_graphics->GetDrawMode(), -1);
}

// No targets file: the back buffer alone, cleared and presented; an entry named like the back
// buffer is left out, and the back buffer stays the device's.
TEST_F(GraphicsFrameTest, AMissingTargetsFileAndATargetNamedLikeTheBackBufferAreReported)
{
    const struct {
        const char* settings;
        const char* targets;
        const char* report;
    } cases[] = {
        {"targetsName = \"Missing.targets\",", "", "Missing.targets"},
        {"", "    BackBuffer = { format = \"R8G8B8A8\", width = 16, },\n",
            "The render target 'BackBuffer' has the back buffer's name and is left out."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        if (*c.settings)
            WriteSystem("Graphics",
                std::string(c.settings) + " backBufferName = \"BackBuffer\", physicsBufferName = \"Physics\",");
        if (*c.targets)
            WriteTargets(c.targets);
        StartGraphics();
        RunFrame();
        EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
        EXPECT_EQ(m_graphics->GetBackBufferSize(), IVector2(1280, 1024));
        std::vector<unsigned char> frame = ReadBackBuffer();
        EXPECT_EQ(Pixel(frame, WindowWidth, 5, 5), (std::vector<int>{0, 0, 0, 255}));
        m_engine.reset();
        GraphicsContext::Shutdown();
        WriteSystem("Graphics",
            "targetsName = \"Test.targets\", backBufferName = \"BackBuffer\", physicsBufferName = \"Physics\",");
        WriteTargets("    Scene = { format = \"R8G8B8A8\", },\n");
        m_errors.Clear();
    }
}

// The screen picture comes bottom row first; only the rows the bytes hold are copied, and every
// alpha becomes opaque.
TEST_F(GraphicsFrameTest, TheDesktopPictureTakesOnlyTheRowsItsBytesHold)
{
    StartGraphics();
    Array<u8> image;
    for (int i = 0; i < 4 * 2; ++i)
        for (u8 byte : {u8(10 + i), u8(20 + i), u8(30 + i), u8(0)})
            image.PushBack(byte);
    m_graphics->SetDesktopImage(image, IVector2(4, 4));
    PixelBuffer& pixels = m_graphics->GetDesktopImage().GetPixels();
    ASSERT_EQ(pixels.GetWidth(), 4);
    ASSERT_EQ(pixels.GetHeight(), 4);
    const u8* data = pixels.GetData();
    // Bottom source row 0 is row 3; source row 1 is row 2; rows 0 and 1 have no bytes.
    EXPECT_EQ((std::vector<int>{data[3 * 16], data[3 * 16 + 1], data[3 * 16 + 2], data[3 * 16 + 3]}),
        (std::vector<int>{10, 20, 30, 255}));
    EXPECT_EQ((std::vector<int>{data[2 * 16], data[2 * 16 + 3]}), (std::vector<int>{14, 255}));
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(m_graphics->GetDesktopImage().GetGpuWidth(), 4);
    // A picture set again once the texture is in use is its texture at once.
    DynamicTexture& shown = m_graphics->GetDesktopImage();
    m_graphics->SetDesktopImage(image, IVector2(2, 2));
    EXPECT_EQ(shown.GetGpuWidth(), 2);
    m_graphics->SetDesktopImage(image, IVector2(4, 4));

    // "NativeFullscreen" takes the picture's size as the aspect and the window size.
    Send("NativeFullscreen");
    EXPECT_EQ(m_graphics->GetCurrentAspect(), IVector2(4, 4));
    EXPECT_TRUE(m_graphics->GetDisplay().IsFullscreenWanted());
}

// Target descriptions no device could make are reported and left out; the frame goes on.
TEST_F(GraphicsFrameTest, HostileTargetDescriptionsAreReportedAndTheFrameGoesOn)
{
    const struct {
        const char* description;
        const char* report;
    } cases[] = {
        {"format = \"Q9\",", "unsupported render target format 'Q9'"},
        {"format = \"R16\", width = -5,", "The render target 'Odd' would be -5 x 720"},
        {"format = \"R16\", width = 100000,", "The render target 'Odd' would be 100000 x 720"},
        {"format = \"R16\", widthFraction = 1e30,", "The render target 'Odd' would be 16385 x 720"},
        {"format = \"R16\", heightFraction = -0.5,", "The render target 'Odd' would be 1280 x 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        WriteTargets("    Scene = { format = \"R8G8B8A8\", },\n    Odd = { " + std::string(c.description) + " },\n");
        StartGraphics();
        RunFrame();
        RunFrame();
        EXPECT_TRUE(m_errors.Contains(c.report)) << Reports();
        EXPECT_EQ(m_graphics->FindRenderTarget(StringRange("Scene"))->m_width, 1280);
        std::vector<unsigned char> frame = ReadBackBuffer();
        EXPECT_EQ(Pixel(frame, WindowWidth, 100, 100), (std::vector<int>{0, 0, 0, 255}));
        m_engine.reset();
        GraphicsContext::Shutdown();
        m_errors.Clear();
    }
}

// Spaces draw in ascending draw priority, equal priorities in the order they joined: the space
// drawn last covers the viewport with its opaque fade colour.
TEST_F(GraphicsFrameTest, SpacesDrawInAscendingPriorityAndEqualOnesInTheOrderTheyJoined)
{
    WritePasses({FadePass});
    for (auto [name, priority] : {std::pair{"Over", 5}, std::pair{"Under", -5}, std::pair{"Twin", 5}})
        WritePrototype(name,
            "    ObjectSpace = { },\n    TimeSpace = { },\n"
            "    GraphicsSpace = { passName = \"Test.pass\", drawPriority = "
                + std::to_string(priority) + ", },");
    StartGraphics();
    const struct {
        const char* name;
        Vector colour;
    } spaces[] = {{"MainSpace", {1, 0, 0, 1}}, {"Over", {0, 0, 1, 1}}, {"Under", {1, 1, 1, 1}}, {"Twin", {0, 1, 0, 1}}};
    std::map<const GraphicsSpace*, std::string> names;
    for (const auto& s : spaces) {
        GameObject* space = Find(s.name) ? Find(s.name) : Create(s.name, nullptr, s.name);
        ASSERT_NE(space, nullptr) << s.name;
        Create("Eye", space, "Eye");
        space->Get<GraphicsSpace>()->m_fadeColor = s.colour;
        names[space->Get<GraphicsSpace>()] = s.name;
    }
    std::vector<std::string> order;
    for (const GraphicsSpace* space : m_graphics->GetSpaces())
        order.push_back(names[space]);
    EXPECT_EQ(order, (std::vector<std::string>{"Under", "MainSpace", "Over", "Twin"}));
    RunFrame();
    EXPECT_EQ(Pixel(ReadBackBuffer(), WindowWidth, 640, 512), (std::vector<int>{0, 255, 0, 255}));

    // The last one gone, the one before it shows.
    m_engine->GetObjectManager()->Destroy(Find("Twin")->GetHandle());
    m_engine->GetObjectManager()->Update();
    RunFrame();
    EXPECT_EQ(Pixel(ReadBackBuffer(), WindowWidth, 640, 512), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// A resolution change tells every space, after its cameras took the new viewport.
TEST_F(GraphicsFrameTest, AResolutionChangeSendsViewportResizedAfterTheCamerasTookTheNewViewport)
{
    WritePasses({FadePass});
    StartGraphics();
    Camera* camera = AddCamera()->Get<Camera>();
    std::vector<IVector2> heard;
    GameObject* mainSpace = Find("MainSpace");
    m_engine->Listen(
        mainSpace, String::FromLiteral("ViewportResized"), VariantFunction::BindLambda([&heard, camera](Object*) {
            heard.emplace_back(camera->GetViewportWidth(), camera->GetViewportHeight());
        }));
    const struct {
        IVector2 window;
        IVector2 viewport;
    } cases[] = {{{1600, 900}, {1600, 900}}, {{2560, 1080}, {1920, 1080}}, {{800, 800}, {800, 450}}};
    for (const auto& c : cases) {
        heard.clear();
        Send("ResolutionChange", c.window);
        EXPECT_EQ(heard, (std::vector<IVector2>{c.viewport}));
        RunFrame();
    }
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}

// "LockMouse" holds the cursor in the window and hides it; "UnlockMouse" lets it go and shows it.
TEST_F(GraphicsFrameTest, LockMouseHoldsAndHidesTheCursorAndUnlockMouseGivesItBack)
{
    StartGraphics();
    ASSERT_TRUE(IsCursorShown());
    Send("LockMouse");
    EXPECT_TRUE(m_window.IsCursorLocked());
    EXPECT_FALSE(m_window.KeepsCursorVisible());
    EXPECT_FALSE(IsCursorShown());
    Send("UnlockMouse");
    EXPECT_FALSE(m_window.IsCursorLocked());
    EXPECT_TRUE(m_window.KeepsCursorVisible());
    EXPECT_TRUE(IsCursorShown());
}

// Textures whose GPU texture is to be made again wait on the pending list: one is made on the
// first frame with a list, the next 30 frames later; those made already are dropped on the way.
TEST_F(GraphicsFrameTest, PendingTexturesAreMadeOneEveryThirtyFrames)
{
    std::vector<std::unique_ptr<Texture>> textures;
    StartGraphics([&] {
        for (const char* file : {"Red.png", "Green.png", "Red.png"}) {
            textures.push_back(std::make_unique<Texture>());
            textures.back()->Load(String::FromCString((m_dir / "Resources/Default/Test" / file).c_str()));
        }
    });
    for (const auto& texture : textures) {
        ASSERT_TRUE(texture->IsCreated());
        texture->Unload();
    }
    std::vector<int> madeAt;
    for (int frame = 1; frame <= 75; ++frame) {
        std::size_t before = std::count_if(textures.begin(), textures.end(), [](auto& t) { return t->IsCreated(); });
        RunFrame();
        std::size_t after = std::count_if(textures.begin(), textures.end(), [](auto& t) { return t->IsCreated(); });
        for (std::size_t i = before; i < after; ++i)
            madeAt.push_back(frame);
    }
    EXPECT_EQ(madeAt, (std::vector<int>{1, 31, 61}));
    EXPECT_EQ(m_errors.Count(), 0u) << Reports();
}
