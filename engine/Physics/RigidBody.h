#pragma once
// Makes an object a moving body of its space's physics: the velocity each sub-step integrates,
// the mass and inverse inertia the collision response uses (from Density and the sibling
// Collider's volume), an enabled switch, and the contacts of the current frame step, which game
// code reads. A body whose mass comes out below 0.0001 is static (inverse mass 0) but its collider
// is still tested as a dynamic one.
#include "Containers/Array.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/Vector.h"

namespace Orlavane {

class Collider;
struct CollisionPair;

class RigidBody : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(RigidBody)

    // One pair the body took part in: the other collider's owner and the pair.
    struct Contact {
        GameObject* other = nullptr;
        CollisionPair* pair = nullptr;
    };

    // Joins the space's PhysicsSpace and computes the mass when it is still pending. Outside a
    // physics space it takes no part in physics.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves it; the space's bodies forget the owner.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Sets Density and recomputes the mass and inverse inertia from the collider. Without a
    // collider it does nothing while the component is still being read (before it is
    // initialised), and reports afterwards.
    void SetDensity(float density);
    float GetDensity() const { return m_density; }

    // The owner's collider of whatever shape; a missing one is reported.
    Collider* GetCollider() const;
    bool HasCollider() const;

    // Once per frame step.
    void ClearContacts() { m_contacts.Clear(); }
    void AddContact(GameObject* other, CollisionPair* pair);
    // Drops the contacts with object, which is leaving the space.
    void ForgetObject(const GameObject* object);
    // Every pair of every sub-step of the current frame step, in the order they were found.
    const Array<Contact>& GetContacts() const { return m_contacts; }

    // Applies gravity (unless static or already falling at the limit) and moves the owner by the
    // velocity over one sub-step; its children follow.
    void Integrate();

    Vector& Velocity() { return m_velocity; }
    const Vector& GetVelocity() const { return m_velocity; }
    void SetVelocity(const Vector& velocity) { m_velocity = velocity; }
    // Kept for data and game code; physics never turns a body.
    Quaternion& AngularVelocity() { return m_angularVelocity; }
    const Quaternion& GetAngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const Quaternion& velocity) { m_angularVelocity = velocity; }
    // A disabled body neither falls nor moves; its collider is still tested.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // 0 for a static body.
    float GetInverseMass() const { return m_inverseMass; }
    const Matrix& GetInverseInertia() const { return m_inverseInertia; }

    // The owner's body, or null, without a report.
    static RigidBody* Find(const GameObject* object);

private:
    Vector m_velocity;
    Quaternion m_angularVelocity{1.0f, 0.0f, 0.0f, 0.0f};
    Matrix m_inverseInertia;
    bool m_enabled = true;
    Array<Contact> m_contacts;
    float m_inverseMass = 1.0f;
    float m_density = 1.0f;
    // Set until the component has been initialised or its mass computed.
    bool m_massPending = true;
};

LF_META_DECLARE(RigidBody)

}
