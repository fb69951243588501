// One pass of a space: its shaders, constants, outputs and inputs, clears, viewport and state,
// then its draw groups, and the state put back.
#include "Containers/FailIf.h"
#include "GameObject/GameObject.h"
#include "GameObject/Name.h"
#include "Graphics/Camera.h"
#include "Graphics/Debug/DebugLines.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GameplayLinks.h"
#include "Graphics/Graphics.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/PointLight.h"
#include "Graphics/RenderComponent.h"
#include "Graphics/Resources/Shader.h"
#include "Graphics/Resources/ShaderConstant.h"
#include "Graphics/Resources/DynamicTexture.h"
#include "Graphics/Resources/Texture.h"
#include "Graphics/Frame/ViewportFit.h"
#include "Resource/ResourceManager.h"
#include "Containers/ReportError.h"

#include <algorithm>
#include <cmath>

namespace Orlavane {

namespace {

// The state a pass changes and puts back.
struct SavedState {
    int source;
    int destination;
    bool depthEnable;
    int depthWriteMask;
    int depthFunc;
    int cullMode;
    int fillMode;
};

// The page shader samples its texture (linear, wrapping) and writes the texel's alpha times the
// object's alpha with its colour times 1 - dim_level, clamped: a texel of alpha 0 adds nothing to
// the colour behind and writes alpha 0 under the over blend, one of alpha 1 on an object of alpha 1
// writes its colour and alpha 1.
const StringRange PageShader("Page.ps");
// The dim shader writes black at the dim level's opacity (clamped): at 0 or below, nothing to the
// colour behind and alpha 0 under the over blend.
const StringRange DimShader("Dim.ps");

bool g_drawShortcuts = true;

// Colour by source alpha over the destination, the source's alpha written, every channel written:
// the frame's blend for the spaces, the one state the shortcuts are exact under.
bool IsOverBlend(const BlendDesc& blend)
{
    const RenderTargetBlendDesc& t = blend.renderTarget0;
    return !blend.alphaToCoverageEnable && t.blendEnable && t.srcBlend == BlendFactor::SrcAlpha
        && t.destBlend == BlendFactor::InvSrcAlpha && t.blendOp == BlendOp::Add && t.srcBlendAlpha == BlendFactor::One
        && t.destBlendAlpha == BlendFactor::Zero && t.blendOpAlpha == BlendOp::Add && t.renderTargetWriteMask == 15;
}

// The full-screen quad covers the whole viewport: filled, and not culled (its faces are front ones).
bool QuadCoversViewport(const RasterizerDesc& rasterizer)
{
    return rasterizer.fillMode == FillMode::Solid && !rasterizer.frontCounterClockwise
        && (rasterizer.cullMode == CullMode::None || rasterizer.cullMode == CullMode::Back);
}

// The one pass output shortcuts may write, with the shaders and the pass state they are exact under.
bool ShortcutStateHolds(const GraphicsPass::Pass& pass, const Shader* pixel, const Shader* vertex)
{
    const PendingState& pending = GraphicsContext::Pending();
    return g_drawShortcuts && pass.m_outputs.Size() == 1 && pixel && pixel->GetShader().Valid() && vertex
        && vertex->GetShader().Valid() && IsOverBlend(pending.blend) && QuadCoversViewport(pending.rasterizer);
}

// Unblended, every channel written and no pixel discarded: the full-screen quad replaces every pixel
// of the viewport, whatever it held.
bool QuadReplacesViewport(const Shader* pixel)
{
    const PendingState& pending = GraphicsContext::Pending();
    const RenderTargetBlendDesc& t = pending.blend.renderTarget0;
    return g_drawShortcuts && pixel && pixel->GetShader().Valid() && !pixel->GetShader()->pixelMayDiscard
        && !pending.blend.alphaToCoverageEnable && !t.blendEnable && t.renderTargetWriteMask == 15
        && QuadCoversViewport(pending.rasterizer);
}

void MarkAllChanged(PendingState& pending)
{
    pending.blendChanged = true;
    pending.rasterizerChanged = true;
    pending.depthStencilChanged = true;
}

SavedState ApplyPassState(const GraphicsPass::Pass& pass)
{
    PendingState& pending = GraphicsContext::Pending();
    RenderTargetBlendDesc& blend = pending.blend.renderTarget0;
    SavedState saved{blend.srcBlend, blend.destBlend, pending.depthStencil.depthEnable,
        pending.depthStencil.depthWriteMask, pending.depthStencil.depthFunc, pending.rasterizer.cullMode,
        pending.rasterizer.fillMode};
    blend.blendEnable = pass.m_enableAlpha;
    if (pass.m_alphaDestBlendMode != -1)
        blend.destBlend = pass.m_alphaDestBlendMode;
    if (pass.m_alphaSourceBlendMode != -1)
        blend.srcBlend = pass.m_alphaSourceBlendMode;
    if (pass.m_blendOp != -1)
        blend.blendOp = pass.m_blendOp;
    if (pass.m_cullMode != -1)
        pending.rasterizer.cullMode = pass.m_cullMode;
    if (pass.m_zTestMode != -1)
        pending.depthStencil.depthFunc = pass.m_zTestMode;
    pending.depthStencil.depthEnable = pass.m_zTestEnabled;
    pending.depthStencil.depthWriteMask = pass.m_zWriteEnabled ? 1 : 0;
    if (!pass.m_wireframeEnabled && pending.rasterizer.fillMode == FillMode::Wireframe)
        pending.rasterizer.fillMode = FillMode::Solid;
    pending.rasterizer.depthBias = pass.m_depthBias;
    pending.rasterizer.slopeScaledDepthBias = pass.m_scaledSlopeDepthBias;
    MarkAllChanged(pending);
    return saved;
}

void RestorePassState(const GraphicsPass::Pass& pass, const SavedState& saved)
{
    PendingState& pending = GraphicsContext::Pending();
    RenderTargetBlendDesc& blend = pending.blend.renderTarget0;
    if (pass.m_alphaDestBlendMode != -1)
        blend.destBlend = saved.destination;
    if (pass.m_alphaSourceBlendMode != -1)
        blend.srcBlend = saved.source;
    if (pass.m_cullMode != -1)
        pending.rasterizer.cullMode = saved.cullMode;
    pending.depthStencil.depthEnable = saved.depthEnable;
    pending.depthStencil.depthWriteMask = saved.depthWriteMask;
    if (pass.m_zTestMode != -1)
        pending.depthStencil.depthFunc = saved.depthFunc;
    pending.rasterizer.fillMode = saved.fillMode;
    MarkAllChanged(pending);
}

}

void GraphicsSpace::SetDrawShortcuts(bool on)
{
    g_drawShortcuts = on;
}

void GraphicsSpace::DrawPass(const GraphicsPass::Pass& pass, float frameAspect)
{
    Camera* camera = m_activeCamera;
    Graphics* graphics = GetGraphics();
    if (!camera || !graphics)
        return;
    if (!pass.m_ifObjectExists.Empty() && !Name::FindObject(pass.m_ifObjectExists.Range()))
        return;
    if (pass.m_drawGroups.Empty())
        return;
    LF_FAIL_IF(pass.m_outputs.Empty(), void(), "Extraction index %i out of bounds.", 0);
    // Its size gives the constants and the viewport.
    const RenderTarget* first = graphics->FindRenderTarget(pass.m_outputs[0].Range());
    LF_FAIL_IF(!first, void(), "The pass '%s' writes '%s', which is no render target; the pass is left out.",
        pass.m_name.CStr(), pass.m_outputs[0].CStr());

    const PassShaders shaders = BindPassShaders(pass);
    SetPassConstants(pass, shaders.pixel, shaders.vertex, shaders.geometry);
    const Matrix projection = camera->GetProjection();
    const Matrix view = camera->GetViewMatrix();
    const Matrix viewProjection = view * projection;
    for (Shader* stage : {shaders.vertex, shaders.geometry}) {
        SetShaderConstant(stage, "viewMatrix", view);
        SetShaderConstant(stage, "projMatrix", projection);
        SetShaderConstant(stage, "viewProjMatrix", viewProjection);
    }
    SetShaderConstant(shaders.pixel, "tex_offset", Vector(0.0f, 0.0f, 1.0f, 1.0f));
    for (const auto& constant : pass.m_floatConstantsPixel)
        if (shaders.pixel && shaders.pixel->GetShader().Valid())
            GraphicsContext::SetConstant(shaders.pixel->GetShader()->constants, constant.key, &constant.value, 4);

    const bool extraSlots = BindOutputs(pass);
    BindInputs(pass);

    float scaleY = 1.0f;
    if (pass.m_outputs[0] == graphics->m_backBufferName) {
        const IVector2 backBuffer = Graphics::SizeOf(*first);
        if (backBuffer.y > 0)
            scaleY = static_cast<float>(camera->GetViewportHeight()) / static_cast<float>(backBuffer.y);
    }
    SetShaderConstant(shaders.vertex, "scale_y", scaleY);

    if (pass.m_shouldClearColor)
        GraphicsContext::ClearRenderTargets(pass.m_clearColor);
    if (pass.m_shouldClearDepth)
        GraphicsContext::ClearDepth(pass.m_clearDepth, 0);
    SetPassViewport(pass, frameAspect);

    const SavedState saved = ApplyPassState(pass);
    for (const String& group : pass.m_drawGroups)
        DrawGroupNamed(group, pass, shaders, view, viewProjection);
    RestorePassState(pass, saved);

    if (extraSlots)
        GraphicsContext::UnbindRenderTargets();
    const u32 inputs = std::min(static_cast<u32>(pass.m_inputs.Size()), GraphicsContext::TextureSlots);
    for (u32 slot = 0; slot < inputs; ++slot)
        GraphicsContext::UnbindTexture(slot);
}

GraphicsSpace::PassShaders GraphicsSpace::BindPassShaders(const GraphicsPass::Pass& pass)
{
    PassShaders shaders;
    shaders.pixel = GetCompiledShader<PixelShader>(pass.m_pshader.Range());
    shaders.vertex = GetCompiledShader<VertexShader>(pass.m_vshader.Range());
    if (shaders.pixel)
        GraphicsContext::BindShader(shaders.pixel->GetShader());
    if (shaders.vertex)
        GraphicsContext::BindShader(shaders.vertex->GetShader());
    ResourceManager* resources = ResourceManager::Instance();
    const auto* held =
        resources && !pass.m_gshader.Empty() ? resources->GetResources().Find(pass.m_gshader.Range()) : nullptr;
    shaders.geometry = held ? dynamic_cast<GeometryShader*>(held->value) : nullptr;
    if (shaders.geometry) {
        if (!shaders.geometry->IsCompiled())
            shaders.geometry->Compile();
        GraphicsContext::BindShader(shaders.geometry->GetShader());
    } else if (GraphicsContext::GetBoundShader(ShaderStage::Geometry).Valid()) {
        GraphicsContext::UnbindGeometryShader();
    }
    return shaders;
}

bool GraphicsSpace::BindOutputs(const GraphicsPass::Pass& pass)
{
    Graphics* graphics = GetGraphics();
    bool extraSlots = false;
    for (std::size_t i = 0; i < pass.m_outputs.Size(); ++i) {
        if (i >= GraphicsContext::OutputSlots) {
            LF_ERROR("Extraction index %i out of bounds.", static_cast<int>(i));
            break;
        }
        RenderTarget* target = graphics->FindRenderTarget(pass.m_outputs[i].Range());
        if (!target) {
            LF_ERROR(
                "The pass '%s' writes '%s', which is no render target.", pass.m_name.CStr(), pass.m_outputs[i].CStr());
            continue;
        }
        GraphicsContext::SetRenderTarget(target->m_surface, static_cast<u32>(i));
        target->m_outputSlot = static_cast<int>(i);
        extraSlots = extraSlots || i > 0;
    }
    return extraSlots;
}

void GraphicsSpace::BindInputs(const GraphicsPass::Pass& pass)
{
    Graphics* graphics = GetGraphics();
    ResourceManager* resources = ResourceManager::Instance();
    for (std::size_t i = 0; i < pass.m_inputs.Size(); ++i) {
        if (i >= GraphicsContext::TextureSlots) {
            LF_ERROR("Extraction index %u is out of bounds.", static_cast<unsigned>(i));
            break;
        }
        const u32 slot = static_cast<u32>(i);
        const String& name = pass.m_inputs[i];
        if (name == StringRange("ColorMap")) {
            StringRange file = PlayedColorMap();
            if (file.Empty())
                file = StringRange("NormalColors.png");
            Texture* colors = resources ? resources->GetResource<Texture>(file) : nullptr;
            if (!colors)
                continue;
            colors->Create();
            // A texture not made yet has nothing to turn into a volume; it waits for its texture.
            const bool made = colors->GetTexture().Valid() && colors->GetTexture()->texture;
            if (made && !colors->IsVolume())
                colors->MakeVolume();
            if (made) {
                GraphicsContext::BindTexture(colors->GetTexture(), slot);
                colors->SetInputSlot(static_cast<int>(slot));
            }
            continue;
        }
        const bool depth = name.Size() > 6 && StringRange::EndsWith(name.Range(), StringRange("-Depth"));
        const StringRange targetName = depth ? StringRange(name.Range().first, name.Range().last - 6) : name.Range();
        RenderTarget* target = graphics->FindRenderTarget(targetName);
        if (!target) {
            LF_ERROR("The pass '%s' reads '%s', which is no render target.", pass.m_name.CStr(), name.CStr());
            continue;
        }
        if (depth)
            GraphicsContext::BindDepthTexture(target->m_surface, slot);
        else
            GraphicsContext::BindTexture(target->m_texture, slot);
        target->m_inputSlot = static_cast<int>(slot);
    }
}

void GraphicsSpace::SetPassViewport(const GraphicsPass::Pass& pass, float frameAspect)
{
    const RenderTarget* first = GetGraphics()->FindRenderTarget(pass.m_outputs[0].Range());
    const IVector2 size = Graphics::SizeOf(*first);
    PassViewport viewport{0, 0, size.x, size.y};
    if (!(pass.m_outputs[0] == StringRange("Physics")))
        viewport = FitPassViewport(size.x, size.y, frameAspect);
    m_passViewport = viewport;
    GraphicsContext::SetViewport(static_cast<float>(viewport.left), static_cast<float>(viewport.top),
        static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0.0f, 1.0f);
}

void GraphicsSpace::DrawGroupNamed(const String& name, const GraphicsPass::Pass& pass, const PassShaders& shaders,
    const Matrix& view, const Matrix& viewProjection)
{
    if (name == StringRange("FullscreenQuad") || name == StringRange("FadeScreen")) {
        DrawFullscreenQuad(pass, shaders);
        return;
    }
    if (name == StringRange("Lights")) {
        for (PointLight* light : m_lights)
            light->Draw(*m_activeCamera, shaders.pixel, shaders.vertex);
        return;
    }
    if (name == StringRange("DebugDraw")) {
        Debug::Draw(viewProjection);
        return;
    }
    auto* groups = m_drawGroupTable.Find(name);
    if (!groups)
        return;
    for (auto& batch : groups->value)
        if (!batch.value.m_components.Empty())
            DrawBatch(name, batch.value, batch.key, pass, shaders, view, viewProjection);
}

void GraphicsSpace::DrawFullscreenQuad(const GraphicsPass::Pass& pass, const PassShaders& shaders)
{
    Mesh* quad = GetGraphics()->GetFullscreenQuad();
    if (!quad || !quad->Bind(nullptr, 0))
        return;
    SetShaderConstant(shaders.pixel, "color", m_fadeColor);
    // Undimmed, the dim pass only sets the viewport's alpha to 0.
    const PassViewport& v = m_passViewport;
    if (pass.m_pshader == DimShader && m_dimLevel <= 0.0f && ShortcutStateHolds(pass, shaders.pixel, shaders.vertex)
        && GraphicsContext::ClearOutputAlpha(0.0f, v.left, v.top, v.width, v.height)) {
        SetPendingDepthTest(true);
        return;
    }
    if (QuadReplacesViewport(shaders.pixel))
        GraphicsContext::ForgetClearsUnder(v.left, v.top, v.width, v.height);
    DrawQuad(quad);
}

void GraphicsSpace::DrawQuad(Mesh* quad)
{
    SetPendingDepthTest(false);
    if (quad && quad->Bind(nullptr, 0))
        GraphicsContext::Draw(quad->GetTriangleCount());
    SetPendingDepthTest(true);
}

void GraphicsSpace::DrawTexelQuad(Mesh* quad, bool oneToOne)
{
    // Where each pixel samples at its own texel's centre, filtering weighs that texel alone: the
    // nearest texel is the same picture at a quarter of the texture reads.
    if (oneToOne)
        GraphicsContext::SampleNearest(0, true);
    DrawQuad(quad);
    if (oneToOne)
        GraphicsContext::SampleNearest(0, false);
}

bool GraphicsSpace::DrawPageShortcut(const InstanceKey& key, const GraphicsPass::Pass& pass, const PassShaders& shaders)
{
    if (!(pass.m_pshader == PageShader) || !pass.m_inputs.Empty()
        || !ShortcutStateHolds(pass, shaders.pixel, shaders.vertex))
        return false;
    auto* page = dynamic_cast<DynamicTexture*>(key.m_diffuse);
    const AlphaCoverage* coverage = page ? page->GetCoverage() : nullptr;
    const Vector& offset = key.m_texOffset;
    Mesh* quad = GetGraphics()->GetFullscreenQuad();
    if (!quad || !quad->Bind(nullptr, 0) || !coverage || !std::isfinite(offset.x) || !std::isfinite(offset.y)
        || !std::isfinite(offset.z) || !std::isfinite(offset.w))
        return false;
    const PassViewport& v = m_passViewport;
    // A page faded part of the way is blended texel by texel.
    if (!(key.m_alpha <= 0.0f) && key.m_alpha != 1.0f)
        return false;
    // Every sample of a transparent page, filtered or not, is transparent, and every one of a page
    // faded out.
    if (coverage->Transparent() || key.m_alpha <= 0.0f)
        return GraphicsContext::ClearOutputAlpha(0.0f, v.left, v.top, v.width, v.height);

    const TextureData& texture = *page->GetTexture();
    // Texel centres on pixel centres: each pixel samples its own texel alone.
    const bool oneToOne = texture.width == v.width && texture.height == v.height && offset.x == 0.0f && offset.y == 0.0f
        && offset.z == 1.0f && offset.w == 1.0f;
    PendingState& pending = GraphicsContext::Pending();
    if (coverage->opaque) {
        // Every sample is opaque: the over blend writes the source as it is, as no blending does,
        // every channel of the viewport.
        GraphicsContext::ForgetClearsUnder(v.left, v.top, v.width, v.height);
        pending.blend.renderTarget0.blendEnable = false;
        pending.blendChanged = true;
        DrawTexelQuad(quad, oneToOne);
        pending.blend.renderTarget0.blendEnable = true;
        pending.blendChanged = true;
        return true;
    }
    if (!oneToOne || !pending.rasterizer.scissorEnable)
        return false;
    // Outside the texels that are not transparent, with a margin wider than any filter's reach,
    // the quad only writes alpha 0; inside it is drawn as it is.
    constexpr int Margin = 2;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    GraphicsContext::GetScissorRect(left, top, right, bottom);
    const PixelRect& b = coverage->bounds;
    const int drawLeft = std::max({left, v.left, v.left + b.left - Margin});
    const int drawTop = std::max({top, v.top, v.top + b.top - Margin});
    const int drawRight = std::min({right, v.left + v.width, v.left + b.right + Margin});
    const int drawBottom = std::min({bottom, v.top + v.height, v.top + b.bottom + Margin});
    if (!GraphicsContext::ClearOutputAlpha(0.0f, v.left, v.top, v.width, v.height))
        return false;
    if (drawLeft < drawRight && drawTop < drawBottom) {
        GraphicsContext::SetScissorRect(drawLeft, drawTop, drawRight, drawBottom);
        // The over blend writes each pixel's alpha from the page alone: the alpha clear just asked
        // for is needed only around the quad.
        if (!shaders.pixel->GetShader()->pixelMayDiscard)
            GraphicsContext::KeepAlphaClearAround(drawLeft, drawTop, drawRight, drawBottom);
        DrawTexelQuad(quad, true);
        GraphicsContext::SetScissorRect(left, top, right, bottom);
    }
    return true;
}

void GraphicsSpace::DrawBatch(const String& group, InstanceGroup& batch, const InstanceKey& key,
    const GraphicsPass::Pass& pass, const PassShaders& shaders, const Matrix& view, const Matrix& viewProjection)
{
    RenderComponent& first = *batch.m_components[0];
    BindObjectTextures(key, pass.m_inputs.Size());
    Mesh* mesh = ChooseMesh(group, first);
    if (mesh && !mesh->IsUploaded())
        mesh->Upload();
    BuildInstanceBuffer(batch, viewProjection);
    SetObjectConstants(key, shaders.pixel, shaders.vertex);
    const int instances = static_cast<int>(batch.m_instances.Size());
    const Matrix identity = Matrix::s_identity;

    if (first.m_projected) {
        if (first.m_staticObject)
            LF_ERROR("Projected object can't be Static!");
        PendingState& pending = GraphicsContext::Pending();
        const int cull = pending.rasterizer.cullMode;
        pending.rasterizer.cullMode = CullMode::None;
        pending.rasterizerChanged = true;
        SetPendingDepthTest(false);
        SetShaderConstant(shaders.vertex, "modelMatrix", identity);
        SetShaderConstant(shaders.vertex, "viewMatrix", view);
        SetShaderConstant(shaders.vertex, "viewProjMatrix", viewProjection);
        SetShaderConstant(shaders.pixel, "occluded", AvatarCannotProject(m_owner) ? 1.0f : 0.0f);
        SetShaderConstant(shaders.pixel, "in_3d", Name::FindObject(StringRange("Player2D")) ? 0.0f : 1.0f);
        if (mesh && mesh->Bind(batch.m_instanceBuffer.Get(), sizeof(InstanceVertex)))
            GraphicsContext::DrawInstanced(mesh->GetTriangleCount(), instances);
        SetPendingDepthTest(true);
        pending.rasterizer.cullMode = cull;
        pending.rasterizerChanged = true;
        return;
    }
    if (first.m_fullscreenQuad) {
        // Depth testing is left on after the quad, drawn or not.
        if (DrawPageShortcut(key, pass, shaders))
            SetPendingDepthTest(true);
        else
            DrawQuad(GetGraphics()->GetFullscreenQuad());
        return;
    }
    Matrix normalView;
    Matrix::Transpose(normalView, Matrix::Inverse(view));
    SetShaderConstant(shaders.vertex, "modelMatrix", identity);
    SetShaderConstant(shaders.vertex, "normalViewMatrix", normalView);
    SetShaderConstant(shaders.vertex, "viewMatrix", view);
    SetShaderConstant(shaders.vertex, "viewProjMatrix", viewProjection);
    if (mesh && mesh->Bind(batch.m_instanceBuffer.Get(), sizeof(InstanceVertex)))
        GraphicsContext::DrawInstanced(mesh->GetTriangleCount(), instances);
}

void GraphicsSpace::BindObjectTextures(const InstanceKey& key, std::size_t inputs)
{
    Texture* textures[] = {key.m_diffuse, key.m_emissive, key.m_normalMap};
    for (std::size_t i = 0; i < 3 && inputs + i < GraphicsContext::TextureSlots; ++i) {
        const u32 slot = static_cast<u32>(inputs + i);
        Texture* texture = textures[i];
        if (texture && texture->GetTexture().Valid())
            GraphicsContext::BindTexture(texture->GetTexture(), slot);
        else
            GraphicsContext::UnbindTexture(slot);
    }
}

Mesh* GraphicsSpace::ChooseMesh(const String& group, const RenderComponent& component)
{
    if (!(group == StringRange("Projected")))
        return component.GetMesh();
    const Projected* projected = FindProjected(component.GetOwner());
    LF_FAIL_IF(!projected, component.GetMesh(), "%s is in the 'Projected' draw group, but has no Projected component!",
        component.GetOwner() ? component.GetOwner()->GetProtoName().CStr() : "");
    const String& file = GetProjectedMeshFile(*projected);
    ResourceManager* resources = ResourceManager::Instance();
    Mesh* own = !file.Empty() && resources ? resources->GetResource<Mesh>(file.Range()) : nullptr;
    return own ? own : component.GetMesh();
}

}
