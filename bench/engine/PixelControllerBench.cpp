// One fixed step of the 2D controller on a 1280 x 720 physics image, the avatar jumping again as
// soon as it has landed, against a plain loop that reads and masks the pixels of the same circle
// samples a step without collision makes (body, head and feet, the move across, the crush and the
// death checks) by scanning each circle's bounding square.
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Actions/ActionList.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Projected/PixelController.h"
#include "Gameplay/Projected/PixelGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Orlavane;

namespace {

constexpr u32 Width = 1280;
constexpr u32 Height = 720;
constexpr float Step = 1.0f / 120.0f;

// Floor under the bottom eighth, a few ledges and a deadly strip.
Array<PhysicsID> MakeImage()
{
    Array<PhysicsID> pixels;
    pixels.Resize(Width * Height);
    for (u32 row = 0; row < Height; ++row) {
        for (u32 column = 0; column < Width; ++column) {
            u16 mask = 0;
            if (row >= Height * 7 / 8)
                mask = PhysicsID::Solid;
            else if (row >= 500 && row < 520 && column >= 200 && column < 400)
                mask = PhysicsID::Solid;
            else if (row >= 600 && column >= 1100 && column < 1120)
                mask = PhysicsID::Deadly;
            pixels[row * Width + column] = PhysicsID(mask);
        }
    }
    return pixels;
}

struct World {
    World() : pixels(MakeImage())
    {
        engine = StartBenchEngine();
        Array<String> systems;
        systems.PushBack(String::FromLiteral("Gameplay"));
        engine->GetSystemManager()->CreateSystems(systems);
        engine->GetSystemManager()->InitializeAll();
        GameObjectManager& objects = *engine->GetObjectManager();
        GameObjectPrototype spacePrototype;
        for (MetaData* type : {GetMetaData<ObjectSpace>(), GetMetaData<TimeSpace>(), GetMetaData<GameplaySpace>()})
            spacePrototype.SetComponent(type, nullptr);
        GameObject* main = objects.CreateFromPrototype(spacePrototype, nullptr, String::FromLiteral("MainSpace"));
        GameObject* space2D = objects.CreateFromPrototype(spacePrototype, main, String());
        main->Get<GameplaySpace>()->m_space2D = space2D;
        GameObjectPrototype playerPrototype;
        for (MetaData* type : {GetMetaData<Transform>(), GetMetaData<PixelController>(), GetMetaData<ActionList>()})
            playerPrototype.SetComponent(type, nullptr);
        GameObject* player = objects.CreateFromPrototype(playerPrototype, space2D, String::FromLiteral("Player2D"));
        controller = player->Get<PixelController>();
        transform = player->Get<Transform>();
        PixelController& c = *controller;
        c.m_gravity = Vector(0, -4, 0, 0);
        c.m_jumpVel = 1.6f;
        c.m_feetOffset = 0.015f;
        c.m_feetHeight = -0.03f;
        c.m_headRadius = 0.02f;
        c.m_headHeight = 0.04f;
        c.m_deathRadius = 0.01f;
        c.m_maxStep = 0.06f;
        c.OnPhysicsData(&pixels, Width, Height);
        transform->SetPosition(Vector(-0.5f, -0.7f, 0.0f, 1.0f));
    }

    Array<PhysicsID> pixels;
    Engine* engine;
    PixelController* controller;
    Transform* transform;
};

World& TheWorld()
{
    static World world;
    return world;
}

// Reads every pixel of the square around the circle that lies inside it, as the queries of one
// step do, and counts those sharing a bit with mask.
u32 MaskCircle(const Array<PhysicsID>& pixels, Vector centre, float radius, u16 mask)
{
    int cx = static_cast<int>((centre.x + 1.0f) * 0.5f * Width);
    int cy = static_cast<int>((1.0f - (centre.y + 1.0f) * 0.5f) * Height);
    int r = static_cast<int>(std::ceil(Width * radius * 0.5f));
    u32 touching = 0;
    for (int y = cy - r; y < cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r || x < 0 || y < 0 || x >= static_cast<int>(Width)
                || y >= static_cast<int>(Height))
                continue;
            touching += (pixels[static_cast<std::size_t>(y) * Width + x].m_bits & mask) != 0;
        }
    }
    return touching;
}

void PixelControllerStep_Ours(benchmark::State& state)
{
    World& world = TheWorld();
    PixelController& controller = *world.controller;
    for (auto _ : state) {
        controller.Step(Step);
        if (controller.IsGrounded() && controller.m_velocity.y == 0.0f)
            controller.OnJump();
        if (controller.IsDead()) {
            controller.Respawn();
            world.transform->SetPosition(Vector(-0.5f, -0.7f, 0.0f, 1.0f));
        }
    }
}

void PixelControllerStep_PlainLoop(benchmark::State& state)
{
    World& world = TheWorld();
    const PixelController& c = *world.controller;
    const Vector p(-0.5f, -0.6f, 0.0f, 1.0f);
    const Vector head(0.0f, c.m_headHeight, 0.0f, 0.0f);
    u32 touching = 0;
    for (auto _ : state) {
        const Array<PhysicsID>& pixels = world.pixels;
        touching += MaskCircle(pixels, p, c.m_radius, 1);
        touching += MaskCircle(pixels, p + head, c.m_headRadius, 1);
        for (int pass = 0; pass < 2; ++pass) {
            for (float side : {-1.0f, 0.0f, 1.0f})
                touching +=
                    MaskCircle(pixels, p + Vector(side * c.m_feetOffset, c.m_feetHeight, 0, 0), c.m_feetRadius, 1);
        }
        touching += MaskCircle(pixels, p, c.m_radius, 1);
        touching += MaskCircle(pixels, p + head, c.m_headRadius, 1);
        touching += MaskCircle(pixels, p, c.m_radius * 0.5f, 1);
        touching += MaskCircle(pixels, p + head, c.m_headRadius * 0.5f, 1);
        touching += MaskCircle(pixels, p, c.m_deathRadius, 2);
        touching += MaskCircle(pixels, p + head, c.m_headRadius, 2);
        benchmark::DoNotOptimize(touching);
    }
}

}

BENCHMARK(PixelControllerStep_Ours);
BENCHMARK(PixelControllerStep_PlainLoop);

BENCHMARK_MAIN();
