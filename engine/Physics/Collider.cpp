#include "Physics/Collider.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Meta/MetaClassBuilder.h"
#include "Physics/PhysicsSpace.h"

namespace Orlavane {

namespace {

// Only its shapes are made.
void RegisterColliderMeta(MetaData* meta)
{
    RegisterComponentType<Collider>(meta);
    meta->Set(new DerivedMetaNotInstantiable<Collider>);
    MetaClassBuilder<Collider> metaClass(meta);
    LF_META_MEMBER(metaClass, m_offset, 0);
    LF_META_MEMBER(metaClass, m_resolves, 0);
}

const Vector s_origin(0.0f, 0.0f, 0.0f, 1.0f);

}

LF_META_DEFINE(Collider, "Collider", RegisterColliderMeta)

void Collider::Initialize(GameObject* space, Engine*)
{
    if (PhysicsSpace* physics = PhysicsSpace::Find(space))
        physics->GetCollisions().Add(this);
}

void Collider::Uninitialize(GameObject* space, Engine*)
{
    PhysicsSpace* physics = PhysicsSpace::Find(space);
    if (!physics || !m_list)
        return;
    physics->GetCollisions().Remove(this);
    physics->ForgetObject(m_owner);
}

void Collider::DrawDebug()
{
    Debug::DrawPoint(GetPosition());
}

float Collider::GetVolume() const
{
    return 1.0f;
}

Matrix Collider::GetInertiaTensor(float mass) const
{
    return Matrix(Vector(mass, 0.0f, 0.0f, 0.0f), Vector(0.0f, mass, 0.0f, 0.0f), Vector(0.0f, 0.0f, mass, 0.0f),
        Vector::s_unitW);
}

void Collider::GetBounds(Vector& center, Vector& halfExtents) const
{
    center = Vector::s_zero;
    halfExtents = Vector::s_zero;
}

Vector Collider::GetWorldCenter() const
{
    return GetWorldCenter(Placement());
}

Vector Collider::GetWorldCenter(const Transform& transform) const
{
    Vector center = transform.GetPosition() + m_offset * transform.GetRotation();
    center.w = 1.0f;
    return center;
}

const Transform& Collider::Placement() const
{
    if (const Transform* transform = GetTransform())
        return *transform;
    static const Transform unplaced;
    return unplaced;
}

Transform* Collider::GetTransform() const
{
    return Transform::Find(m_owner);
}

const Vector& Collider::GetPosition() const
{
    const Transform* transform = GetTransform();
    return transform ? transform->GetPosition() : s_origin;
}

const Matrix& Collider::GetRotation() const
{
    const Transform* transform = GetTransform();
    return transform ? transform->GetRotation() : Matrix::s_identity;
}

const Vector& Collider::GetScale() const
{
    const Transform* transform = GetTransform();
    return transform ? transform->GetScale() : Vector::s_oneXYZ;
}

float Collider::TurnedBoxVolume(const Vector& extents) const
{
    Vector size = MultiplyLanes(GetScale(), extents) * 2.0f * GetRotation();
    return size.x * size.y * size.z;
}

Collider* Collider::Find(const GameObject* object)
{
    return object ? static_cast<Collider*>(object->Components()[GetMetaData<Collider>()->ComponentId()]) : nullptr;
}

}
