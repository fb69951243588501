#include "GameObject/Transform.h"

#include "Containers/ReportError.h"
#include "GameObject/Children.h"
#include "GameObject/ComponentRegistration.h"
#include "GameObject/GameObject.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

namespace {

// None of the three reloads: refreshing an object from its prototype never moves it.
void RegisterTransformMeta(MetaData* meta)
{
    RegisterComponent<Transform>(meta);
    MetaClassBuilder<Transform> metaClass(meta);
    metaClass.GetSet<&Transform::GetPosition, &Transform::SetPosition>("Position", 0);
    metaClass.GetSet<&Transform::GetRotation, &Transform::SetRotation>("Rotation", 0);
    metaClass.GetSet<&Transform::GetScale, &Transform::SetScale>("Scale", 0);
}

// 2^-23: below it a scale is taken to be unset.
constexpr float SmallestScale = 1.0f / 8388608.0f;

}

LF_META_DEFINE(Transform, "Transform", RegisterTransformMeta)

Transform::Transform(const Transform& other)
    : ObjectComponent(other), m_position(other.m_position), m_rotation(other.m_rotation), m_scale(other.m_scale)
{
}

Transform& Transform::operator=(const Transform& other)
{
    ObjectComponent::operator=(other);
    m_position = other.m_position;
    m_rotation = other.m_rotation;
    m_scale = other.m_scale;
    m_worldMatrix = other.m_worldMatrix;
    Changed();
    return *this;
}

void Transform::Initialize(GameObject*, Engine*)
{
    Sanitize();
}

void Transform::Sanitize()
{
    m_position.w = 1.0f;
    if (Dot(m_scale, m_scale) < SmallestScale)
        m_scale = Vector::s_oneXYZ;
    m_dirty = true;
}

void Transform::SetPosition(const Vector& position)
{
    m_position = position;
    Changed();
}

void Transform::SetRotation(const Matrix& rotation)
{
    m_rotation = rotation;
    Changed();
}

void Transform::SetScale(const Vector& scale)
{
    m_scale = scale;
    Changed();
}

void Transform::Set(const Vector& position, const Matrix& rotation, const Vector& scale)
{
    m_position = position;
    m_rotation = rotation;
    m_scale = scale;
    Changed();
}

void Transform::Changed()
{
    m_dirty = true;
    // Children::Find in place: every move of every placed object passes here.
    if (!m_owner)
        return;
    if (auto* children = static_cast<Children*>(m_owner->Components()[GetMetaData<Children>()->ComponentId()]))
        children->UpdateChildren();
}

void Transform::WarnModify(const char* what) const
{
    if (Children::Find(m_owner))
        LF_ERROR("Cannot use %s on objects with children. Switch to Get/Set.", what);
}

Vector& Transform::ModifyPosition()
{
    WarnModify("ModifyPosition");
    m_dirty = true;
    return m_position;
}

Matrix& Transform::ModifyRotation()
{
    WarnModify("ModifyRotation");
    m_dirty = true;
    return m_rotation;
}

Vector& Transform::ModifyScale()
{
    WarnModify("ModifyScale");
    m_dirty = true;
    return m_scale;
}

Transform* Transform::Find(const GameObject* object)
{
    return object ? static_cast<Transform*>(object->Components()[GetMetaData<Transform>()->ComponentId()]) : nullptr;
}

const Matrix& Transform::GetWorldMatrix()
{
    if (!m_dirty)
        return m_worldMatrix;
    // The scale matrix is diagonal: its product with the rotation scales the rotation's rows.
    m_worldMatrix.m_0 = m_rotation.m_0 * m_scale.x;
    m_worldMatrix.m_1 = m_rotation.m_1 * m_scale.y;
    m_worldMatrix.m_2 = m_rotation.m_2 * m_scale.z;
    m_worldMatrix.m_3 = Vector(m_position.x, m_position.y, m_position.z, 1.0f);
    m_dirty = false;
    return m_worldMatrix;
}

void Transform::RotateAbout(const Matrix& rotation, const Vector& pivot)
{
    Vector offset = m_position - pivot;
    m_rotation = m_rotation * rotation;
    m_position = pivot + offset * rotation;
    m_dirty = true;
}

}
