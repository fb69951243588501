// A level played in the program's own window: the engine started as the program starts it, from a
// copy of the game's data tree with the fixture level "PlayedLevel" (the shipped wall, floor and a
// ledge, with the avatar on the wall above the ledge), begun by "StartLevel" behind the fade, and a
// left click through the window's event queue and the input system projecting the avatar into 2D
// and back. The picture is read from the back buffer, the 2D world from the physics image.
#include "../../Engine/GameDataTest.h"
#include "../../Graphics/BackBuffer.h"
#include "../../Platform/Window/WindowTestSupport.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/PhysicsID.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

// Enough frames for any wait below on a slow software renderer; the waits end on their event.
constexpr int FrameBound = 5000;

class PlayedLevelTest : public GameDataTest {
protected:
    // Sound and pages have their own tests.
    PlayedLevelTest() : GameDataTest("Gameplay, Graphics, Physics, Input")
    {
        namespace fs = std::filesystem;
        const fs::path into = m_dir / "Resources/Default/Test";
        fs::create_directories(into);
        for (const char* file : {"PlayedLevel.trr", "PlayedAvatar.trr", "GameViewport.trr"})
            if (!Shipped(file))
                fs::copy_file(TestSupport::DataPath(std::string("Flow/") + file), into / file);
    }

    // Whether the game's data tree has a file of that name already.
    bool Shipped(const char* file) const
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir / "Resources"))
            if (entry.path().filename() == file)
                return true;
        return false;
    }

    static GameObject* Find(const char* name) { return Name::FindObject(StringRange(name)); }
    static GameplaySpace& Flow() { return *Find("MainSpace")->Get<GameplaySpace>(); }
    static Graphics& GraphicsSystem() { return *Engine::Instance()->GetSystemManager()->GetSystem<Graphics>(); }

    // Frames until done holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < FrameBound; ++frame) {
            if (done())
                return true;
            m_loop->RunFrame();
        }
        return done();
    }

    // A left click at the device point, as the platform delivers it.
    void ClickAt(const Vector& point)
    {
        using namespace WindowTestSupport;
        const u32 window = m_loop->GetWindow()->NativeId();
        const IVector2 size = m_loop->GetWindow()->GetSize();
        const int x = static_cast<int>((point.x + 1.0f) / 2.0f * size.x);
        const int y = static_cast<int>((1.0f - point.y) / 2.0f * size.y);
        Push(ButtonEvent(window, SDL_BUTTON_LEFT, true, x, y));
        Push(ButtonEvent(window, SDL_BUTTON_LEFT, false, x, y));
        m_loop->RunFrame();
    }

    // The back buffer's colour at the device point (x, y from -1 to 1, y up).
    static std::vector<int> ColourAt(float x, float y) { return ReadBackBufferPicture().AtDevice(x, y); }
    // The physics image's bits at the device point.
    static int BitsAt(float x, float y)
    {
        Graphics& graphics = GraphicsSystem();
        const IVector2 size = graphics.GetPhysicsImageSize();
        const int column = static_cast<int>((x + 1.0f) / 2.0f * size.x);
        const int row = static_cast<int>((1.0f - y) / 2.0f * size.y);
        if (column < 0 || row < 0 || column >= size.x || row >= size.y)
            return -1;
        return graphics.GetPhysicsPixels()[static_cast<u32>(row * size.x + column)].m_bits;
    }

    // The recorded names of the messages sent to "MainSpace".
    std::vector<std::string> m_heard;
    void Record(const char* name)
    {
        GameObject* space = Find("MainSpace");
        space->Listen(space, String::FromCString(name),
            VariantFunction::BindLambda([this, name](Object*) { m_heard.push_back(name); }));
    }
    std::size_t Heard(const std::string& name) const { return std::count(m_heard.begin(), m_heard.end(), name); }
};

}

TEST_F(PlayedLevelTest, ALevelStartsBehindTheFadeAndAClickProjectsTheAvatarInto2DAndBack)
{
    m_loop->Start();
    Window* window = m_loop->GetWindow();
    if (!window->NativeHandle())
        GTEST_SKIP() << "no display to show the window on";
    bool windowed = false;
    GetMessager(m_loop->GetEngine())->Send(StringRange("SetFullscreen"), windowed);
    window->SetPosition(IVector2(0, 0));
    for (const char* name : {"LevelLoaded", "To2D", "To3D", "ProjectionFail"})
        Record(name);
    GraphicsSpace& ui = *Find("UISpace")->Get<GraphicsSpace>();
    // Without pages the menu's dark lifts at once; the watch that lifts it goes a frame later.
    ASSERT_TRUE(RunUntil([&] { return ui.m_dimLevel == 0.0f; }));
    m_loop->RunFrame();
    // The menu's own scene has begun by now; only the level started below counts.
    m_heard.clear();

    // Started from a running game's space, the level waits behind the fade: the screen goes
    // black, the level begins while it is, and the picture comes back with the brick wall.
    Find("MainSpace")->Get<TimeSpace>()->m_paused = false;
    String level = String::FromLiteral("PlayedLevel");
    bool rate = false;
    GetMessager(m_loop->GetEngine())->Send(StringRange("StartLevel"), level, rate);
    ASSERT_TRUE(RunUntil([&] { return !Flow().m_pendingLevel.Empty(); }));
    EXPECT_EQ(Heard("LevelLoaded"), 0u);
    EXPECT_EQ(ui.m_dimLevel, 1.0f);
    EXPECT_EQ(ColourAt(0.0f, 0.0f), (std::vector<int>{0, 0, 0})) << "the darkest step is drawn black";
    m_loop->RunFrame();
    EXPECT_EQ(Flow().m_currentLevel, StringRange("PlayedLevel"));
    EXPECT_EQ(Heard("LevelLoaded"), 1u);
    const std::vector<int> wallInTheDark = ColourAt(0.5f, 0.6f);
    ASSERT_TRUE(RunUntil([&] { return ui.m_dimLevel == 0.0f; }));
    m_loop->RunFrame();
    const std::vector<int> edge3D = ColourAt(0.0f, -0.98f);
    ASSERT_EQ(edge3D.size(), 3u);
    EXPECT_LT(edge3D[0], 30) << "the black floor at the bottom edge";
    const std::vector<int> wall = ColourAt(0.5f, 0.6f);
    ASSERT_EQ(wall.size(), 3u);
    EXPECT_GT(wall[0], wall[1] + 30) << "the brick wall is red";
    ASSERT_EQ(wallInTheDark.size(), 3u);
    EXPECT_LT(wallInTheDark[0] + 30, wall[0]) << "the wall came in dark";

    // The avatar stands on the wall in view.
    GameObject* avatar = Find("ProjectedPlayer");
    ASSERT_NE(avatar, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !avatar->Get<ProjectedPlayer>()->m_cannotProject; }));
    const Vector point = Find("Player")->Get<Camera>()->Project(avatar->Get<Transform>()->GetPosition());
    EXPECT_EQ(BitsAt(point.x, point.y), 0) << "the wall is backdrop in the physics image";

    // A click on it projects it: "Player2D" is made at the avatar's point.
    ClickAt(point);
    EXPECT_EQ(Heard("To2D"), 1u);
    EXPECT_EQ(Heard("ProjectionFail"), 0u);
    ASSERT_NE(Flow().m_space2D, nullptr);
    GameObject* avatar2D = Find("Player2D");
    ASSERT_NE(avatar2D, nullptr);
    EXPECT_NEAR(avatar2D->Get<Transform>()->GetPosition().x, point.x, 1e-4f);
    EXPECT_NEAR(avatar2D->Get<Transform>()->GetPosition().y, point.y, 1e-4f);

    // It falls onto the ledge below it and stands there, on solid pixels, alive.
    PixelController& pixels = *avatar2D->Get<PixelController>();
    float last = 2.0f;
    int still = 0;
    ASSERT_TRUE(RunUntil([&] {
        const float y = avatar2D->Get<Transform>()->GetPosition().y;
        still = y == last ? still + 1 : 0;
        last = y;
        return still >= 10;
    }));
    EXPECT_FALSE(pixels.m_dead);
    const Vector stood = avatar2D->Get<Transform>()->GetPosition();
    EXPECT_LT(stood.y, point.y) << "it fell";
    int below = 0;
    for (float down = 0.0f; down < 0.1f && below != 1; down += 0.002f)
        below = BitsAt(stood.x, stood.y - down) & 1;
    EXPECT_EQ(below, 1) << "solid ledge under its feet in the physics image";
    const std::vector<int> edge2D = ColourAt(0.0f, -0.98f);
    ASSERT_EQ(edge2D.size(), 3u);
    EXPECT_GT(edge2D[0], edge2D[1] + 30) << "the border is red at the bottom edge";
    EXPECT_NE(edge2D, edge3D);

    // A second click returns to 3D: the 2D world and the border go, the edge looks as before.
    ClickAt(stood);
    EXPECT_EQ(Heard("To3D"), 1u);
    EXPECT_EQ(Heard("To2D"), 1u);
    EXPECT_EQ(Flow().m_space2D, nullptr);
    m_loop->RunFrame();
    EXPECT_EQ(Find("Player2D"), nullptr);
    EXPECT_EQ(Find("DeathBorder"), nullptr);
    // Nothing went wrong on the way but the pages that cannot be made without a browser.
    EXPECT_EQ(m_errors.Count(), m_errors.Count("FAILED TO CREATE BROWSER")) << m_errors.Errors().back();
    const std::vector<int> edgeBack = ColourAt(0.0f, -0.98f);
    ASSERT_EQ(edgeBack.size(), 3u);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(edgeBack[channel], edge3D[channel], 3) << "the 3D view, give or take the player's settling";
}
