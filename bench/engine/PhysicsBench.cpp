// One physics sub-step's pair search (every pair test and contact) over spheres and unturned boxes
// dropped at random in a 40-unit cube above a static floor, against Bullet's collision world (the
// dynamic AABB tree broad phase and its narrow phase) over the same shapes and positions. The
// exhaustive search shows the quadratic growth the sweep avoids. The "contacts" counter gives the
// pairs found: ours finds more between spheres, whose radii it scales by the length of the whole
// scale vector (√3 for the unit scale).
#include "BenchEngine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/GameObjectPrototype.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderSphere.h"
#include "Physics/PhysicsSpace.h"
#include "Physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

using namespace Orlavane;

namespace {

constexpr float FloorHalf = 25.0f;
constexpr float FloorTop = -20.0f;

struct Body {
    bool sphere;
    Vector position;
    // The radius of a sphere, the half extents of a box.
    Vector size;
};

// The same bodies for both sides, from a fixed seed.
std::vector<Body> Bodies(int count)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> across(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.5f, 1.0f);
    std::vector<Body> bodies;
    for (int i = 0; i < count; ++i) {
        Body body;
        body.sphere = i % 2 == 0;
        body.position = Vector(across(random), across(random), across(random), 1.0f);
        float x = size(random);
        body.size = body.sphere ? Vector(x, x, x, 0.0f) : Vector(x, size(random), size(random), 0.0f);
        bodies.push_back(body);
    }
    return bodies;
}

// Our scene: a space of its own with the bodies and the floor.
class OurScene {
public:
    explicit OurScene(int count)
    {
        static Engine* engine = [] {
            Engine* started = StartBenchEngine();
            started->GetSystemManager()->CreateSystems(Array<String>{String::FromLiteral("Physics")});
            return started;
        }();
        m_objects = engine->GetObjectManager();
        auto space = BenchPrototype({GetMetaData<ObjectSpace>(), GetMetaData<PhysicsSpace>()});
        auto sphere =
            BenchPrototype({GetMetaData<Transform>(), GetMetaData<RigidBody>(), GetMetaData<ColliderSphere>()});
        auto box = BenchPrototype({GetMetaData<Transform>(), GetMetaData<RigidBody>(), GetMetaData<ColliderAABB>()});
        auto floor = BenchPrototype({GetMetaData<Transform>(), GetMetaData<ColliderAABB>()});
        m_space = m_objects->CreateFromPrototype(*space, nullptr, String());
        for (const Body& body : Bodies(count)) {
            GameObject* object = m_objects->CreateFromPrototype(body.sphere ? *sphere : *box, m_space, String());
            Transform::Find(object)->SetPosition(body.position);
            if (body.sphere)
                object->Get<ColliderSphere>()->m_radius = body.size.x;
            else
                object->Get<ColliderAABB>()->m_extents = Vector(body.size.x, body.size.y, body.size.z, 1.0f);
        }
        GameObject* ground = m_objects->CreateFromPrototype(*floor, m_space, String());
        Transform::Find(ground)->SetPosition(Vector(0.0f, 0.0f, FloorTop - 1.0f, 1.0f));
        ground->Get<ColliderAABB>()->m_extents = Vector(FloorHalf, FloorHalf, 1.0f, 1.0f);
    }
    ~OurScene()
    {
        m_objects->Destroy(m_space->GetHandle());
        m_objects->Update();
    }

    PhysicsSpace& Space() { return *PhysicsSpace::Find(m_space); }
    // What a frame step empties before its first sub-step.
    void ClearFrame()
    {
        for (RigidBody* body : Space().GetBodies())
            body->ClearContacts();
        Space().GetCollisions().ClearFramePairs();
    }

private:
    GameObjectManager* m_objects;
    GameObject* m_space;
};

template <void (CollisionDetectionManager::*Search)()>
void RunOurs(benchmark::State& state)
{
    OurScene scene(static_cast<int>(state.range(0)));
    CollisionDetectionManager& collisions = scene.Space().GetCollisions();
    for (auto _ : state) {
        scene.ClearFrame();
        (collisions.*Search)();
        benchmark::DoNotOptimize(collisions.GetPairs().Size());
    }
    state.counters["contacts"] = static_cast<double>(collisions.GetPairs().Size());
}

void PhysicsFindPairs_Ours(benchmark::State& state)
{
    RunOurs<&CollisionDetectionManager::FindPairs>(state);
}
BENCHMARK(PhysicsFindPairs_Ours)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void PhysicsFindPairsExhaustive_Ours(benchmark::State& state)
{
    RunOurs<&CollisionDetectionManager::FindPairsExhaustive>(state);
}
BENCHMARK(PhysicsFindPairsExhaustive_Ours)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Bullet's collision world over the same bodies, the floor a static object.
class BulletScene {
public:
    explicit BulletScene(int count)
        : m_dispatcher(&m_configuration), m_world(&m_dispatcher, &m_broadphase, &m_configuration)
    {
        for (const Body& body : Bodies(count)) {
            if (body.sphere)
                m_shapes.push_back(std::make_unique<btSphereShape>(body.size.x));
            else
                m_shapes.push_back(std::make_unique<btBoxShape>(btVector3(body.size.x, body.size.y, body.size.z)));
            Add(btVector3(body.position.x, body.position.y, body.position.z), 0);
        }
        m_shapes.push_back(std::make_unique<btBoxShape>(btVector3(FloorHalf, FloorHalf, 1.0f)));
        Add(btVector3(0.0f, 0.0f, FloorTop - 1.0f), btCollisionObject::CF_STATIC_OBJECT);
    }
    ~BulletScene()
    {
        for (auto& object : m_objects)
            m_world.removeCollisionObject(object.get());
    }

    btCollisionWorld& World() { return m_world; }
    // Pairs whose manifold holds at least one contact.
    int Contacts()
    {
        int pairs = 0;
        for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i)
            pairs += m_dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
        return pairs;
    }

private:
    void Add(const btVector3& position, int flags)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(m_shapes.back().get());
        object->getWorldTransform().setOrigin(position);
        object->setCollisionFlags(flags);
        m_world.addCollisionObject(object.get());
        m_objects.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btCollisionWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
};

void PhysicsFindPairs_Bullet(benchmark::State& state)
{
    BulletScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.World().performDiscreteCollisionDetection();
    state.counters["contacts"] = scene.Contacts();
}
BENCHMARK(PhysicsFindPairs_Bullet)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
