// Game objects: creating and destroying 100,000 objects from a six-component prototype, in one
// block each, against the same objects whose six components are allocated one by one; and
// resolving object handles against looking objects up in a std::unordered_map.
#include "Containers/Allocation.h"
#include "BenchEngine.h"
#include "GameObject/Children.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/RenderComponent.h"
#include "Physics/ColliderBox.h"
#include "Physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

using namespace Orlavane;

namespace {

constexpr int ObjectCount = 100000;
// At most 65,535 objects live at once (a handle's slot index has 16 bits): the 100,000 are made
// and destroyed in two rounds.
constexpr int RoundSize = ObjectCount / 2;

struct World {
    World()
    {
        engine = StartBenchEngine();
        prototype = new GameObjectPrototype;
        for (MetaData* type : {GetMetaData<Transform>(), GetMetaData<Children>(), GetMetaData<RigidBody>(),
                 GetMetaData<ColliderBox>(), GetMetaData<Camera>(), GetMetaData<RenderComponent>()})
            prototype->SetComponent(type, nullptr);
    }
    Engine* engine;
    GameObjectPrototype* prototype;
};

World& TheWorld()
{
    static World world;
    return world;
}

void ObjectCreateDestroy_Ours(benchmark::State& state)
{
    World& world = TheWorld();
    GameObjectManager& objects = *world.engine->GetObjectManager();
    std::vector<GameObjectHandle> handles(RoundSize);
    for (auto _ : state) {
        for (int round = 0; round < ObjectCount / RoundSize; ++round) {
            for (GameObjectHandle& handle : handles)
                handle = objects.CreateFromPrototype(*world.prototype, nullptr, String())->GetHandle();
            for (const GameObjectHandle& handle : handles)
                objects.Destroy(handle);
            objects.Update();
        }
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(ObjectCreateDestroy_Ours)->Unit(benchmark::kMillisecond);

// The same objects with the same work (the handle tables' room checked first, handles, messager,
// initialisation, the prototype's name, deletion queued and made at the manager's update), except
// that the block holds only the header and the table and every component is an allocation of its
// own.
void ObjectCreateDestroy_ComponentByComponent(benchmark::State& state)
{
    World& world = TheWorld();
    GameObjectManager& manager = *world.engine->GetObjectManager();
    u32 count = GameObject::ComponentCount();
    const Array<ObjectComponent*>& source = world.prototype->GetComponents();
    struct Loose {
        GameObjectHandle handle;
        void* parts[6];
    };
    std::vector<Loose> objects(RoundSize);
    for (auto _ : state) {
        for (int round = 0; round < ObjectCount / RoundSize; ++round) {
            for (Loose& loose : objects) {
                bool room = GameObjectHandle::s_table->Reserve();
                for (u32 i = 0; i < count; ++i)
                    room = room && (!source[i] || source[i]->ReserveHandle());
                if (!room)
                    state.SkipWithError("a handle table is full");
                void* block = AlignedAlloc(sizeof(GameObject) + count * sizeof(ObjectComponent*));
                ObjectComponent** table = GameObject::TableOf(block);
                int part = 0;
                for (u32 i = 0; i < count; ++i) {
                    table[i] = nullptr;
                    if (ObjectComponent* component = source[i]) {
                        void* original = nullptr;
                        MetaData* type = component->MostDerived(&original);
                        void* copy = AlignedAlloc(type->Size());
                        type->CopyConstruct(copy, original);
                        loose.parts[part++] = copy;
                        table[i] = reinterpret_cast<ObjectComponent*>(static_cast<unsigned char*>(copy)
                            + (reinterpret_cast<unsigned char*>(component) - static_cast<unsigned char*>(original)));
                        table[i]->m_owner = static_cast<GameObject*>(block);
                    }
                }
                GameObject* object = new (block) GameObject(nullptr, String());
                object->SetProtoName(world.prototype->GetName());
                loose.handle = object->GetHandle();
            }
            // The manager destroys the components in place and frees the header's block.
            for (const Loose& loose : objects)
                manager.Destroy(loose.handle);
            manager.Update();
            for (Loose& loose : objects)
                for (void* part : loose.parts)
                    AlignedFree(part);
        }
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
}
BENCHMARK(ObjectCreateDestroy_ComponentByComponent)->Unit(benchmark::kMillisecond);

struct Population {
    std::vector<GameObjectHandle> handles;
    std::vector<u64> ids;
    std::unordered_map<u64, GameObject*> byId;
};

// 10,000 live objects, visited in a shuffled order.
Population& ThePopulation()
{
    static Population population = [] {
        World& world = TheWorld();
        Population made;
        for (int i = 0; i < 10000; ++i) {
            GameObject* object =
                world.engine->GetObjectManager()->CreateFromPrototype(*world.prototype, nullptr, String());
            made.handles.push_back(object->GetHandle());
            made.ids.push_back(object->GetUniqueId());
            made.byId.emplace(object->GetUniqueId(), object);
        }
        std::mt19937 random(7);
        std::vector<std::size_t> order(made.handles.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        Population shuffled;
        for (std::size_t i : order) {
            shuffled.handles.push_back(made.handles[i]);
            shuffled.ids.push_back(made.ids[i]);
        }
        shuffled.byId = std::move(made.byId);
        return shuffled;
    }();
    return population;
}

void ObjectLookup_Ours(benchmark::State& state)
{
    Population& population = ThePopulation();
    for (auto _ : state) {
        u64 sum = 0;
        for (const GameObjectHandle& handle : population.handles)
            sum += GameObjectManager::Get(handle)->GetUniqueId();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(population.handles.size()));
}
BENCHMARK(ObjectLookup_Ours);

void ObjectLookup_StdUnorderedMap(benchmark::State& state)
{
    Population& population = ThePopulation();
    for (auto _ : state) {
        u64 sum = 0;
        for (u64 id : population.ids)
            sum += population.byId.find(id)->second->GetUniqueId();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(population.ids.size()));
}
BENCHMARK(ObjectLookup_StdUnorderedMap);

}

BENCHMARK_MAIN();
