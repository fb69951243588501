#include "Gameplay/Level/RotatingComponent.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Math/Matrix.h"
#include "Meta/MetaClass.h"

namespace Orlavane {

namespace {

void RegisterRotatingComponentMeta(MetaData* meta)
{
    RegisterComponent<RotatingComponent>(meta);
    MetaClass* metaClass = new MetaClass;
    metaClass->AddGetSet(String::FromLiteral("Speed"), GetMetaData<float>(), 0,
        VariantFunction::FromMethod<&RotatingComponent::GetSpeed>(),
        VariantFunction::FromMethod<&RotatingComponent::SetSpeed>());
    metaClass->AddGetSet(String::FromLiteral("Axis"), GetMetaData<Vector>(), 0,
        VariantFunction::FromMethod<&RotatingComponent::GetAxis>(),
        VariantFunction::FromMethod<&RotatingComponent::SetAxis>());
    meta->Set(metaClass);
}

}

LF_META_DEFINE(RotatingComponent, "RotatingComponent", RegisterRotatingComponentMeta)

void RotatingComponent::Update(float dt)
{
    Transform* transform = GetSibling<Transform>();
    if (transform && !Debug::s_hidden) {
        Debug::AttribData& arrow = Debug::DrawArrow(transform->GetPosition(), m_axis);
        arrow.m_color = arrow.m_endColor = RGBA(0xFFFF1493u);
    }
    m_elapsed += dt;
    if (transform)
        transform->SetRotation(transform->GetRotation() * Matrix::RotationAxis(m_axis, m_speed * dt));
}

void RotatingComponent::SetSpeed(float speed)
{
    float old = m_speed;
    m_speed = speed;
    Rebase(m_axis, old);
}

void RotatingComponent::SetAxis(const Vector& axis)
{
    Vector old = m_axis;
    m_axis = axis;
    Rebase(old, m_speed);
}

void RotatingComponent::Rebase(const Vector& oldAxis, float oldSpeed)
{
    if (!HasSibling<Transform>())
        return;
    Transform* transform = GetSibling<Transform>();
    Matrix start = transform->GetRotation() * Matrix::RotationAxis(oldAxis, -(m_elapsed * oldSpeed));
    transform->SetRotation(start * Matrix::RotationAxis(m_axis, m_elapsed * m_speed));
}

}
