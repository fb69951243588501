#pragma once
// A box that turns with its object: half extents S ∘ m_extents in the owner's rotated frame. It
// meets spheres only.
#include "Physics/Collider.h"

namespace Orlavane {

class ColliderBox : public Collider {
public:
    LF_OBJECT(ColliderBox)

    ColliderBox() : Collider(ColliderType::c_box) {}

    // A box at the world centre, of size 2 × S ∘ m_extents, turned by R.
    void DrawDebug() override;
    // Signed, as an AABB's.
    float GetVolume() const override;
    // The solid box's tensor of the unscaled extents, with 1 in the last diagonal place.
    Matrix GetInertiaTensor(float mass) const override;
    // The world centre and |(|S ∘ m_extents|) × R|.
    void GetBounds(Vector& center, Vector& halfExtents) const override;

    // S ∘ m_extents: the half extents in the box's own frame, unturned.
    Vector GetLocalHalfExtents() const;

    // Half extents before scaling.
    Vector m_extents{1.0f, 1.0f, 1.0f, 1.0f};
};

LF_META_DECLARE(ColliderBox)

}
