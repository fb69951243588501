// Beginning a level of 1,000 objects: the game flow's whole level begin (the old objects gone
// first, the viewport, the level's objects, its properties and the begin messages) against only
// destroying the space's objects and building the level's in it.
#include "BenchEngine.h"
#include "Engine/SystemManager.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/Level.h"
#include "GameObject/ObjectSpace.h"
#include "Gameplay/GameplaySpace.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Orlavane;

namespace {

constexpr int ObjectCount = 1000;

struct World {
    World()
    {
        engine = StartBenchEngine();
        // The space's GameplaySpace and ActionList join the Gameplay system's lists, as in the game.
        engine->GetSystemManager()->CreateSystems(Array<String>{String::FromLiteral("Gameplay")});
        engine->GetSystemManager()->InitializeAll();
        ResourceManager& resources = *ResourceManager::Instance();
        auto add = [&](const char* name, const std::string& text) {
            resources.AddResource(String::FromCString(name), StringRange(text.data(), text.data() + text.size() - 1));
        };
        add("GameViewport.trr", "resource = { GameObjectPrototype = { Transform = { }, }, }");
        add("BenchCrate.trr", "resource = { GameObjectPrototype = { Transform = { }, }, }");
        add("BenchSpace.trr",
            "resource = { GameObjectPrototype = { ObjectSpace = { }, TimeSpace = { }, "
            "GameplaySpace = { }, ActionList = { }, }, }");
        std::string level = "resource = { Level = { objects = [ ";
        for (int i = 0; i < ObjectCount; ++i)
            level +=
                "{ protoBase = BenchCrate, Transform = { position = ( " + std::to_string(i) + ", 0, 0, 1 ), }, }, ";
        level += "], }, }";
        add("BenchLevel.trr", level);
        space = engine->GetObjectManager()->Create(String::FromLiteral("BenchSpace"), nullptr, String());
        flow = space->Get<GameplaySpace>();
    }
    Engine* engine;
    GameObject* space;
    GameplaySpace* flow;
};

World& TheWorld()
{
    static World world;
    return world;
}

void LevelBegin_Ours(benchmark::State& state)
{
    World& world = TheWorld();
    String name = String::FromLiteral("BenchLevel");
    for (auto _ : state)
        world.flow->BeginLevel(name, true);
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(LevelBegin_Ours)->Unit(benchmark::kMicrosecond);

void LevelBegin_PlainInstantiate(benchmark::State& state)
{
    World& world = TheWorld();
    Level* level = GetLevel(StringRange("BenchLevel"));
    ObjectSpace& objects = *world.space->Get<ObjectSpace>();
    GameObjectManager& manager = *world.engine->GetObjectManager();
    for (auto _ : state) {
        objects.DestroyObjectsExcept(Array<GameObjectHandle>());
        manager.Update();
        level->Instantiate(world.space);
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(LevelBegin_PlainInstantiate)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
