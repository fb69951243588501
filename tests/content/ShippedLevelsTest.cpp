// The shipped levels in the engine started as the program starts it (from a copy of the game's
// data tree), instantiated in "MainSpace" and drawn from their "Player" camera.
#include "../engine/Engine/GameDataTest.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Level.h"
#include "GameObject/Name.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/PhysicsID.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Input/Input.h"
#include "Input/KeyNames.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/InputKey.h"
#include "Platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Orlavane;

namespace {

class ShippedLevels : public GameDataTest {
protected:
    // Sound and pages have their own tests.
    ShippedLevels() : GameDataTest("Gameplay, Graphics, Physics, Input") {}

    bool Start()
    {
        StartForOwnScene();
        return m_loop->GetWindow()->NativeHandle() != nullptr;
    }
    bool Instantiate(const char* name)
    {
        Level* level = GetLevel(StringRange(name));
        return level && !level->Instantiate(Name::FindObject(StringRange("MainSpace"))).Empty();
    }
    static Graphics* GraphicsSystem() { return Engine::Instance()->GetSystemManager()->GetSystem<Graphics>(); }

    // Where a world point lands in the picture, from the "Player" camera: (x, y) from the top left
    // of an image of that size.
    static std::pair<int, int> PixelOf(const Vector& point, int width, int height)
    {
        const Camera* camera = Name::FindObject(StringRange("Player"))->Get<Camera>();
        const Vector ndc = camera->Project(point);
        return {static_cast<int>((ndc.x + 1.0f) / 2.0f * width), static_cast<int>((1.0f - ndc.y) / 2.0f * height)};
    }
    // The back buffer's colour where the point lands.
    static std::vector<int> ColourAt(const Vector& point)
    {
        const IVector2 size = GraphicsContext::GetSwapChainSize();
        Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(size.x, size.y, DxgiFormat::R8G8B8A8Unorm);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size.x) * size.y * 4);
        int width = 0;
        int height = 0;
        if (!GraphicsContext::CopyBackBuffer(staging->texture)
            || !GraphicsContext::MapForRead(staging, bytes.data(), bytes.size(), width, height))
            return {};
        const auto [x, y] = PixelOf(point, width, height);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {};
        const unsigned char* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // The physics image's bits where the point lands.
    static int BitsAt(const Vector& point)
    {
        Graphics* graphics = GraphicsSystem();
        const IVector2 size = graphics->GetPhysicsImageSize();
        const auto [x, y] = PixelOf(point, size.x, size.y);
        if (x < 0 || y < 0 || x >= size.x || y >= size.y)
            return -1;
        return graphics->GetPhysicsPixels()[static_cast<u32>(y * size.x + x)].m_bits;
    }
};

bool Near(const std::vector<int>& pixel, const std::vector<int>& colour, int tolerance)
{
    if (pixel.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - colour[i]) > tolerance)
            return false;
    return true;
}

std::string Text(const std::vector<int>& pixel)
{
    std::string text;
    for (int value : pixel)
        text += std::to_string(value) + " ";
    return text;
}

}

TEST_F(ShippedLevels, EachLevelInstantiatesWithoutAReport)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    // The start reads every prototype the levels are made of: a fault in one is reported there,
    // with its place in the file (this test runs without pages, whose absence is reported too).
    EXPECT_FALSE(m_errors.Contains(", line ")) << m_errors.Errors().front();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "Resources/Default/Levels"))
        names.push_back(entry.path().stem().string());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        m_errors.Clear();
        ASSERT_TRUE(Instantiate(name.c_str()));
        for (int i = 0; i < 3; ++i)
            m_loop->RunFrame();
        EXPECT_TRUE(m_errors.Errors().empty()) << m_errors.Errors().front();
        // The next level replaces this one.
        GameObject* space = Name::FindObject(StringRange("MainSpace"));
        std::vector<GameObject*> objects;
        for (GameObject* object : space->Get<ObjectSpace>()->GetObjects())
            objects.push_back(object);
        for (GameObject* object : objects)
            m_loop->GetEngine()->GetObjectManager()->Destroy(object->GetHandle());
        m_loop->RunFrame();
    }
}

TEST_F(ShippedLevels, TheirPhysicsImagesMarkSpikesAndTurningPlatforms)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level3"));
    for (int i = 0; i < 3; ++i)
        m_loop->RunFrame();
    // A spike (the middle of the third tooth) is deadly (2); the fan's hub is a platform (1) that turns (4); between them, wall.
    EXPECT_EQ(BitsAt(Vector(-6.5f, 11.4f, 0.2f, 1.0f)), 2);
    EXPECT_EQ(BitsAt(Vector(1.5f, 11.3f, 5.0f, 1.0f)), 5);
    EXPECT_EQ(BitsAt(Vector(-3.0f, 12.0f, 6.0f, 1.0f)), 0);
}

TEST_F(ShippedLevels, LevelOneShowsItsWallLedgesAndFloorAndTheirPhysicsBits)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level1"));
    // A few frames: the camera takes the view's size, the physics image is read back.
    for (int i = 0; i < 3; ++i)
        m_loop->RunFrame();
    // On the wall's face between the ledges, on a ledge's front, and on the floor before the wall.
    const Vector wall(-4.0f, 12.0f, 6.0f, 1.0f);
    const Vector ledge(-9.0f, 11.5f, 1.5f, 1.0f);
    const Vector exit(13.5f, 11.8f, 5.5f, 1.0f);
    const Vector floor(0.0f, 4.0f, 0.0f, 1.0f);
    // The brick and mortar of the wall are reds; the ledges white, the exit green, the floor black.
    const std::vector<int> onWall = ColourAt(wall);
    ASSERT_EQ(onWall.size(), 3u);
    EXPECT_GT(onWall[0], 60) << Text(onWall);
    EXPECT_GT(onWall[0], onWall[1] * 2) << Text(onWall);
    // The meshes' shading leaves a lit face somewhat under its texture's colour.
    EXPECT_TRUE(Near(ColourAt(ledge), {210, 210, 210}, 45)) << Text(ColourAt(ledge));
    EXPECT_TRUE(Near(ColourAt(exit), {48, 192, 64}, 40)) << Text(ColourAt(exit));
    EXPECT_TRUE(Near(ColourAt(floor), {0, 0, 0}, 20)) << Text(ColourAt(floor));
    // The physics image: 1 on a ledge, 0 on the wall.
    EXPECT_EQ(BitsAt(ledge), 1);
    EXPECT_EQ(BitsAt(wall), 0);
}

TEST_F(ShippedLevels, TheHubShowsItsScreensOverTheWalkwayLitByItsLamps)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Hub0"));
    for (int i = 0; i < 3; ++i)
        m_loop->RunFrame();
    // The wall under a lamp, and the wall between two lamps' reach: the lamp adds its warm light.
    const Vector lit(1.5f, 12.0f, 8.0f, 1.0f);
    const Vector unlit(-12.0f, 12.0f, 10.5f, 1.0f);
    const Vector screen(-8.0f, 11.8f, 3.6f, 1.0f);
    const Vector walkway(-4.0f, 11.5f, 1.0f, 1.0f);
    const std::vector<int> near = ColourAt(lit);
    const std::vector<int> far = ColourAt(unlit);
    ASSERT_EQ(near.size(), 3u);
    ASSERT_EQ(far.size(), 3u);
    EXPECT_GT(near[0] + near[1] + near[2], far[0] + far[1] + far[2] + 60) << Text(near) << "/ " << Text(far);
    // The walkway carries the avatar; the screens are backdrop it stands before, as the wall is.
    EXPECT_TRUE(Near(ColourAt(walkway), {210, 210, 210}, 45)) << Text(ColourAt(walkway));
    EXPECT_EQ(BitsAt(walkway), 1);
    EXPECT_EQ(BitsAt(screen), 0);
    EXPECT_EQ(BitsAt(unlit), 0);
}

// The avatar on Level1's own physics image, with the shipped tuning: projected onto the wall above
// the low ledge, it runs right and jumps whenever it lands until it touches the exit, which
// plays the goal.
TEST_F(ShippedLevels, OnLevelOneTheAvatarRunsAndJumpsToTheExit)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level1"));
    for (int i = 0; i < 3; ++i)
        m_loop->RunFrame();
    GameObject* mainSpace = Name::FindObject(StringRange("MainSpace"));
    std::vector<std::string> sounds;
    mainSpace->Listen(m_loop->GetEngine(), String::FromLiteral("AudioEvent"),
        VariantFunction::BindLambda([&sounds](Object*, StringRange name) { sounds.emplace_back(name.View()); }));
    const Camera* camera = Name::FindObject(StringRange("Player"))->Get<Camera>();
    PlaceProjectedPlayerAtScreenPoint(camera->Project(Vector(-12.0f, 12.0f, 2.6f, 1.0f)));
    ASSERT_TRUE(mainSpace->Get<GameplaySpace>()->SwitchTo2D())
        << (m_errors.Errors().empty() ? "" : m_errors.Errors().front());
    GameObject* avatar = Name::FindObject(StringRange("Player2D"));
    ASSERT_NE(avatar, nullptr);
    GetInput()->SetKeyDown(static_cast<u32>(KeyNameToCode(StringRange("D"))));
    GetInput()->SetKeyDown(static_cast<u32>(KeyNameToCode(StringRange(" "))));
    GameObject* space2D = mainSpace->Get<GameplaySpace>()->m_space2D;
    ASSERT_NE(GetMessager(space2D), nullptr);
    bool reached = false;
    for (int frame = 0; frame < 600 && !reached; ++frame) {
        if (avatar->Get<PixelController>()->IsGrounded())
            GetMessager(space2D)->Send(StringRange("Jump"));
        m_loop->RunFrame();
        reached = std::find(sounds.begin(), sounds.end(), "Play_goal") != sounds.end();
    }
    GetInput()->ClearKeys();
    EXPECT_TRUE(reached) << "the avatar stopped at " << avatar->Get<Transform>()->GetPosition().x << ", "
                         << avatar->Get<Transform>()->GetPosition().y;
}

// The avatar's sprite over Level1's wall: the transparent margin of its frame leaves the wall
// showing through, as it shows just beside the sprite, while its body covers the wall.
TEST_F(ShippedLevels, TheAvatarsSpriteLetsTheWallShowAroundItsFigure)
{
    if (!Start())
        GTEST_SKIP() << "no window";
    ASSERT_TRUE(Instantiate("Level1"));
    for (int i = 0; i < 3; ++i)
        m_loop->RunFrame();
    GameObject* avatar = Name::FindObject(StringRange("ProjectedPlayer"));
    ASSERT_NE(avatar, nullptr);
    const Camera* camera = Name::FindObject(StringRange("Player"))->Get<Camera>();
    const Vector centre = camera->Project(avatar->Get<Transform>()->GetPosition())
        + Vector(0.0f, avatar->Get<ProjectedPlayer>()->m_spriteOffset, 0.0f, 0.0f);
    const Vector size = avatar->Get<Transform>()->GetScale();
    const float ratio =
        static_cast<float>(camera->GetViewportHeight()) / static_cast<float>(camera->GetViewportWidth());
    // Device points: inside the sprite's top left corner (transparent in every frame), just left of
    // the sprite, and the middle of its body. The drawn square spans its scale either side.
    const float halfWidth = size.x * ratio;
    const float halfHeight = size.y;
    auto colourAtDevice = [&](float x, float y) {
        const Matrix inverse = Matrix::Inverse(camera->GetViewMatrix() * camera->GetProjection());
        Vector far = Vector(x, y, 0.5f, 1.0f) * inverse;
        return ColourAt(far / far.w);
    };
    const std::vector<int> margin = colourAtDevice(centre.x - 0.8f * halfWidth, centre.y + 0.85f * halfHeight);
    const std::vector<int> beside = colourAtDevice(centre.x - 1.6f * halfWidth, centre.y + 0.85f * halfHeight);
    const std::vector<int> body = colourAtDevice(centre.x, centre.y);
    ASSERT_EQ(margin.size(), 3u);
    ASSERT_EQ(beside.size(), 3u);
    EXPECT_TRUE(Near(margin, beside, 24)) << Text(margin) << "/ " << Text(beside);
    EXPECT_FALSE(Near(body, beside, 24)) << Text(body) << "/ " << Text(beside);
}
