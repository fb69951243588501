#include "Physics/ColliderSphere.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/MetaClassBuilder.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

void RegisterColliderSphereMeta(MetaData* meta)
{
    RegisterRefinedComponent<ColliderSphere, Collider>(meta);
    MetaClassBuilder<ColliderSphere> metaClass(meta);
    LF_META_MEMBER(metaClass, m_radius, 0);
}

constexpr float UnitSphereVolume = 4.1887903f;

float LargestLane(const Vector& v)
{
    return std::max({v.x, v.y, v.z});
}

}

LF_META_DEFINE(ColliderSphere, "ColliderSphere", RegisterColliderSphereMeta)

void ColliderSphere::DrawDebug()
{
    Debug::AttribData& sphere = Debug::DrawSphere(GetWorldCenter());
    float radius = GetBoxRadius();
    sphere.m_size = Vector(radius, radius, radius, 0.0f);
    sphere.m_transform = GetRotation();
}

float ColliderSphere::GetVolume() const
{
    return UnitSphereVolume * m_radius * m_radius * m_radius;
}

Matrix ColliderSphere::GetInertiaTensor(float mass) const
{
    float moment = 0.4f * mass * m_radius * m_radius;
    return Matrix(Vector(moment, 0.0f, 0.0f, 0.0f), Vector(0.0f, moment, 0.0f, 0.0f), Vector(0.0f, 0.0f, moment, 0.0f),
        Vector::s_unitW);
}

void ColliderSphere::GetBounds(Vector& center, Vector& halfExtents) const
{
    center = GetPosition();
    float radius = m_radius * LargestLane(AbsLanes(GetScale()));
    halfExtents = Vector(radius, radius, radius, 0.0f);
}

float ColliderSphere::GetSphereRadius() const
{
    return GetSphereRadius(Placement());
}

float ColliderSphere::GetSphereRadius(const Transform& transform) const
{
    return m_radius * Length(transform.GetScale());
}

float ColliderSphere::GetBoxRadius() const
{
    return m_radius * LargestLane(GetScale());
}

}
