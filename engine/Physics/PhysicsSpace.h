#pragma once
// The physics of one space: its bodies and its collision manager, advanced in fixed sub-steps of
// 0.016 s taken from an accumulator of the space's time. Each sub-step applies gravity (along -Z),
// moves the enabled bodies, then finds, resolves and sends the contacts. Orientations never change
// through physics. Main thread only.
#include "Containers/Array.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Physics/CollisionDetectionManager.h"

namespace Orlavane {

class RigidBody;

class PhysicsSpace : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(PhysicsSpace)

    // The length of one sub-step in seconds, also the integration factor.
    static constexpr float FixedStep = 0.016f;
    // Along +Z, so a change of -1.52 per sub-step.
    static constexpr float GravityAcceleration = -95.0f;
    // Gravity acts only while a body's Velocity.z is above this.
    static constexpr float FallSpeedLimit = -130.0f;

    // Joins the Physics system's spaces.
    void Initialize(GameObject* space, Engine* engine) override;
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Adds dt to the accumulator and runs a sub-step while more than FixedStep is left; the bodies'
    // contacts and the frame's pairs are emptied first. A dt of exactly 0 (a paused space) keeps
    // them. The colliders are drawn for debugging in either case.
    void Step(float dt);

    void AddBody(RigidBody* body);
    void RemoveBody(RigidBody* body);
    // Every body's contacts and this sub-step's pairs that name object are dropped.
    void ForgetObject(const GameObject* object);

    CollisionDetectionManager& GetCollisions() { return m_collisions; }
    const Array<RigidBody*>& GetBodies() const { return m_bodies; }
    // Seconds of simulation not yet run.
    float GetAccumulator() const { return m_accumulator; }

    // The physics space of a space object, or null, without a report.
    static PhysicsSpace* Find(const GameObject* space);

private:
    void SubStep();

    float m_accumulator = 0.0f;
    CollisionDetectionManager m_collisions;
    Array<RigidBody*> m_bodies;
};

LF_META_DECLARE(PhysicsSpace)

}
