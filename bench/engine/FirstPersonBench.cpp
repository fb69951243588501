// One frame of the first-person controller of "Player" (forward held, the mouse moving a little),
// against a plain loop on plain floats doing the same arithmetic: the yaw and pitch turns of the
// 3 x 3 rotation, the pitch limit, the rebuild around the world's up, the ground basis and the
// velocity's stop, clamp and run.
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Name.h"
#include "Gameplay/PlayerController.h"
#include "Input/Input.h"
#include "Physics/RigidBody.h"
#include "Platform/WindowEvent.h"
#include "Platform/WindowEventInfo.h"
#include "Resource/TrrResource.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Orlavane;

namespace {

constexpr float Step = 1.0f / 60.0f;
constexpr float MouseDX = 0.001f;
constexpr float MouseDY = 0.0005f;

GameObject* Build(Engine& engine, const char* name, const char* text, GameObject* space)
{
    TrrResource resource;
    resource.LoadFromMemory(String::FromCString(name), StringRange(text));
    return engine.GetObjectManager()->CreateFromPrototype(
        *static_cast<GameObjectPrototype*>(resource.GetObject().GetData()), space, String());
}

struct World {
    World()
    {
        engine = StartBenchEngine();
        Array<String> systems;
        systems.PushBack(String::FromLiteral("Gameplay"));
        systems.PushBack(String::FromLiteral("Input"));
        engine->GetSystemManager()->CreateSystems(systems);
        engine->GetSystemManager()->InitializeAll();
        GameObject* main = Name::FindObject(StringRange("MainSpace"));
        main = Build(*engine, "./BenchSpace.trr",
            "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, GameplaySpace = { }, "
            "InputSpace = { downBindings = [ ( \"W\", \"MoveForwards\" ), ( \"Shift\", \"Run\" ) ], }, }, }",
            main);
        GameObject* player = Build(*engine, "./BenchPlayer.trr",
            "resource = { GameObjectPrototype = { Transform = { }, Camera = { }, RigidBody = { }, "
            "PlayerController = { rotateSpeed = 3, movementSpeed = 4, movementAcc = 40, }, }, }",
            main);
        controller = player->Get<PlayerController>();
        GetInput()->SetKeyDown('W');
    }

    Engine* engine;
    PlayerController* controller;
};

World& TheWorld()
{
    static World world;
    return world;
}

void FirstPersonStep_Ours(benchmark::State& state)
{
    World& world = TheWorld();
    Input& input = *GetInput();
    WindowEventInfo info;
    info.mouseDX = MouseDX;
    info.mouseDY = MouseDY;
    for (auto _ : state) {
        input.HandleWindowEvent(WindowEvent::mouseMove, info);
        world.controller->Update(Step);
        input.Update();
    }
}

struct Frame3 {
    float r[3][3];
};

// Rodrigues' turn of v about the unit axis a by angle.
void Turn(float v[3], const float a[3], float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float d = (a[0] * v[0] + a[1] * v[1] + a[2] * v[2]) * (1.0f - c);
    const float x = v[0] * c + (a[1] * v[2] - a[2] * v[1]) * s + a[0] * d;
    const float y = v[1] * c + (a[2] * v[0] - a[0] * v[2]) * s + a[1] * d;
    const float z = v[2] * c + (a[0] * v[1] - a[1] * v[0]) * s + a[2] * d;
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void Normalize(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0f)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

void FirstPersonStep_PlainLoop(benchmark::State& state)
{
    Frame3 f{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    float velocity[3] = {0, 0, 0};
    const float up[3] = {0, 0, 1};
    const float rotate = 3.0f;
    const float speed = 4.0f;
    const float acc = 40.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        const float yaw = rotate * -MouseDX;
        const float pitch = rotate * -MouseDY;
        float right[3] = {f.r[0][0], f.r[0][1], f.r[0][2]};
        Frame3 turned = f;
        for (auto& row : turned.r)
            Turn(row, up, yaw);
        Frame3 pitched = turned;
        for (auto& row : pitched.r)
            Turn(row, right, pitch);
        f = pitched.r[1][2] < 0.0f ? turned : pitched;
        // Rebuild around the world's up: right = up x backward, up = backward x right.
        float* back = f.r[2];
        Normalize(back);
        f.r[0][0] = up[1] * back[2] - up[2] * back[1];
        f.r[0][1] = up[2] * back[0] - up[0] * back[2];
        f.r[0][2] = up[0] * back[1] - up[1] * back[0];
        Normalize(f.r[0]);
        f.r[1][0] = back[1] * f.r[0][2] - back[2] * f.r[0][1];
        f.r[1][1] = back[2] * f.r[0][0] - back[0] * f.r[0][2];
        f.r[1][2] = back[0] * f.r[0][1] - back[1] * f.r[0][0];
        float r2[3] = {f.r[2][0], f.r[2][1], 0.0f};
        Normalize(r2);
        // Forward input along the flattened view: the negated backward row.
        const float wanted[2] = {-acc * r2[0], -acc * r2[1]};
        if (velocity[0] * wanted[0] + velocity[1] * wanted[1] < 0.1f)
            velocity[0] = velocity[1] = 0.0f;
        velocity[0] += wanted[0] * Step;
        velocity[1] += wanted[1] * Step;
        const float squared = velocity[0] * velocity[0] + velocity[1] * velocity[1];
        if (squared > speed * speed) {
            const float scale = speed / std::sqrt(squared);
            velocity[0] *= scale;
            velocity[1] *= scale;
        }
        benchmark::DoNotOptimize(velocity);
    }
}

}

BENCHMARK(FirstPersonStep_Ours);
BENCHMARK(FirstPersonStep_PlainLoop);

BENCHMARK_MAIN();
