// The constants a space sends each pass and each batch, and the instance rows of its batches.
#include "GameObject/TimeSpace.h"
#include "GameObject/GameObject.h"
#include "GameObject/Transform.h"
#include "Graphics/Camera.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GameplayLinks.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Shader.h"
#include "Graphics/Resources/ShaderConstant.h"

#include <cstdlib>

namespace Orlavane {

namespace {

// Columns 0 to 2 of a world matrix: dotted with a model point (x, y, z, 1) they give its world
// x, y and z.
void ColumnsOf(const Matrix& world, InstanceVertex& instance)
{
    NoAlignVector4* rows[] = {&instance.world0, &instance.world1, &instance.world2};
    for (int column = 0; column < 3; ++column)
        *rows[column] = NoAlignVector4{world.m_0[column], world.m_1[column], world.m_2[column], world.m_3[column]};
}

}

void GraphicsSpace::SetPassConstants(const GraphicsPass::Pass& pass, Shader* pixel, Shader* vertex, Shader* geometry)
{
    const Camera& camera = *m_activeCamera;
    const RenderTarget* first = GetGraphics()->FindRenderTarget(pass.m_outputs[0].Range());
    const IVector2 size = first ? Graphics::SizeOf(*first) : IVector2();
    const float w = static_cast<float>(size.x);
    const float h = static_cast<float>(size.y);
    const Vector posToUv(1.0f / (w - 1.0f), 1.0f / (h - 1.0f), 0.0f, 0.0f);
    const Vector bufferDim(w, h, 0.0f, 0.0f);
    SetShaderConstant(pixel, "pos_to_uv", posToUv);
    SetShaderConstant(vertex, "pos_to_uv", posToUv);
    SetShaderConstant(pixel, "buffer_dim", bufferDim);
    SetShaderConstant(vertex, "buffer_dim", bufferDim);
    for (Shader* stage : {pixel, vertex}) {
        SetShaderConstant(stage, "near_plane", camera.m_near);
        SetShaderConstant(stage, "far_plane", camera.m_far);
    }
    SetShaderConstant(pixel, "time", m_shaderTime);
    SetShaderConstant(pixel, "random", static_cast<float>(std::rand() % 1000) * 0.001f);
    SetShaderConstant(pixel, "dim_level", m_dimLevel);
    SetShaderConstant(pixel, "color", m_objectColor);
    if (geometry) {
        SetShaderConstant(geometry, "cam_pos", camera.GetPosition());
        SetShaderConstant(geometry, "cam_forward", -camera.GetBackward());
    }
}

void GraphicsSpace::SetObjectConstants(const InstanceKey& key, Shader* pixel, Shader* vertex)
{
    SetShaderConstant(pixel, "alpha", key.m_alpha);
    SetShaderConstant(pixel, "emissive_color", key.m_emissiveColor);
    SetShaderConstant(pixel, "self_illumination", m_selfIllumination);
    SetShaderConstant(pixel, "emissive_power", key.m_emissivePower);
    SetShaderConstant(pixel, "normalmap_power", key.m_normalMapPower);
    SetShaderConstant(vertex, "scale", key.m_scale);
    SetShaderConstant(pixel, "obj_id", key.m_objectId);
    SetShaderConstant(pixel, "tex_offset", key.m_texOffset);
    if (m_objectColor.w < 0.001f)
        SetShaderConstant(pixel, "color", key.m_color);
}

bool GraphicsSpace::BuildInstance(RenderComponent& component, const Matrix& viewProjection, InstanceVertex& instance)
{
    if (component.m_fullscreenQuad) {
        instance = InstanceVertex{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
        return true;
    }
    Transform* transform = Transform::Find(component.GetOwner());
    if (!transform) {
        ColumnsOf(Matrix::s_identity, instance);
        return true;
    }
    if (!component.m_projected) {
        ColumnsOf(transform->GetWorldMatrix(), instance);
        return true;
    }
    // The avatar is drawn over the view at its projected point, in device coordinates.
    const Vector position = transform->GetPosition();
    const Vector scale = transform->GetScale();
    const Vector clip = position * viewProjection;
    if (clip.w == 0.0f)
        return false;
    const float ratio = m_activeCamera->GetViewportWidth() != 0
        ? static_cast<float>(m_activeCamera->GetViewportHeight())
            / static_cast<float>(m_activeCamera->GetViewportWidth())
        : 1.0f;
    transform->ModifyPosition() = clip / clip.w + Vector(0.0f, SpriteOffsetOf(component.GetOwner()), 0.0f, 0.0f);
    transform->ModifyRotation() = Matrix::s_identity;
    transform->ModifyScale() = Vector(ratio * scale.x, scale.y, scale.z, 0.0f);
    ColumnsOf(transform->GetWorldMatrix(), instance);
    transform->SetPosition(position);
    transform->SetScale(scale);
    return true;
}

void GraphicsSpace::BuildInstanceBuffer(InstanceGroup& group, const Matrix& viewProjection)
{
    if (m_owner->Has<TimeSpace>()) {
        const u32 updates = m_owner->Get<TimeSpace>()->m_frameCount;
        if (updates == group.m_buildStamp)
            return;
        group.m_buildStamp = updates;
    }
    group.m_instances.Clear();
    group.m_instances.Reserve(group.m_components.Size());
    for (RenderComponent* component : group.m_components) {
        InstanceVertex instance;
        if (component->IsVisible() && BuildInstance(*component, viewProjection, instance))
            group.m_instances.PushBack(instance);
    }
    if (!group.m_instanceBuffer.Valid())
        group.m_instanceBuffer = Handle<VertexBuffer>::Make(static_cast<int>(sizeof(InstanceVertex)), true);
    VertexBuffer& buffer = *group.m_instanceBuffer;
    if (!buffer.GetBuffer().Valid())
        buffer.Create();
    if (!group.m_instances.Empty())
        buffer.Write(static_cast<int>(group.m_instances.Size() * sizeof(InstanceVertex)), group.m_instances.Data());
}

}
