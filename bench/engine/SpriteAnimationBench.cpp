// One update of 1,000 sprites playing a looping state of eight frames at 60 frames a second, each
// handing its render component the two texture names of its frame, against a plain loop that
// advances 1,000 frame counters by the same times and formats the same two names with snprintf.
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Name.h"
#include "Gameplay/Animation/Animation.h"
#include "Resource/TrrResource.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace Orlavane;

namespace {

constexpr int Sprites = 1000;
constexpr int Frames = 8;
constexpr float FrameTime = 0.1f;
constexpr float Step = 1.0f / 60.0f;

const char* const Description = "resource = { AnimationInfo = { states = [ { name = Walk, state = [ "
                                "( 1, 0.1 ), ( 2, 0.1 ), ( 3, 0.1 ), ( 4, 0.1 ), ( 5, 0.1 ), ( 6, 0.1 ), ( 7, 0.1 ), "
                                "( 8, 0.1 ) ], }, ], }, }";

struct World {
    World()
    {
        engine = StartBenchEngine();
        Array<String> systems;
        systems.PushBack(String::FromLiteral("Gameplay"));
        engine->GetSystemManager()->CreateSystems(systems);
        engine->GetSystemManager()->InitializeAll();
        ResourceManager& resources = *ResourceManager::Instance();
        resources.AddResource(String::FromLiteral("BenchHero.trr"), StringRange(Description));
        // The frames' textures are there (without a device they keep their bytes only), so that
        // nothing is reported while the sprites play.
        for (int frame = 1; frame <= Frames; ++frame) {
            for (const char* base : {"BenchHero", "BenchGlow"})
                resources.AddResource(String::Format("%s-Walk%d.png", 64, base, frame), StringRange("-"));
        }
        TrrResource resource;
        resource.LoadFromMemory(String::FromLiteral("./BenchSprite.trr"),
            StringRange("resource = { GameObjectPrototype = { Transform = { }, RenderComponent = { }, "
                        "Animation = { nameDiffuse = BenchHero, nameEmissive = BenchGlow, stateName = Walk, }, }, }"));
        const GameObjectPrototype& prototype = *static_cast<GameObjectPrototype*>(resource.GetObject().GetData());
        GameObject* main = Name::FindObject(StringRange("MainSpace"));
        for (int i = 0; i < Sprites; ++i) {
            Animation* animation =
                engine->GetObjectManager()->CreateFromPrototype(prototype, main, String())->Get<Animation>();
            // Spread over the cycle, as sprites started at different moments are.
            animation->ForceUpdate(FrameTime * Frames * i / Sprites);
            animations.push_back(animation);
        }
    }

    Engine* engine;
    std::vector<Animation*> animations;
};

World& TheWorld()
{
    static World world;
    return world;
}

void SpriteAnimation_Ours(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        for (Animation* animation : world.animations)
            animation->Update(Step);
    }
}

void SpriteAnimation_PlainLoop(benchmark::State& state)
{
    struct Sprite {
        int frame = 0;
        float time = 0.0f;
        char diffuse[256];
        char emissive[256];
    };
    std::vector<Sprite> sprites(Sprites);
    for (int i = 0; i < Sprites; ++i)
        sprites[static_cast<std::size_t>(i)].time = FrameTime * Frames * i / Sprites;
    for (auto _ : state) {
        for (Sprite& sprite : sprites) {
            sprite.time += Step;
            while (sprite.time > FrameTime) {
                sprite.frame = (sprite.frame + 1) % Frames;
                sprite.time -= FrameTime;
            }
            std::snprintf(sprite.diffuse, sizeof sprite.diffuse, "%s-%s%u.png", "BenchHero", "Walk",
                static_cast<unsigned>(sprite.frame + 1));
            std::snprintf(sprite.emissive, sizeof sprite.emissive, "%s-%s%u.png", "BenchGlow", "Walk",
                static_cast<unsigned>(sprite.frame + 1));
            benchmark::DoNotOptimize(sprite);
        }
    }
}

}

BENCHMARK(SpriteAnimation_Ours);
BENCHMARK(SpriteAnimation_PlainLoop);

BENCHMARK_MAIN();
