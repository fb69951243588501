#include "Physics/ColliderAABB.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterColliderAABBMeta(MetaData* meta)
{
    RegisterRefinedComponent<ColliderAABB, Collider>(meta);
    MetaClassBuilder<ColliderAABB> metaClass(meta);
    LF_META_MEMBER(metaClass, m_extents, 0);
}

}

LF_META_DEFINE(ColliderAABB, "ColliderAABB", RegisterColliderAABBMeta)

void ColliderAABB::DrawDebug()
{
    Debug::AttribData& box = Debug::DrawBox(GetWorldCenter());
    box.m_size = MultiplyLanes(GetScale(), m_extents) * 2.0f * GetRotation();
    box.m_size.w = 0.0f;
}

float ColliderAABB::GetVolume() const
{
    return TurnedBoxVolume(m_extents);
}

Matrix ColliderAABB::GetInertiaTensor(float) const
{
    return Matrix(Vector::s_zero, Vector::s_zero, Vector::s_zero, Vector::s_unitW);
}

void ColliderAABB::GetBounds(Vector& center, Vector& halfExtents) const
{
    if (!GetTransform()) {
        center = Vector::s_zero;
        halfExtents = AbsLanes(m_extents);
        halfExtents.w = 0.0f;
        return;
    }
    center = GetWorldCenter();
    halfExtents = GetWorldHalfExtents();
}

Vector ColliderAABB::GetWorldHalfExtents() const
{
    return GetWorldHalfExtents(Placement());
}

Vector ColliderAABB::GetWorldHalfExtents(const Transform& transform) const
{
    Vector half = AbsLanes(MultiplyLanes(transform.GetScale(), m_extents) * transform.GetRotation());
    half.w = 0.0f;
    return half;
}

}
