// The splash page over the drawn frame: the built program shows it within seconds, and the engine
// started as the program starts it (from a copy of the game's data tree, with the renderer and
// the pages) keeps the UI space dark until the page reports, keeps the page at the view's size
// when the window changes, and draws its frames without a browser.
#include "../Engine/ChildProgram.h"
#include "../FileIO/FileTestSupport.h"
#include "../Engine/GameDataTest.h"
#include "TestSupport.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Level.h"
#include "GameObject/Name.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsSpace.h"
#include "Meta/Messaging/Messager.h"
#include "Platform/Window/Window.h"
#include "Program/GameLoop.h"
#include "Resource/ResourceManager.h"
#include "UI/Browser.h"
#include "UI/UI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Last: Xlib's macros would rename words of the engine's headers.
#include "../Graphics/Screenshot.h"

using namespace Orlavane;
using FileTestSupport::ScopedEnvironment;

namespace {

using Clock = std::chrono::steady_clock;

// The lantern of "splash.htm": a 120-pixel square in the middle of the page, rgb(200, 120, 40),
// on the page's background, rgb(24, 18, 44).
const std::vector<int> Lantern{200, 120, 40};
const std::vector<int> PageBackground{24, 18, 44};
// What the main space draws where nothing stands in the demo scene: its scene pass's clear colour.
const std::vector<int> MainFrame{20, 23, 31};
// The back buffer's clear colour.
const std::vector<int> Black{0, 0, 0};

bool Near(const std::vector<int>& pixel, const std::vector<int>& colour)
{
    for (std::size_t i = 0; i < 3; ++i)
        if (pixel.size() < 3 || std::abs(pixel[i] - colour[i]) > 2)
            return false;
    return true;
}

class FirstLightTest : public GameDataTest {
protected:
    // Sound has its own tests.
    FirstLightTest() : GameDataTest("Gameplay, Graphics, Input, UI") {}

    // The program's start, kept windowed at 1280 × 720, with the demo scene in "MainSpace" so
    // that the main space draws a frame; false without a window to draw in.
    bool Start()
    {
        m_loop->Start();
        if (!m_loop->GetWindow()->NativeHandle())
            return false;
        Resize(1280, 720);
        Level* level = GetLevel(StringRange("DemoScene"));
        EXPECT_TRUE(level && !level->Instantiate(Name::FindObject(StringRange("MainSpace"))).Empty());
        return true;
    }
    void Resize(int width, int height)
    {
        bool fullscreen = false;
        IVector2 resolution(width, height);
        Messager* engine = GetMessager(m_loop->GetEngine());
        engine->Send(StringRange("SetFullscreen"), fullscreen);
        engine->Send(StringRange("ResolutionChange"), resolution);
    }
    // Frames until done holds (true) or timeoutMs passes (false). The page's first picture takes
    // about a second on a free machine and many times that on a loaded one or under the
    // sanitizers: the bound only ends a wait that would never end.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = 60000)
    {
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            m_loop->RunFrame();
            if (done())
                return true;
            if (Clock::now() > deadline)
                return false;
        }
    }
    // Frames until done holds (true) or maxFrames have run (false): for what must follow within a
    // few frames however long each frame takes.
    bool RunFramesUntil(const std::function<bool()>& done, int maxFrames)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            m_loop->RunFrame();
            if (done())
                return true;
        }
        return false;
    }
    // The back buffer's pixel at (x, y) from the top left, as R, G, B.
    static std::vector<int> Pixel(int x, int y)
    {
        const IVector2 size = GraphicsContext::GetSwapChainSize();
        Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(size.x, size.y, DxgiFormat::R8G8B8A8Unorm);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size.x) * size.y * 4);
        int width = 0;
        int height = 0;
        if (!GraphicsContext::CopyBackBuffer(staging->texture)
            || !GraphicsContext::MapForRead(staging, bytes.data(), bytes.size(), width, height) || x >= width
            || y >= height)
            return {};
        const unsigned char* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // What a wait for the page that ran out saw: the middle pixel, the dim level, the page's last
    // picture and every line the engine reported.
    std::string Waited() const
    {
        const BgraImage& frame = Name::FindObject(StringRange("MainMenu"))->Get<Browser>()->GetLastFrame();
        const std::vector<int> middle = Pixel(640, 360);
        std::string text = "middle red " + std::to_string(middle.empty() ? -1 : middle[0]) + ", dim level "
            + std::to_string(DimLevel()) + ", page picture " + std::to_string(frame.width) + " x "
            + std::to_string(frame.height);
        for (const std::string& line : m_errors.Lines())
            text += "\n" + line;
        return text;
    }
    static float DimLevel()
    {
        GameObject* space = Name::FindObject(StringRange("UISpace"));
        return space ? space->Get<GraphicsSpace>()->m_dimLevel : -1.0f;
    }
};

}

TEST(FirstLight, TheProgramShowsTheSplashPageOverItsFrame)
{
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName || !*displayName)
        GTEST_SKIP() << "no display";
    TestSupport::TempDir data;
    const auto started = Clock::now();
    ChildProgram game(LF_GAME_PROGRAM, LF_SOURCE_DIR, {"XDG_DATA_HOME=" + data.Path().string()});
    ASSERT_GT(game.Pid(), 0);
    // Kept in the build folder for a look.
    const std::filesystem::path png = std::filesystem::path(LF_BINARY_DIR) / "FirstLight.png";
    auto shown = [](const Picture& picture) {
        // The window fills the screen: the page is the 16:9 view in its middle, the lantern in the
        // page's middle, the page's background around it.
        const int viewWidth = std::min(picture.width, picture.height * 16 / 9);
        const int left = (picture.width - viewWidth) / 2;
        const int top = (picture.height - viewWidth * 9 / 16) / 2;
        const int x = picture.width / 2;
        const int y = picture.height / 2;
        return picture.width > 0 && Near(picture.At(x, y), Lantern) && Near(picture.At(x - 50, y + 40), Lantern)
            && Near(picture.At(x - 70, y), PageBackground) && Near(picture.At(left + 5, top + 5), PageBackground)
            && Near(picture.At(picture.width - left - 5, picture.height - top - 5), PageBackground);
    };
    auto said = [&] {
        std::string text;
        for (const std::string& line : game.Lines())
            if (line.rfind("SystemTimes", 0) != 0)
                text += "\n" + line;
        return text;
    };
    // Seconds on a free machine, many times that on a loaded one or under a sanitizer: the program's
    // start is waited for while it works, up to the report of its first ten frames.
    ASSERT_TRUE(game.ReadWhileWorking([&] { return game.Count("SystemTimes:") > 0; }, std::chrono::seconds(30)))
        << "running " << game.Running() << "; no frames reported; the game said:" << said();
    // From then on the page has what the program gives a page on a loaded machine, and a frame's
    // wait besides.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(UI::LoadedMachinePageWaitMs + UI::LoadedMachineFrameWaitMs);
    Picture picture;
    while (!shown(picture) && game.Running() && Clock::now() < deadline) {
        game.ReadUntil([] { return false; }, std::chrono::milliseconds(250));
        picture = Screenshot(png, game.Pid());
    }
    ASSERT_TRUE(shown(picture)) << picture.width << " x " << picture.height << "; running " << game.Running()
                                << "; the game said:" << said();
    RecordProperty("SecondsToSplash", std::to_string(std::chrono::duration<double>(Clock::now() - started).count()));
}

TEST_F(FirstLightTest, TheUISpaceIsDarkUntilTheSplashPageReportsThenThePageShowsOverTheFrame)
{
    if (!Start())
        GTEST_SKIP() << "no display to show the window on";
    EXPECT_EQ(DimLevel(), 1.0f);
    // The page cannot have loaded before the first frame serves its parts: the main space's frame
    // is drawn, and darkened whole.
    m_loop->RunFrame();
    EXPECT_EQ(DimLevel(), 1.0f);
    EXPECT_TRUE(Near(Pixel(640, 360), Black)) << Pixel(640, 360)[0];
    EXPECT_TRUE(Near(Pixel(5, 5), Black)) << Pixel(5, 5)[0];
    ASSERT_TRUE(RunUntil([] { return Near(Pixel(640, 360), Lantern); })) << Waited();
    EXPECT_EQ(DimLevel(), 0.0f);
    EXPECT_TRUE(Near(Pixel(5, 5), PageBackground)) << Pixel(5, 5)[0];
}

TEST_F(FirstLightTest, AResizedWindowKeepsThePageAtTheViewsSizeAndPlace)
{
    if (!Start())
        GTEST_SKIP() << "no display to show the window on";
    ASSERT_TRUE(RunUntil([] { return Near(Pixel(640, 360), Lantern); })) << "dim level " << DimLevel();
    Resize(1024, 768);
    // 16:9 inside 1024 × 768: a view of 1024 × 576, 96 rows down; the page laid out again at that
    // size keeps its 120-pixel lantern in the view's middle and nothing above the view.
    Browser* menu = Name::FindObject(StringRange("MainMenu"))->Get<Browser>();
    auto placed = [&] {
        const BgraImage& frame = menu->GetLastFrame();
        return frame.width == 1024 && frame.height == 576 && Near(Pixel(512, 384), Lantern)
            && Near(Pixel(512 - 50, 384 + 40), Lantern) && Near(Pixel(512 - 70, 384), PageBackground)
            && Near(Pixel(5, 100), PageBackground) && Near(Pixel(512, 50), Black);
    };
    ASSERT_TRUE(RunUntil(placed)) << menu->GetLastFrame().width << " x " << menu->GetLastFrame().height;
}

TEST_F(FirstLightTest, WithoutABrowserTheWindowDrawsTheMainFrameAndReportsOnce)
{
    ScopedEnvironment missing("LF_CHROMIUM", "/nonexistent/chromium-headless-shell");
    if (!Start())
        GTEST_SKIP() << "no display to show the window on";
    // Neither kept dark for a page that cannot come nor covered by a page never painted.
    ASSERT_TRUE(RunFramesUntil([] { return Near(Pixel(5, 5), MainFrame); }, 10)) << Pixel(5, 5)[0];
    for (int frame = 0; frame < 10; ++frame)
        m_loop->RunFrame();
    EXPECT_TRUE(Near(Pixel(5, 5), MainFrame));
    EXPECT_EQ(m_errors.Count("CEF initialization failed."), 1u);
}
