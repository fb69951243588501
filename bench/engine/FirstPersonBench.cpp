// One frame of the first-person controller of "Player" (forward held, the mouse moving a little),
// against a plain loop on plain floats and standard containers doing the same work: the mouse
// motion summed and cleared with the frame's key presses (whose table is cleared only when a key
// was pressed in the frame, by both sides), the motion handed to the active spaces
// as "AnyInput" (looked up among the names heard on the space; none listens for it), the level's
// transition flag, the window's focus and the pad checked, the keys of the five move bindings
// (found once and kept while the bindings stay the same, by ours and by PlainLoopKeptKeys; found
// by name every frame by PlainLoop), the settings found by name, the tutorial's flags, "Goal3D"
// looked for by name, the yaw and pitch turns of the rotation's up and backward rows (the right row
// is rebuilt, so neither side turns it), the pitch limit, the rebuild
// around the world's up, the ground basis, the velocity's stop, clamp and run, and the level's
// name compared with the ending's.
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Name.h"
#include "Gameplay/PlayerController.h"
#include "Input/Input.h"
#include "Physics/RigidBody.h"
#include "Platform/Window/WindowEvent.h"
#include "Platform/Window/WindowEventInfo.h"
#include "Resource/TrrResource.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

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

// Rodrigues' turn of v about the unit axis a by the angle whose cosine and sine are c and s,
// found once per turn as ours finds them once per rotation matrix.
void Turn(float v[3], const float a[3], float c, float s)
{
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

// The plain side's input: the frame's mouse motion, the held keys and the keys pressed this
// frame, and the move bindings by name with a number that changes when they do.
struct PlainInput {
    float mouse[2] = {0.0f, 0.0f};
    std::array<unsigned char, 256> held{};
    std::array<unsigned char, 256> pressed{};
    // Some entry of pressed may be set: a frame without presses has nothing to clear.
    bool anyPressed = false;
    std::unordered_map<std::string, std::vector<unsigned>> bindings;
    u64 generation = 1;

    // The keys of a binding, null when none.
    const std::vector<unsigned>* Find(const std::string& name) const
    {
        auto found = bindings.find(name);
        return found == bindings.end() ? nullptr : &found->second;
    }
    bool AnyDown(const std::vector<unsigned>* keys) const
    {
        if (!keys)
            return false;
        for (unsigned key : *keys)
            if (held[key] || pressed[key])
                return true;
        return false;
    }
};

// The plain side's space: whether it takes input, the names its listeners wait for, and the game
// flow's state the controller reads.
struct PlainSpace {
    bool active = true;
    std::unordered_map<std::string, std::vector<std::function<void()>>> heard;
    bool inTransition = false;
    bool looked = false;
    bool moved = false;
    std::string currentLevel;
};

struct PlainSettings {
    float mouseSensitivity = 1.0f;
    bool inverseMouse = false;
};

// keepKeys: the binding keys are found once and kept while the bindings stay the same, as ours
// keeps them; otherwise every frame finds each binding by name.
void PlainStep(benchmark::State& state, bool keepKeys)
{
    PlainInput input;
    input.bindings = {{"MoveForwards", {'W'}}, {"Run", {16}}};
    input.held['W'] = 1;
    const std::string bindingNames[5] = {"MoveForwards", "MoveBackwards", "MoveLeft", "MoveRight", "Run"};
    const std::string settingsName = "DefaultSettings.trr", goalName = "Goal3D";
    // The binding keys, found again when the bindings' number changes.
    const std::vector<unsigned>* keys[5] = {};
    u64 keysGeneration = 0;
    std::unordered_map<std::string, PlainSettings> resources = {{settingsName, PlainSettings{}}};
    std::unordered_map<std::string, Frame3*> names;

    Frame3 f{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
    float velocity[3] = {0, 0, 0};
    const float up[3] = {0, 0, 1};
    const float rotate = 3.0f;
    const float speed = 4.0f;
    const float acc = 40.0f;
    // The space hears "Jump", as the controller's own space does.
    PlainSpace space;
    u64 jumps = 0;
    space.heard["Jump"].push_back([&jumps] { ++jumps; });
    std::vector<PlainSpace*> spaces = {&space};
    const std::string anyInput = "AnyInput", ending = "Ending1";
    bool focused = true;
    bool padConnected = false;
    const float rightStick[2] = {0.0f, 0.0f};
    for (auto _ : state) {
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(focused);
        benchmark::DoNotOptimize(padConnected);
        benchmark::DoNotOptimize(input.anyPressed);
        input.mouse[0] += MouseDX;
        input.mouse[1] += MouseDY;
        for (PlainSpace* hearing : spaces) {
            if (!hearing->active)
                continue;
            auto found = hearing->heard.find(anyInput);
            if (found != hearing->heard.end())
                for (const auto& handler : found->second)
                    handler();
        }
        if (space.inTransition || !focused) {
            if (space.inTransition)
                velocity[0] = velocity[1] = velocity[2] = 0.0f;
            input.mouse[0] = input.mouse[1] = 0.0f;
            if (input.anyPressed) {
                input.pressed.fill(0);
                input.anyPressed = false;
            }
            continue;
        }
        float look[2] = {-input.mouse[0], -input.mouse[1]};
        if (look[0] == 0.0f && look[1] == 0.0f && padConnected) {
            look[0] = -rightStick[0] / 50.0f;
            look[1] = rightStick[1] / 50.0f;
        }
        if (look[0] != 0.0f || look[1] != 0.0f)
            space.looked = true;
        const PlainSettings& settings = resources.find(settingsName)->second;
        const float yaw = rotate * look[0] * settings.mouseSensitivity;
        float pitch = rotate * look[1] * settings.mouseSensitivity;
        if (settings.inverseMouse)
            pitch = -pitch;
        // The pitch axis made unit before the turn, as ours makes any axis it turns about.
        float right[3] = {f.r[0][0], f.r[0][1], f.r[0][2]};
        Normalize(right);
        // Only the up row (the pitch check) and the backward row (the rebuild) of the turned
        // frames are read, so the right row is not turned, as ours does not turn it.
        Frame3 turned = f;
        const float yawCos = std::cos(yaw), yawSin = std::sin(yaw);
        for (int row = 1; row < 3; ++row)
            Turn(turned.r[row], up, yawCos, yawSin);
        Frame3 pitched = turned;
        const float pitchCos = std::cos(pitch), pitchSin = std::sin(pitch);
        for (int row = 1; row < 3; ++row)
            Turn(pitched.r[row], right, pitchCos, pitchSin);
        f = pitched.r[1][2] < 0.0f ? turned : pitched;
        // Rebuild around the world's up: right = up x backward, up = backward x right, each made
        // unit as ours makes them.
        float* back = f.r[2];
        Normalize(back);
        f.r[0][0] = up[1] * back[2] - up[2] * back[1];
        f.r[0][1] = up[2] * back[0] - up[0] * back[2];
        f.r[0][2] = up[0] * back[1] - up[1] * back[0];
        Normalize(f.r[0]);
        f.r[1][0] = back[1] * f.r[0][2] - back[2] * f.r[0][1];
        f.r[1][1] = back[2] * f.r[0][0] - back[0] * f.r[0][2];
        f.r[1][2] = back[0] * f.r[0][1] - back[1] * f.r[0][0];
        Normalize(f.r[1]);
        float r2[3] = {f.r[2][0], f.r[2][1], 0.0f};
        Normalize(r2);
        benchmark::DoNotOptimize(input.generation);
        if (!keepKeys || keysGeneration != input.generation) {
            keysGeneration = input.generation;
            for (int i = 0; i < 5; ++i)
                keys[i] = input.Find(bindingNames[i]);
        }
        float in[2] = {0.0f, 0.0f};
        if (input.AnyDown(keys[0]))
            in[1] += 1.0f;
        if (input.AnyDown(keys[1]))
            in[1] -= 1.0f;
        if (input.AnyDown(keys[2]))
            in[0] += 1.0f;
        if (input.AnyDown(keys[3]))
            in[0] -= 1.0f;
        if (in[0] != 0.0f || in[1] != 0.0f)
            space.moved = true;
        float r0[3] = {f.r[0][0], f.r[0][1], 0.0f};
        Normalize(r0);
        // Forward input along the flattened view (the negated backward row), left input along
        // the negated flattened right row.
        const float wanted[2] = {-acc * (in[0] * r0[0] + in[1] * r2[0]), -acc * (in[0] * r0[1] + in[1] * r2[1])};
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
        if (input.AnyDown(keys[4])) {
            velocity[0] *= 2.0f;
            velocity[1] *= 2.0f;
        }
        benchmark::DoNotOptimize(names.find(goalName) != names.end());
        if (space.currentLevel == ending)
            benchmark::DoNotOptimize(wanted[0] * wanted[0] + wanted[1] * wanted[1] > 0.01f);
        input.mouse[0] = input.mouse[1] = 0.0f;
        if (input.anyPressed) {
            input.pressed.fill(0);
            input.anyPressed = false;
        }
        benchmark::DoNotOptimize(velocity);
    }
    benchmark::DoNotOptimize(jumps);
}

}

void FirstPersonStep_PlainLoop(benchmark::State& state)
{
    PlainStep(state, false);
}

void FirstPersonStep_PlainLoopKeptKeys(benchmark::State& state)
{
    PlainStep(state, true);
}

BENCHMARK(FirstPersonStep_Ours);
BENCHMARK(FirstPersonStep_PlainLoop);
BENCHMARK(FirstPersonStep_PlainLoopKeptKeys);

BENCHMARK_MAIN();
