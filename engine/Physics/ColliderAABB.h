#pragma once
// A box whose faces stay aligned with the world axes: the owner's scale and rotation are applied
// to its half extents, which are then made absolute.
#include "Physics/Collider.h"

namespace Orlavane {

class ColliderAABB : public Collider {
public:
    LF_OBJECT(ColliderAABB)

    ColliderAABB() : Collider(ColliderType::c_aabb) {}

    // An unturned box at the world centre, of size (2 × S ∘ m_extents) × R.
    void DrawDebug() override;
    // Signed: see Collider::TurnedBoxVolume.
    float GetVolume() const override;
    // diag(0, 0, 0, 1): no rotational inertia.
    Matrix GetInertiaTensor(float mass) const override;
    // The world centre and the world half extents.
    void GetBounds(Vector& center, Vector& halfExtents) const override;

    // |(S ∘ m_extents) × R|, lane by lane, w 0.
    Vector GetWorldHalfExtents() const;
    // The same from transform, the owner's, already found.
    Vector GetWorldHalfExtents(const Transform& transform) const;

    // Half extents before scaling.
    Vector m_extents{1.0f, 1.0f, 1.0f, 1.0f};
};

LF_META_DECLARE(ColliderAABB)

}
