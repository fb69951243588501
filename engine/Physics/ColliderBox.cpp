#include "Physics/ColliderBox.h"

#include "GameObject/ComponentRegistration.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterColliderBoxMeta(MetaData* meta)
{
    RegisterRefinedComponent<ColliderBox, Collider>(meta);
    MetaClassBuilder<ColliderBox> metaClass(meta);
    LF_META_MEMBER(metaClass, m_extents, 0);
}

}

LF_META_DEFINE(ColliderBox, "ColliderBox", RegisterColliderBoxMeta)

void ColliderBox::DrawDebug()
{
    Debug::AttribData& box = Debug::DrawBox(GetWorldCenter());
    box.m_size = GetLocalHalfExtents() * 2.0f;
    box.m_size.w = 0.0f;
    box.m_transform = GetRotation();
}

float ColliderBox::GetVolume() const
{
    return TurnedBoxVolume(m_extents);
}

Matrix ColliderBox::GetInertiaTensor(float mass) const
{
    Vector size = m_extents * 2.0f;
    Vector squares = MultiplyLanes(size, size);
    float scale = mass / 12.0f;
    return Matrix(Vector(scale * (squares.y + squares.z), 0.0f, 0.0f, 0.0f),
        Vector(0.0f, scale * (squares.x + squares.z), 0.0f, 0.0f),
        Vector(0.0f, 0.0f, scale * (squares.x + squares.y), 0.0f), Vector::s_unitW);
}

void ColliderBox::GetBounds(Vector& center, Vector& halfExtents) const
{
    if (!GetTransform()) {
        center = Vector::s_zero;
        halfExtents = AbsLanes(m_extents);
    } else {
        center = GetWorldCenter();
        halfExtents = AbsLanes(AbsLanes(GetLocalHalfExtents()) * GetRotation());
    }
    halfExtents.w = 0.0f;
}

Vector ColliderBox::GetLocalHalfExtents() const
{
    return MultiplyLanes(GetScale(), m_extents);
}

}
