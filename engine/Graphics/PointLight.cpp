#include "Graphics/PointLight.h"

#include "GameObject/ComponentRegistration.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/Shader.h"
#include "Graphics/Resources/ShaderConstant.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

namespace {

void RegisterPointLightMeta(MetaData* meta)
{
    RegisterComponent<PointLight>(meta);
    MetaClassBuilder<PointLight> metaClass(meta);
    LF_META_MEMBER(metaClass, m_radius, 1);
    LF_META_MEMBER(metaClass, m_diffuse, 1);
    LF_META_MEMBER(metaClass, m_positionOffset, 1);
    LF_META_MEMBER(metaClass, m_meshFile, 0);
    LF_META_MEMBER(metaClass, m_enabled, 0);
}

GraphicsSpace* SpaceRendererOf(GameObject* space, GameObject* owner)
{
    GameObject* holder = space ? space : owner;
    return holder && holder->Has<GraphicsSpace>() ? holder->Get<GraphicsSpace>() : nullptr;
}

}

LF_META_DEFINE(PointLight, "PointLight", RegisterPointLightMeta)

void PointLight::Initialize(GameObject* space, Engine*)
{
    m_baseRadius = m_radius;
    ResourceManager* resources = ResourceManager::Instance();
    if (!m_meshFile.Empty() && resources) {
        m_mesh = resources->GetResource<Mesh>(m_meshFile.Range());
        if (m_mesh && GraphicsContext::IsDeviceReady())
            m_mesh->Upload();
    }
    if (GraphicsSpace* renderer = SpaceRendererOf(space, m_owner))
        IntrusiveAppend(renderer->m_lights, this);
}

void PointLight::Uninitialize(GameObject* space, Engine*)
{
    if (GraphicsSpace* renderer = SpaceRendererOf(space, m_owner))
        IntrusiveRemove(renderer->m_lights, this);
}

void PointLight::Draw(const Camera& camera, Shader* pixel, Shader* vertex)
{
    if (!m_enabled || !m_mesh)
        return;
    Transform* transform = Transform::Find(m_owner);
    const Matrix world = transform ? transform->GetWorldMatrix() : Matrix::s_identity;
    const Vector centre = m_positionOffset * world;
    const float size = 2.0f * m_radius;
    const Matrix model(Vector(size, 0.0f, 0.0f, 0.0f), Vector(0.0f, size, 0.0f, 0.0f), Vector(0.0f, 0.0f, size, 0.0f),
        Vector(centre.x, centre.y, centre.z, 1.0f));
    const Matrix modelView = model * camera.GetViewMatrix();
    SetShaderConstant(vertex, "modelMatrix", model);
    SetShaderConstant(vertex, "modelViewMatrix", modelView);
    SetShaderConstant(vertex, "modelViewProjMatrix", modelView * camera.GetProjection());
    const float scale = 1.0f / 255.0f;
    SetShaderConstant(pixel, "light_pos", -modelView.m_3);
    SetShaderConstant(pixel, "light_diffuse",
        Vector(m_diffuse.r * scale, m_diffuse.g * scale, m_diffuse.b * scale, m_diffuse.a * scale));
    SetShaderConstant(pixel, "light_radius", m_radius);
    if (m_mesh->Bind(nullptr, 0))
        GraphicsContext::Draw(m_mesh->GetTriangleCount());
}

}
