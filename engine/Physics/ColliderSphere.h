#pragma once
// A sphere of m_radius around the collider's world centre. Its volume and inertia ignore the
// scale; the collision tests scale the radius by the length of the whole Scale vector against
// another sphere and by the largest of its x, y and z against a box.
#include "Physics/Collider.h"

namespace Orlavane {

class ColliderSphere : public Collider {
public:
    LF_OBJECT(ColliderSphere)

    ColliderSphere() : Collider(ColliderType::c_sphere) {}

    // A sphere at the world centre, radius m_radius × max(S), turned by R.
    void DrawDebug() override;
    // 4/3 π m_radius³.
    float GetVolume() const override;
    // diag(0.4 mass r², 0.4 mass r², 0.4 mass r², 1).
    Matrix GetInertiaTensor(float mass) const override;
    // Around the owner's position (the offset left out), m_radius × the largest absolute scale lane.
    void GetBounds(Vector& center, Vector& halfExtents) const override;

    // m_radius × |S| over all four lanes: √3 × m_radius for the scale (1, 1, 1, 0).
    float GetSphereRadius() const;
    // The same from transform, the owner's, already found.
    float GetSphereRadius(const Transform& transform) const;
    // m_radius × max(S.x, S.y, S.z).
    float GetBoxRadius() const;

    float m_radius = 0.0f;
};

LF_META_DECLARE(ColliderSphere)

}
