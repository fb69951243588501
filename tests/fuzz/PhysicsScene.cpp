// fuzz-target-of: engine
// A small physics scene built from the bytes (shapes, radii, extents, scales, turns, offsets,
// positions, velocities, densities, meshes; every value finite and bounded), stepped ten sub-steps
// with debug drawing shown, then a few ray casts into it. No position or velocity may stop being
// finite, and every hit lies at a finite point.
#include "FuzzTarget.h"
#include "FuzzResources.h"
#include "FuzzSetup.h"

#include "Engine/Engine.h"
#include "GameObject/GameObject.h"
#include "GameObject/GameObjectManager.h"
#include "GameObject/ObjectSpace.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/RenderComponent.h"
#include "Math/FiniteVector.h"
#include "Physics/ColliderAABB.h"
#include "Physics/ColliderBox.h"
#include "Physics/ColliderSphere.h"
#include "Physics/PhysicsSpace.h"
#include "Physics/Raycast.h"
#include "Physics/RigidBody.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace PhysicsSceneCases {

using namespace Orlavane;

namespace {

const char* const Shapes[] = {"Ball", "Crate", "Turner", "Block", "Boulder", "Mover", "Cube", "Shape"};
constexpr std::size_t MaxObjects = 24;
constexpr int SubSteps = 10;
constexpr int Casts = 4;

// A unit cube and a single triangle: whole meshes for the casts to walk.
const char* const MeshTexts[] = {
    "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
    "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 3 4 8 7\nf 4 1 5 8\nf 2 3 7 6\n",
    "v 1 -1 -1\nv -1 1 -1\nv 0 0 1\nf 1 2 3\n",
};

Mesh* Meshes()
{
    static Mesh* meshes = [] {
        auto* made = new Mesh[std::size(MeshTexts)];
        for (std::size_t i = 0; i < std::size(MeshTexts); ++i)
            made[i].LoadFromMemory(String::FromLiteral("fuzz.obj"), StringRange(MeshTexts[i]));
        return made;
    }();
    return meshes;
}

Engine& Setup()
{
    static Engine* engine = [] {
        FuzzSetup::EnterResourceTree("/tmp/lf-physics-fuzz-XXXXXX",
            {{"DefaultComponents.trr", "resource = { StringArray = [ ], }"},
                {"Physics.trr", "resource = { Physics = { }, }"},
                {"Arena.trr",
                    "resource = { GameObjectPrototype = { ObjectSpace = { }, PhysicsSpace = { }, ProjectedSpace = { }, }, }"},
                {"Ball.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, RigidBody = { }, ColliderSphere = { }, }, }"},
                {"Crate.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, RigidBody = { }, ColliderAABB = { }, }, }"},
                {"Cube.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, RigidBody = { }, ColliderBox = { }, }, }"},
                {"Turner.trr", "resource = { GameObjectPrototype = { Transform = { }, ColliderBox = { }, }, }"},
                {"Block.trr", "resource = { GameObjectPrototype = { Transform = { }, ColliderAABB = { }, }, }"},
                {"Boulder.trr", "resource = { GameObjectPrototype = { Transform = { }, ColliderSphere = { }, }, }"},
                {"Mover.trr", "resource = { GameObjectPrototype = { Transform = { }, RigidBody = { }, }, }"},
                {"Shape.trr",
                    "resource = { GameObjectPrototype = { Transform = { }, RenderComponent = { }, ColliderSphere = { }, }, }"}});
        auto* made = new Engine;
        Array<String> systems;
        systems.PushBack(String::FromLiteral("Physics"));
        made->GetSystemManager()->CreateSystems(systems);
        return made;
    }();
    return *engine;
}

// Reads bounded values from the input; past its end every value is the lower bound.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    float Between(float low, float high)
    {
        unsigned raw = Byte();
        raw = raw << 8 | Byte();
        return low + (high - low) * static_cast<float>(raw) / 65535.0f;
    }
    Vector Lanes(float low, float high, float w)
    {
        float x = Between(low, high);
        float y = Between(low, high);
        return Vector(x, y, Between(low, high), w);
    }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void Shape(GameObject* object, Bytes& bytes)
{
    Collider* collider = Collider::Find(object);
    if (!collider)
        return;
    collider->m_offset = bytes.Lanes(-2.0f, 2.0f, 0.0f);
    collider->m_resolves = bytes.Byte() % 4 != 0;
    if (collider->GetType() == ColliderType::c_sphere)
        static_cast<ColliderSphere*>(collider)->m_radius = bytes.Between(-2.0f, 5.0f);
    else if (collider->GetType() == ColliderType::c_aabb)
        static_cast<ColliderAABB*>(collider)->m_extents = bytes.Lanes(-2.0f, 5.0f, 1.0f);
    else
        static_cast<ColliderBox*>(collider)->m_extents = bytes.Lanes(-2.0f, 5.0f, 1.0f);
}

// Rays into the stepped scene, their arguments and options from the bytes.
void CastRays(Bytes& bytes, GameObject* space)
{
    for (int i = 0; i < Casts; ++i) {
        const Vector origin = bytes.Lanes(-15.0f, 15.0f, 1.0f);
        const Vector direction = bytes.Lanes(-1.0f, 1.0f, 0.0f);
        const u8 flags = bytes.Byte();
        const Vector eye = flags & 1 ? origin : bytes.Lanes(-15.0f, 15.0f, 1.0f);
        RaycastOptions options;
        options.noSphereFallback = flags & 2;
        options.projectedOnly = flags & 4;
        options.useProjectedMesh = flags & 8;
        options.skipSolidProjected = flags & 16;
        const Array<GameObject*>& members = ObjectSpace::Find(space)->GetObjects();
        if (flags & 32 && !members.Empty())
            options.ignore.PushBack(members[0]);
        RaycastHit hit;
        if (Raycast(origin, direction, eye, hit, options)) {
            FuzzSetup::Check(IsFinite(hit.point) && IsFinite(hit.normal) && hit.object != nullptr);
            FuzzSetup::Check(std::isfinite(hit.distance));
        } else {
            FuzzSetup::Check(hit.distance == std::numeric_limits<float>::infinity());
        }
    }
}

}

LF_FUZZ_TARGET(PhysicsScene, const uint8_t* data, size_t size)
{
    FuzzSetup::Once();
    Engine& engine = Setup();
    GameObjectManager& objects = *engine.GetObjectManager();
    Bytes bytes(data, size);
    // Named as the space that ray casts search.
    GameObject* arena = objects.Create(String::FromLiteral("Arena"), nullptr, String::FromLiteral("MainSpace"));
    FuzzSetup::Check(arena != nullptr);
    Array<GameObject*> built;
    const std::size_t count = bytes.Byte() % (MaxObjects + 1);
    while (built.Size() < count) {
        const char* shape = Shapes[bytes.Byte() % std::size(Shapes)];
        GameObject* object = objects.Create(String::FromCString(shape), arena, String());
        FuzzSetup::Check(object != nullptr);
        Transform* transform = Transform::Find(object);
        Vector axis = bytes.Lanes(-1.0f, 1.0f, 0.0f);
        float angle = bytes.Between(-4.0f, 4.0f);
        transform->Set(
            bytes.Lanes(-10.0f, 10.0f, 1.0f), Matrix::RotationAxis(axis, angle), bytes.Lanes(-3.0f, 3.0f, 0.0f));
        Shape(object, bytes);
        if (object->Has<RenderComponent>())
            object->Get<RenderComponent>()->SetMesh(&Meshes()[bytes.Byte() % std::size(MeshTexts)]);
        if (RigidBody* body = RigidBody::Find(object)) {
            body->SetVelocity(bytes.Lanes(-50.0f, 50.0f, 0.0f));
            body->SetEnabled(bytes.Byte() % 5 != 0);
            if (body->HasCollider())
                body->SetDensity(bytes.Between(0.0f, 10.0f));
        }
        built.PushBack(object);
    }

    Debug::s_hidden = false;
    PhysicsSpace* space = PhysicsSpace::Find(arena);
    space->Step(PhysicsSpace::FixedStep * (SubSteps + 0.5f));
    Debug::s_hidden = true;
    Debug::FreeQueue();
    for (GameObject* object : built) {
        FuzzSetup::Check(IsFinite(Transform::Find(object)->GetPosition()));
        if (const RigidBody* body = RigidBody::Find(object))
            FuzzSetup::Check(IsFinite(body->GetVelocity()));
    }
    CastRays(bytes, arena);
    objects.Destroy(arena->GetHandle());
    objects.Update();
    return 0;
}

} // namespace PhysicsSceneCases
