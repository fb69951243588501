#include "Graphics/Camera.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Name.h"
#include "GameObject/Transform.h"
#include "Graphics/GameplayLinks.h"
#include "Graphics/GraphicsSpace.h"
#include "Math/Orthonormal.h"
#include "Math/Viewport.h"
#include "Meta/MetaClassBuilder.h"
#include "Physics/Raycast.h"

#include <cmath>
#include <numbers>

namespace Orlavane {

namespace {

void RegisterCameraMeta(MetaData* meta)
{
    RegisterComponent<Camera>(meta);
    MetaClassBuilder<Camera> metaClass(meta);
    LF_META_MEMBER(metaClass, m_offset, 1);
    LF_META_MEMBER(metaClass, m_near, 1);
    LF_META_MEMBER(metaClass, m_far, 1);
    LF_META_MEMBER(metaClass, m_priority, 1);
}

}

LF_META_DEFINE(Camera, "Camera", RegisterCameraMeta)

Transform* Camera::GetTransform() const
{
    return GetSibling<Transform>();
}

GraphicsSpace* Camera::SpaceRenderer(GameObject* space) const
{
    // An object made outside any space (a tool, a benchmark) has no renderer: not an error.
    GameObject* holder = space ? space : m_owner;
    return holder && holder->Has<GraphicsSpace>() ? holder->Get<GraphicsSpace>() : nullptr;
}

void Camera::Initialize(GameObject* space, Engine*)
{
    if (GraphicsSpace* renderer = SpaceRenderer(space))
        renderer->AddCamera(this);
    BuildProjection();
}

void Camera::Uninitialize(GameObject* space, Engine*)
{
    if (GraphicsSpace* renderer = SpaceRenderer(space))
        renderer->RemoveCamera(this);
}

Vector Camera::GetPosition() const
{
    return GetTransform()->GetPosition() + m_offset;
}

Matrix Camera::GetViewMatrix() const
{
    Matrix world = GetTransform()->GetWorldMatrix();
    world.m_3 += m_offset;
    return Matrix::Inverse(world);
}

Vector Camera::GetRight() const
{
    return GetTransform()->GetWorldMatrix().m_0;
}

Vector Camera::GetUp() const
{
    return GetTransform()->GetWorldMatrix().m_1;
}

Vector Camera::GetBackward() const
{
    return GetTransform()->GetWorldMatrix().m_2;
}

void Camera::LookAt(const Vector& target, const Vector& up)
{
    LookInDirection(target - GetTransform()->GetPosition(), up);
}

void Camera::LookInDirection(const Vector& direction, const Vector& up)
{
    Transform* transform = GetTransform();
    Matrix rotation = transform->GetRotation();
    rotation.m_2 = -direction;
    Matrix turned;
    if (!Orthonormalized(rotation, up, turned))
        return;
    transform->ModifyRotation().m_2 = -direction;
    transform->SetRotation(turned);
}

void Camera::OrthonormalizeWithUp(const Vector& up)
{
    Transform* transform = GetTransform();
    Matrix turned;
    if (Orthonormalized(transform->GetRotation(), up, turned))
        transform->SetRotation(turned);
}

Vector Camera::Project(const Vector& point) const
{
    Vector clip = point * GetViewMatrix() * m_projection;
    return clip / clip.w;
}

Vector Camera::Unproject(const Vector& screen) const
{
    Viewport unit;
    Vector world;
    if (!unit.Unproject(world, screen, m_projection, GetViewMatrix(), Matrix::s_identity))
        return Vector();
    return world;
}

void Camera::SetViewportSize(int width, int height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
}

void Camera::BuildProjection()
{
    if (m_viewportWidth <= 0 || m_viewportHeight <= 0)
        return;
    const float aspect = static_cast<float>(m_viewportWidth) / static_cast<float>(m_viewportHeight);
    m_projection = Matrix::PerspectiveFovRH(std::numbers::pi_v<float> / 3.0f, aspect, m_near, m_far);
}

bool Camera::IsPointOccluded(const Vector& point) const
{
    const Vector eye = GetPosition();
    const float distance = Length(point - eye);
    if (!(distance > 0.0f))
        return false;
    Vector direction = (point - eye) / distance;
    direction.w = 0.0f;

    RaycastOptions options;
    options.ignore.PushBack(m_owner);
    for (const char* name : {"ProjectedPlayer", "Goal", "DeathBorder"})
        options.ignore.PushBack(Name::FindObject(StringRange(name)));
    options.noSphereFallback = true;
    options.projectedOnly = true;
    options.useProjectedMesh = true;
    RaycastHit hit;
    if (!Raycast(eye, direction, eye, hit, options))
        return false;
    GameObject* surface = AvatarSurface();
    if (surface && hit.object != surface)
        return true;
    return distance >= Length(hit.point - eye) + 0.01f;
}

}
