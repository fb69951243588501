// One physics sub-step of "Player" (a sphere body) passing through a row of 100 or 1,000 trigger
// boxes that do not resolve their contacts, each running its trigger text when Player is in a pair,
// against Bullet's collision world with the boxes as ghost objects without contact response and
// one discrete collision detection, every manifold of the player with a contact calling the same
// counter. The "runs" counter gives the counter's calls per step on each side.
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/Transform.h"
#include "Gameplay/Gameplay.h"
#include "Gameplay/GameplaySpace.h"
#include "Gameplay/Level/Trigger3D.h"
#include "Gameplay/Level/TriggerFunction.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderSphere.h"
#include "Physics/PhysicsSpace.h"
#include "Physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

using namespace Orlavane;

namespace {

constexpr float Spacing = 2.0f;
constexpr float BoxHalf = 0.5f;
constexpr float PlayerRadius = 0.5f;

u64 g_runs = 0;

void Hit(GameObjectHandle)
{
    ++g_runs;
}

// Where the player stands in step i: over box i % count, halfway between its centre and its edge.
Vector PlayerAt(u64 step, int count)
{
    return Vector(static_cast<float>(step % static_cast<u64>(count)) * Spacing + 0.25f, 0.0f, 0.0f, 1.0f);
}

class OurScene {
public:
    explicit OurScene(int count)
    {
        static Engine* engine = [] {
            Engine* started = StartBenchEngine();
            Array<String> systems;
            systems.PushBack(String::FromLiteral("Gameplay"));
            systems.PushBack(String::FromLiteral("Physics"));
            started->GetSystemManager()->CreateSystems(systems);
            started->GetSystemManager()->InitializeAll();
            GetGameplay()->AddTriggerFunction(String::FromLiteral("Hit"), TriggerRow<&Hit>());
            return started;
        }();
        m_objects = engine->GetObjectManager();
        auto space =
            BenchPrototype({GetMetaData<ObjectSpace>(), GetMetaData<TimeSpace>(), GetMetaData<PhysicsSpace>()});
        auto trigger =
            BenchPrototype({GetMetaData<Transform>(), GetMetaData<ColliderAABB>(), GetMetaData<Trigger3D>()});
        auto player =
            BenchPrototype({GetMetaData<Transform>(), GetMetaData<RigidBody>(), GetMetaData<ColliderSphere>()});
        m_space = m_objects->CreateFromPrototype(*space, nullptr, String());
        for (int i = 0; i < count; ++i) {
            GameObject* box = m_objects->CreateFromPrototype(*trigger, m_space, String());
            Transform::Find(box)->SetPosition(Vector(static_cast<float>(i) * Spacing, 0.0f, 0.0f, 1.0f));
            box->Get<ColliderAABB>()->m_extents = Vector(BoxHalf, BoxHalf, BoxHalf, 1.0f);
            box->Get<ColliderAABB>()->m_resolves = false;
            box->Get<Trigger3D>()->SetTrigger(String::FromLiteral("Hit()"));
        }
        m_player = m_objects->CreateFromPrototype(*player, m_space, String::FromLiteral("Player"));
        m_player->Get<ColliderSphere>()->m_radius = PlayerRadius;
    }
    ~OurScene()
    {
        m_objects->Destroy(m_space->GetHandle());
        m_objects->Update();
    }

    // One sub-step with the player over box step % count, at rest.
    void Step(u64 step, int count)
    {
        Transform::Find(m_player)->SetPosition(PlayerAt(step, count));
        m_player->Get<RigidBody>()->SetVelocity(Vector());
        PhysicsSpace& physics = *PhysicsSpace::Find(m_space);
        physics.Step(PhysicsSpace::FixedStep * 1.5f - physics.GetAccumulator());
    }

private:
    GameObjectManager* m_objects;
    GameObject* m_space;
    GameObject* m_player;
};

template <typename Scene>
void RunOverlap(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    g_runs = 0;
    u64 step = 0;
    for (auto _ : state)
        scene.Step(step++, count);
    state.counters["runs"] = static_cast<double>(g_runs) / static_cast<double>(step);
}

void TriggerOverlap_Ours(benchmark::State& state)
{
    RunOverlap<OurScene>(state);
}
BENCHMARK(TriggerOverlap_Ours)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

class BulletScene {
public:
    explicit BulletScene(int count)
        : m_dispatcher(&m_configuration), m_world(&m_dispatcher, &m_broadphase, &m_configuration),
          m_box(btVector3(BoxHalf, BoxHalf, BoxHalf)), m_sphere(PlayerRadius)
    {
        m_broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&m_ghostCallback);
        for (int i = 0; i < count; ++i) {
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionShape(&m_box);
            ghost->getWorldTransform().setIdentity();
            ghost->getWorldTransform().setOrigin(btVector3(static_cast<float>(i) * Spacing, 0.0f, 0.0f));
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            m_world.addCollisionObject(ghost.get());
            m_ghosts.push_back(std::move(ghost));
        }
        m_player.setCollisionShape(&m_sphere);
        m_player.getWorldTransform().setIdentity();
        m_world.addCollisionObject(&m_player);
    }
    ~BulletScene()
    {
        m_world.removeCollisionObject(&m_player);
        for (auto& ghost : m_ghosts)
            m_world.removeCollisionObject(ghost.get());
    }

    // One detection with the player over box step % count.
    void Step(u64 step, int count)
    {
        const Vector at = PlayerAt(step, count);
        m_player.getWorldTransform().setOrigin(btVector3(at.x, at.y, at.z));
        m_world.updateSingleAabb(&m_player);
        m_world.performDiscreteCollisionDetection();
        for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = m_dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() > 0
                && (manifold->getBody0() == &m_player || manifold->getBody1() == &m_player))
                Hit(GameObjectHandle());
        }
    }

private:
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btGhostPairCallback m_ghostCallback;
    btCollisionWorld m_world;
    btBoxShape m_box;
    btSphereShape m_sphere;
    btCollisionObject m_player;
    std::vector<std::unique_ptr<btGhostObject>> m_ghosts;
};

void TriggerOverlap_Bullet(benchmark::State& state)
{
    RunOverlap<BulletScene>(state);
}
BENCHMARK(TriggerOverlap_Bullet)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
