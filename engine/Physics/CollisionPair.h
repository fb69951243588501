#pragma once
// One contact of a physics sub-step between two colliders' objects: found by the collision
// manager, resolved by an impulse and a positional correction, and sent with "OnCollide" to both
// objects. Bodies' contact lists point at pairs; a pair stays where it is until the next frame
// step of its space.
#include "Math/Vector.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class RigidBody;
class Transform;

struct CollisionPair {
    // Makes the relative velocity along the normal zero (no restitution) when the two approach;
    // the velocities change, the angular ones do not. Queues the contact's debug arrow.
    void ApplyImpulse();
    // Moves the two apart along the normal by 0.85 of the depth, weighted by mass: the heavier
    // body moves the larger share, a static side not at all.
    void Separate();

    // The contact point in world space.
    Vector m_point;
    // Unit, from the first object towards the second.
    Vector m_normal;
    float m_depth = 0.0f;
    Transform* m_first = nullptr;
    Transform* m_second = nullptr;
    // Null where an object has no RigidBody.
    RigidBody* m_firstBody = nullptr;
    RigidBody* m_secondBody = nullptr;
    // Both colliders resolve.
    bool m_resolve = true;
};

LF_META_DECLARE(CollisionPair)

}
