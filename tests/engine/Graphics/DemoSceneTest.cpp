// The first drawn frame: the engine started as the program starts it, from a copy of the game's
// data tree, with the level "DemoScene" in "MainSpace"; after 60 frames a screenshot of the window
// (xwd, converted to PNG) shows the lit cubes.
#include "../Engine/GameDataTest.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Level.h"
#include "GameObject/Name.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Platform/Window/Window.h"
#include "Program/GameLoop.h"
#include "Resource/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would rename words of the engine's headers.
#include "Screenshot.h"

using namespace Orlavane;

namespace {

class DemoSceneTest : public GameDataTest {
protected:
    // The renderer and what the program needs around it; pages and sound have their own tests.
    DemoSceneTest() : GameDataTest("Gameplay, Graphics, Input") {}
};

}

TEST_F(DemoSceneTest, AfterSixtyFramesTheWindowShowsTheLitCubes)
{
    StartForOwnScene();
    Orlavane::Window* window = m_loop->GetWindow();
    if (!window->NativeHandle())
        GTEST_SKIP() << "no display to show the window on";
    // Stays windowed, wholly on the screen (the program opens it at (-1, -1)).
    bool windowed = false;
    GetMessager(m_loop->GetEngine())->Send(StringRange("SetFullscreen"), windowed);
    window->SetPosition(IVector2(0, 0));
    GameObject* mainSpace = Name::FindObject(StringRange("MainSpace"));
    ASSERT_NE(mainSpace, nullptr);
    Level* level = GetLevel(StringRange("DemoScene"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Instantiate(mainSpace).Size(), 5u);
    for (int frame = 0; frame < 60; ++frame)
        m_loop->RunFrame();

    // Where the cubes' middles and the two front faces of the turned middle cube are on screen.
    Camera* camera = Name::FindObject(StringRange("DemoCamera"))->Get<Camera>();
    auto pixelOf = [&](const Vector& world) {
        Vector device = camera->Project(world);
        return IVector2(
            static_cast<int>((device.x + 1.0f) * 0.5f * 1280.0f), static_cast<int>((1.0f - device.y) * 0.5f * 720.0f));
    };
    const IVector2 centres[] = {
        pixelOf(Vector(-2, 0, 0.5f, 1)), pixelOf(Vector(0, 0, 0.5f, 1)), pixelOf(Vector(2, 0, 0.5f, 1))};
    const IVector2 leftFace = pixelOf(Vector(-0.25f, -0.46f, 0.5f, 1));
    const IVector2 rightFace = pixelOf(Vector(0.25f, -0.46f, 0.5f, 1));
    const std::vector<int> clear{20, 23, 31};
    auto shown = [&](const Picture& picture) {
        if (picture.width != 1280 || picture.height != 720)
            return false;
        for (IVector2 centre : centres)
            if (picture.At(centre.x, centre.y) == clear)
                return false;
        return picture.At(leftFace.x, leftFace.y) != picture.At(rightFace.x, rightFace.y);
    };
    // Other tests' windows may cover this one for a moment on the shared screen: a few more
    // frames and another look.
    // Kept in the build folder for a look.
    const std::filesystem::path png = std::filesystem::path(LF_BINARY_DIR) / "DemoScene.png";
    Picture picture;
    for (int attempt = 0; attempt < 50 && !shown(picture); ++attempt) {
        m_loop->RunFrame();
        picture = Screenshot(png, getpid());
    }
    ASSERT_TRUE(shown(picture)) << picture.width << " x " << picture.height;
    EXPECT_EQ(picture.At(5, 5), clear);
}
