#pragma once
// For physics tests: an engine whose one system is Physics, a "MainSpace" with a clock and a
// physics space, a few shapes of objects to place in it, a log of the "OnCollide" messages
// objects receive, and a scope in which debug drawing is shown and its queue starts empty.
#include "../Engine/EngineTestSupport.h"
#include "../Math/MathTestSupport.h"

#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/Messaging/Messager.h"
#include "Meta/Object.h"
#include "Physics/CollisionPair.h"
#include "Physics/PhysicsSpace.h"
#include "Physics/RigidBody.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace Orlavane {

// Every "OnCollide" heard, in order: who received it, the pair's address and its values then.
class CollisionLog : public Object {
public:
    LF_OBJECT(CollisionLog)
    CollisionLog() : m_own(this) {}

    struct Entry {
        GameObject* receiver;
        CollisionPair* pair;
        CollisionPair seen;
    };

    void Hear(GameObject* object);

    std::vector<Entry> entries;

private:
    Messager m_own;
};

LF_META_DECLARE(CollisionLog)

}

// Debug drawing shown, with an empty queue and attribute stack, for the scope's life.
class ShownDebugDrawing {
public:
    ShownDebugDrawing();
    ~ShownDebugDrawing();
    ShownDebugDrawing(const ShownDebugDrawing&) = delete;
    ShownDebugDrawing& operator=(const ShownDebugDrawing&) = delete;

private:
    bool m_wasHidden;
};

class PhysicsTest : public EngineRuntimeTest {
protected:
    // The shapes: "Ball" (a body with a sphere of radius 1), "Crate" (a body with a default AABB),
    // "Block" (a static default AABB), "Boulder" (a static sphere of radius 1), "Turner" (a static
    // default box) and "Mover" (a body without a collider); extra prototypes may be written first.
    void StartPhysics();

    // An object of prototype in "MainSpace" at position.
    Orlavane::GameObject* Spawn(const char* prototype, const Orlavane::Vector& position);
    // An object of a prototype whose components are written as in a prototype file.
    Orlavane::GameObject* SpawnNew(const std::string& components, const Orlavane::Vector& position);

    static Orlavane::RigidBody* Body(Orlavane::GameObject* object) { return Orlavane::RigidBody::Find(object); }
    static Orlavane::Transform* Place(Orlavane::GameObject* object) { return Orlavane::Transform::Find(object); }
    static const Orlavane::Vector& PositionOf(Orlavane::GameObject* object) { return Place(object)->GetPosition(); }

    // Destroys the objects at once, as the end of a frame does.
    void DestroyNow(std::initializer_list<Orlavane::GameObject*> objects);

    // Runs exactly one sub-step.
    void SubStep() { m_physics->Step(Orlavane::PhysicsSpace::FixedStep * 1.5f - m_physics->GetAccumulator()); }

    Orlavane::GameObject* m_space = nullptr;
    Orlavane::PhysicsSpace* m_physics = nullptr;

private:
    int m_prototypes = 0;
};

inline Orlavane::Vector Point(float x, float y, float z)
{
    return Orlavane::Vector(x, y, z, 1.0f);
}

inline bool Finite(const Orlavane::Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
