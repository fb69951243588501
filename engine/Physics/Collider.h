#pragma once
// The collision shape of an object, placed by the owner's Transform (position, rotation R, scale
// S); ColliderSphere, ColliderAABB and ColliderBox refine it and share its index. A collider joins
// its space's collision manager when initialised: the dynamic list when the owner has a RigidBody
// then, the static list otherwise. It also gives the volume and inertia a RigidBody's mass comes
// from, its world bounds and its debug shape.
#include "Containers/Array.h"
#include "GameObject/ObjectComponent.h"
#include "GameObject/UnorderedIntrusiveBase.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Physics/ColliderType.h"

namespace Orlavane {

class Transform;

class Collider : public ObjectComponent, public UnorderedIntrusiveBase {
public:
    LF_OBJECT(Collider)

    Collider() = default;

    // Joins the collision manager of the space's PhysicsSpace; outside a physics space it takes no
    // part in physics.
    void Initialize(GameObject* space, Engine* engine) override;
    // Leaves it; the space's bodies forget the owner.
    void Uninitialize(GameObject* space, Engine* engine) override;

    // Queues the debug shape with the current debug attributes: a point at the owner's position.
    virtual void DrawDebug();
    virtual float GetVolume() const;
    // diag(mass, mass, mass, 1).
    virtual Matrix GetInertiaTensor(float mass) const;
    // The world box around the shape: zero and zero here.
    virtual void GetBounds(Vector& center, Vector& halfExtents) const;

    // The owner's position + m_offset × R: the offset turns with the owner but is not scaled.
    // Always a point (w 1).
    Vector GetWorldCenter() const;
    // The same from transform, the owner's, already found.
    Vector GetWorldCenter(const Transform& transform) const;

    ColliderType GetType() const { return m_type; }
    // The owner's Transform, or null.
    Transform* GetTransform() const;
    // The owner's placement; the identity's parts when it has no Transform.
    const Vector& GetPosition() const;
    const Matrix& GetRotation() const;
    const Vector& GetScale() const;

    // The owner's collider, of whatever shape, or null, without a report.
    static Collider* Find(const GameObject* object);

    // The collision manager's list holding the collider; null while it is in none.
    Array<Collider*>* m_list = nullptr;
    // The shape's centre from the owner's position, in the owner's rotated frame.
    Vector m_offset;
    // A pair resolves only when both of its colliders do.
    bool m_resolves = true;

protected:
    explicit Collider(ColliderType type) : m_type(type) {}

    // The product of the x, y and z lanes of (2 × S ∘ extents) × R: signed, so that a turn that
    // flips one or three lanes gives a negative volume.
    float TurnedBoxVolume(const Vector& extents) const;
    // The owner's Transform, or an unplaced one (the identity's parts) when it has none.
    const Transform& Placement() const;

private:
    ColliderType m_type = ColliderType::c_invalid;
};

LF_META_DECLARE(Collider)

}
