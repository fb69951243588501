#include "Gameplay/Level/RotatingComponent.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Graphics/Debug/Debug.h"
#include "Math/Matrix.h"
#include "Meta/MetaClassBuilder.h"

namespace Orlavane {

namespace {

void RegisterRotatingComponentMeta(MetaData* meta)
{
    RegisterComponent<RotatingComponent>(meta);
    MetaClassBuilder<RotatingComponent> metaClass(meta);
    metaClass.GetSet<&RotatingComponent::GetSpeed, &RotatingComponent::SetSpeed>("Speed", 0);
    metaClass.GetSet<&RotatingComponent::GetAxis, &RotatingComponent::SetAxis>("Axis", 0);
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
