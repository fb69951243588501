#pragma once
// The shipped levels in the engine started as the program starts it (from a copy of the game's
// data tree), instantiated in "MainSpace", stepped by sixtieths of a second and drawn from their
// "Player" camera.
#include "../engine/Engine/GameDataTest.h"
#include "../engine/FileIO/FileTestSupport.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/Level.h"
#include "GameObject/Name.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/PhysicsID.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/Rail.h"
#include "Gameplay/Level/RailPlayer.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/ProjectedPlayer.h"
#include "Graphics/RenderComponent.h"
#include "Input/Input.h"
#include "UI/Browser.h"
#include "Input/KeyNames.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Variants/VariantFunction.h"
#include "Platform/Clock.h"
#include "Platform/Input/InputKey.h"
#include "Platform/Window/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Orlavane {

class ShippedLevels : public GameDataTest {
protected:
    // Sound and pages have their own tests.
    explicit ShippedLevels(const std::string& systems = "Gameplay, Graphics, Physics, Input") : GameDataTest(systems) {}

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
    static GameplaySpace* Flow() { return GetMainGameplaySpace(); }
    // One frame of a 60th of a second: the runs below land their jumps however loaded the machine
    // is, which frames timed by the clock did not.
    void Frame() { FrameOf(60); }
    // One frame of 1 / rate of a second.
    void FrameOf(int rate)
    {
        if (m_counter == 0)
            m_counter = Clock::Counter();
        m_counter += Clock::Frequency() / static_cast<u64>(rate);
        m_loop->RunFrameAt(m_counter);
    }
    // Begins level as the game flow does, and runs frames until its physics image is read back.
    void Begin(const char* level)
    {
        Flow()->StartLevel(String::FromCString(level), false);
        for (int i = 0; i < 12; ++i)
            Frame();
    }
    // Records the sound events posted from now on.
    void HearSounds()
    {
        m_sounds.clear();
        if (!m_hearing)
            Name::FindObject(StringRange("MainSpace"))
                ->Listen(m_loop->GetEngine(), String::FromLiteral("AudioEvent"),
                    VariantFunction::BindLambda(
                        [this](Object*, StringRange name) { m_sounds.emplace_back(name.View()); }));
        m_hearing = true;
    }
    bool Heard(const char* sound) const { return std::find(m_sounds.begin(), m_sounds.end(), sound) != m_sounds.end(); }
    // Places the avatar where point of the wall lies in the "Player" camera's view and projects it.
    bool ProjectAt(const Vector& point)
    {
        const Camera* camera = Name::FindObject(StringRange("Player"))->Get<Camera>();
        PlaceProjectedPlayerAtScreenPoint(camera->Project(point));
        return Flow()->SwitchTo2D();
    }
    // Plays as a player runs a level: right held, a jump whenever the avatar stands, short unless
    // the last one left it where it was (a wall too high for it), then as high as it goes; falling
    // over ground it lets go of right to land there. A death puts the game back in 3D with the
    // avatar at its checkpoint, from where it is projected again.
    bool RunRight(const std::function<bool()>& done, int frames)
    {
        const u32 right = static_cast<u32>(KeyNameToCode(StringRange("D")));
        const u32 jump = static_cast<u32>(KeyNameToCode(StringRange(" ")));
        float lastJumpX = -2.0f;
        float lastY = 0.0f;
        bool highJump = false;
        bool reached = false;
        for (int frame = 0; frame < frames && !reached; ++frame) {
            if (!Flow()->m_space2D)
                Flow()->SwitchTo2D();
            GameObject* avatar = Name::FindObject(StringRange("Player2D"));
            if (avatar && Flow()->m_space2D) {
                const Vector at = avatar->Get<Transform>()->GetPosition();
                if (avatar->Get<PixelController>()->IsGrounded()) {
                    highJump = at.x - lastJumpX < 0.02f;
                    lastJumpX = at.x;
                    GetMessager(Flow()->m_space2D)->Send(StringRange("Jump"));
                }
                const bool landing = !avatar->Get<PixelController>()->IsGrounded() && at.y < lastY && GroundBelow(at);
                Hold(right, !landing);
                Hold(jump, highJump);
                lastY = at.y;
            }
            Frame();
            reached = done();
        }
        GetInput()->ClearKeys();
        return reached;
    }
    // Presses or lets go of key when it is not so already: a press is an event of its own.
    static void Hold(u32 key, bool down)
    {
        if (down && !GetInput()->IsKeyDown(key))
            GetInput()->SetKeyDown(key);
        else if (!down && GetInput()->IsKeyDown(key))
            GetInput()->SetKeyUp(key);
    }
    // Whether solid ground lies under an on-screen point before anything deadly or the view's
    // bottom.
    static bool GroundBelow(const Vector& at)
    {
        Graphics* graphics = GraphicsSystem();
        const IVector2 size = graphics->GetPhysicsImageSize();
        const int column = static_cast<int>((at.x + 1.0f) / 2.0f * static_cast<float>(size.x));
        if (column < 0 || column >= size.x)
            return false;
        for (int row = std::max(0, static_cast<int>((1.0f - at.y) / 2.0f * static_cast<float>(size.y))); row < size.y;
             ++row) {
            const PhysicsID bits = graphics->GetPhysicsPixels()[static_cast<u32>(row * size.x + column)];
            if (bits.Shares(PhysicsID::Deadly))
                return false;
            if (bits.Shares(PhysicsID::Solid))
                return true;
        }
        return false;
    }
    bool RunUntil(const std::function<bool()>& done, int frames)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    std::string AvatarPlace() const
    {
        GameObject* avatar = Name::FindObject(StringRange("Player2D"));
        if (!avatar)
            return "no avatar";
        const Vector at = avatar->Get<Transform>()->GetPosition();
        return "the avatar stopped at " + std::to_string(at.x) + ", " + std::to_string(at.y);
    }
    std::string Report() const
    {
        std::string text;
        for (const std::string& error : m_errors.Errors())
            text += error + "\n";
        return text;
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
        const Picture picture = BackBuffer();
        const auto [x, y] = PixelOf(point, picture.width, picture.height);
        if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
            return {};
        const unsigned char* p = &picture.bytes[(static_cast<std::size_t>(y) * picture.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<unsigned char> bytes;
    };
    // The back buffer as RGBA rows from the top; empty when it cannot be read.
    static Picture BackBuffer()
    {
        const IVector2 size = GraphicsContext::GetSwapChainSize();
        Handle<SurfaceData> staging = GraphicsContext::CreateStagingSurface(size.x, size.y, DxgiFormat::R8G8B8A8Unorm);
        Picture picture;
        picture.bytes.resize(static_cast<std::size_t>(size.x) * size.y * 4);
        if (!GraphicsContext::CopyBackBuffer(staging->texture)
            || !GraphicsContext::MapForRead(
                staging, picture.bytes.data(), picture.bytes.size(), picture.width, picture.height))
            return {};
        return picture;
    }
    // A colour as its channels' numbers, for failure messages.
    static std::string Text(const std::vector<int>& pixel)
    {
        std::string text;
        for (int value : pixel)
            text += std::to_string(value) + " ";
        return text;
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

    // Level1 instantiated and drawn a few frames, with its avatar on the wall; null when it cannot
    // be had.
    GameObject* AvatarOnLevelOne()
    {
        if (!Instantiate("Level1"))
            return nullptr;
        for (int i = 0; i < 3; ++i)
            Frame();
        return Name::FindObject(StringRange("ProjectedPlayer"));
    }
    // Where the avatar's sprite is drawn, in device units: its centre (the projected position
    // raised by the sprite offset) and half its width and height. The scale is the sprite's full
    // size, its width shrunk by the view's aspect so that the figure keeps its shape.
    struct SpriteBox {
        Vector centre;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
    };
    static SpriteBox SpriteOf(const GameObject* avatar)
    {
        const Camera* camera = Name::FindObject(StringRange("Player"))->Get<Camera>();
        const Vector scale = avatar->Get<Transform>()->GetScale();
        const float ratio =
            static_cast<float>(camera->GetViewportHeight()) / static_cast<float>(camera->GetViewportWidth());
        return {camera->Project(avatar->Get<Transform>()->GetPosition())
                + Vector(0.0f, avatar->Get<ProjectedPlayer>()->m_spriteOffset, 0.0f, 0.0f),
            scale.x * ratio / 2.0f, scale.y / 2.0f};
    }

    std::vector<std::string> m_sounds;
    u64 m_counter = 0;
    bool m_hearing = false;
};

// With the pages, as the program runs: a level's page objects open their pages.
class ShippedLevelsWithPages : public ShippedLevels {
protected:
    ShippedLevelsWithPages() : ShippedLevels("Gameplay, Graphics, Physics, Input, UI") {}
};

}
