#include "Graphics/GraphicsSpace.h"

#include "Engine/Engine.h"
#include "GameObject/SpaceMessages.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/ComponentRegistration.h"
#include "Graphics/Camera.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Frame/ViewportFit.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceManager.h"

namespace Orlavane {

namespace {

void RegisterGraphicsSpaceMeta(MetaData* meta)
{
    RegisterComponent<GraphicsSpace>(meta);
    MetaClassBuilder<GraphicsSpace> metaClass(meta);
    LF_META_MEMBER(metaClass, m_passName, 0);
    LF_META_MEMBER(metaClass, m_drawPriority, 0);
    LF_META_MEMBER(metaClass, m_selfIllumination, 1);
    // Reflected so that a level's timeline can fade its space in.
    LF_META_MEMBER(metaClass, m_dimLevel, 0);
}

}

LF_META_DEFINE(GraphicsSpace, "GraphicsSpace", RegisterGraphicsSpaceMeta)

void GraphicsSpace::Initialize(GameObject*, Engine* engine)
{
    m_shaderTime = 0.0f;
    if (Graphics* graphics = GetGraphics())
        graphics->AddSpace(this);
    if (engine)
        m_owner->Listen(engine, String::FromLiteral(GraphicsMessages::ResolutionChanged),
            VariantFunction::BindLambda([this](Object*, IVector2) { OnResolutionChanged(); }));
    m_owner->Listen(m_owner, String::FromLiteral("SetSelfIllumination"),
        VariantFunction::BindLambda([this](Object*, float level) { m_selfIllumination = level; }));
    m_owner->Listen(m_owner, String::FromLiteral(GraphicsMessages::SetObjectColor),
        VariantFunction::BindLambda([this](Object*, const Vector& color) { m_objectColor = color; }));
    m_owner->Listen(m_owner, String::FromLiteral(SpaceMessages::LevelLoaded), VariantFunction::BindLambda([](Object*) {
        if (Graphics* graphics = GetGraphics())
            graphics->ClearPhysicsPixels();
    }));
}

void GraphicsSpace::Uninitialize(GameObject*, Engine*)
{
    m_drawGroupTable.Clear();
    if (Graphics* graphics = GetGraphics())
        graphics->RemoveSpace(this);
}

void GraphicsSpace::AddCamera(Camera* camera)
{
    IntrusiveAppend(m_cameras, camera);
    if (Graphics* graphics = GetGraphics()) {
        const IVector2 viewport = graphics->GetViewportSize();
        camera->SetViewportSize(viewport.x, viewport.y);
    }
    if (m_cameras.Size() == 1 || camera->m_priority)
        m_activeCamera = camera;
}

void GraphicsSpace::RemoveCamera(Camera* camera)
{
    IntrusiveRemove(m_cameras, camera);
    m_activeCamera = m_cameras.Empty() ? nullptr : m_cameras[0];
}

void GraphicsSpace::AddRenderComponent(RenderComponent* component)
{
    const InstanceKey key = InstanceKey::FromComponent(*component);
    for (const String& name : component->GetDrawGroups()) {
        auto* groups = m_drawGroupTable.Find(name);
        if (!groups)
            groups = m_drawGroupTable.Insert(name, DrawGroup(), false);
        auto* batch = groups->value.Find(key);
        if (!batch)
            batch = groups->value.Insert(key, InstanceGroup(), false);
        batch->value.m_components.PushBack(component);
    }
}

bool GraphicsSpace::RemoveRenderComponent(RenderComponent* component)
{
    bool found = false;
    for (const String& name : component->GetDrawGroups()) {
        auto* groups = m_drawGroupTable.Find(name);
        if (!groups)
            continue;
        // Every batch: the component's key may have changed since it joined.
        for (auto& batch : groups->value) {
            Array<RenderComponent*>& members = batch.value.m_components;
            for (std::size_t i = 0; i < members.Size(); ++i) {
                if (members[i] != component)
                    continue;
                members[i] = members.Back();
                members.PopBack();
                found = true;
                break;
            }
        }
    }
    return found;
}

void GraphicsSpace::OnResolutionChanged()
{
    if (Graphics* graphics = GetGraphics()) {
        const IVector2 viewport = FitToAspect(graphics->GetBackBufferSize(), graphics->GetCurrentAspect());
        for (Camera* camera : m_cameras) {
            camera->SetViewportSize(viewport.x, viewport.y);
            camera->BuildProjection();
        }
    }
    if (m_owner->m_messager)
        m_owner->m_messager->Send(StringRange(GraphicsMessages::ViewportResized));
}

void GraphicsSpace::DrawPasses(float frameAspect)
{
    ResourceManager* resources = ResourceManager::Instance();
    GraphicsPass* passes = resources ? resources->GetResource<GraphicsPass>(m_passName.Range()) : nullptr;
    if (passes)
        for (const GraphicsPass::Pass& pass : passes->GetPasses())
            DrawPass(pass, frameAspect);
    m_shaderTime += ClockStep();
}

float GraphicsSpace::ClockStep() const
{
    return m_owner->Has<TimeSpace>() ? m_owner->Get<TimeSpace>()->m_step : 0.0f;
}

}
