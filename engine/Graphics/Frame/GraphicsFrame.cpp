// One frame of the Graphics system, step by step.
#include "Engine/Engine.h"
#include "GameObject/TimeSpace.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Graphics/Debug/DebugLines.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/Resources/Mesh.h"
#include "Graphics/Resources/Shader.h"
#include "Graphics/Resources/ShaderConstant.h"
#include "Resource/ResourceManager.h"

#include <cmath>

namespace Orlavane {

namespace {

// This frame's step of the main space's clock: 0 while it is paused, and without one.
float MainSpaceStep()
{
    GameObject* mainSpace = Name::FindObject(StringRange("MainSpace"));
    return mainSpace && mainSpace->Has<TimeSpace>() ? mainSpace->Get<TimeSpace>()->m_step : 0.0f;
}

// The spaces draw alpha-blended with back faces culled; the frame ends with blending off.
void SetFrameState(bool blend, int source, int destination, int cull)
{
    PendingState& pending = GraphicsContext::Pending();
    pending.blend.renderTarget0.blendEnable = blend;
    pending.blend.renderTarget0.srcBlend = source;
    pending.blend.renderTarget0.destBlend = destination;
    pending.rasterizer.cullMode = cull;
    pending.blendChanged = true;
    pending.rasterizerChanged = true;
}

}

void Graphics::Update()
{
    if (!m_initialized)
        return;
    ApplyWindowChange();
    ReloadChangedTargets();
    Debug::Flush(MainSpaceStep());
    BindBackBuffer();

    SetFrameState(true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, CullMode::Back);
    DrawSpaces();
    DrawModeOverlay();
    SetFrameState(false, BlendFactor::One, BlendFactor::One, CullMode::Front);

    GraphicsContext::Present();
    ReadPhysicsImage();
    CreatePendingTexture();
}

void Graphics::ApplyWindowChange()
{
    if (!m_display.IsChangePending())
        return;
    m_display.ApplyFormat();
    ResizeBackBuffer();
    m_display.EndChange();
    IVector2 size = m_display.ShownSize();
    if (Messager* messager = GetMessager(Engine::Instance()))
        messager->Send(StringRange(GraphicsMessages::WindowResized), size);
}

void Graphics::ReloadChangedTargets()
{
    // Only a file already loaded can have changed: looked up without loading, so that a missing
    // file is not reported every frame.
    ResourceManager* resources = ResourceManager::Instance();
    const auto* cell = resources ? resources->GetResources().Find(m_targetsName.Range()) : nullptr;
    GraphicsTargets* targets = cell ? dynamic_cast<GraphicsTargets*>(cell->value) : nullptr;
    if (!targets || !targets->IsChanged())
        return;
    DeleteRenderTargets();
    RebuildRenderTargets();
    targets->ClearChanged();
}

void Graphics::BindBackBuffer()
{
    RenderTarget* backBuffer = FindRenderTarget(m_backBufferName.Range());
    if (!backBuffer)
        return;
    GraphicsContext::SetRenderTarget(backBuffer->m_surface, 0);
    backBuffer->m_outputSlot = 0;
    GraphicsContext::ClearRenderTargets(Vector(0.0f, 0.0f, 0.0f, 1.0f));
}

void Graphics::DrawSpaces()
{
    const IVector2 viewport = GetViewportSize();
    const float aspect = static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
    // A minimised or degenerate window has no frame to fit the spaces to.
    if (!(aspect > 0.0f) || !std::isfinite(aspect))
        return;
    for (std::size_t i = 0; i < m_spaces.Size(); ++i)
        if (m_spaces[i]->m_activeCamera)
            m_spaces[i]->DrawPasses(aspect);
}

void Graphics::DrawModeOverlay()
{
    if (m_drawMode < 0)
        return;
    // A rebuild may have left fewer targets than the mode counts.
    if (static_cast<std::size_t>(m_drawMode) >= m_drawModeTargets.Size() || !m_drawModeTargets[m_drawMode]) {
        m_drawMode = -1;
        return;
    }
    RenderTarget* shown = m_drawModeTargets[m_drawMode];
    if (Shader* vertexShader = GetCompiledShader<VertexShader>(StringRange("FullscreenQuad.vs")))
        GraphicsContext::BindShader(vertexShader->GetShader());
    if (Shader* pixelShader = GetCompiledShader<PixelShader>(StringRange("BasicDiffuse.ps")))
        GraphicsContext::BindShader(pixelShader->GetShader());
    if (RenderTarget* backBuffer = FindRenderTarget(m_backBufferName.Range()))
        GraphicsContext::SetRenderTarget(backBuffer->m_surface, 0);
    if (shown->m_texture.Valid())
        GraphicsContext::BindTexture(shown->m_texture, 0);
    shown->m_inputSlot = 0;
    if (!m_fullscreenQuad || !m_fullscreenQuad->Bind(nullptr, 0))
        return;
    PendingState& pending = GraphicsContext::Pending();
    const int fill = pending.rasterizer.fillMode;
    pending.rasterizer.fillMode = FillMode::Solid;
    pending.depthStencil.depthEnable = false;
    pending.rasterizerChanged = true;
    pending.depthStencilChanged = true;
    GraphicsContext::Draw(m_fullscreenQuad->GetTriangleCount());
    pending.depthStencil.depthEnable = true;
    pending.rasterizer.fillMode = fill == FillMode::Solid ? FillMode::Solid : FillMode::Wireframe;
    pending.rasterizerChanged = true;
    pending.depthStencilChanged = true;
}

void Graphics::CreatePendingTexture()
{
    if (m_pendingTextures.Empty())
        return;
    if (m_pendingTextureFrames++ % PendingTextureInterval != 0)
        return;
    while (!m_pendingTextures.Empty()) {
        Texture* texture = reinterpret_cast<Texture*>(m_pendingTextures.Back());
        m_pendingTextures.PopBack();
        if (texture->Create())
            return;
    }
}

}
