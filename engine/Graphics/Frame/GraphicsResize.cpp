// The window size, the device's buffers and every render target built again at the viewport's
// size.
#include "Engine/Engine.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Graphics.h"
#include "Graphics/Frame/GraphicsTargets.h"
#include "Graphics/GraphicsMessages.h"
#include "Resource/ResourceManager.h"
#include "Containers/ReportError.h"

#include <chrono>
#include <thread>

namespace Orlavane {

namespace {

int FormatOfName(const String& name)
{
    static const struct {
        const char* name;
        int format;
    } formats[] = {
        {"R8G8B8A8", DxgiFormat::R8G8B8A8Unorm},
        {"B8G8R8X8", DxgiFormat::B8G8R8X8Unorm},
        {"R16", DxgiFormat::R16Uint},
        {"R32f", DxgiFormat::R32Float},
        {"R16G16B16A16f", DxgiFormat::R16G16B16A16Float},
        {"R16G16B16A16", DxgiFormat::R16G16B16A16Unorm},
        {"R32G32B32A32f", DxgiFormat::R32G32B32A32Float},
    };
    for (const auto& entry : formats)
        if (name == StringRange(entry.name))
            return entry.format;
    LF_ERROR("unsupported render target format '%s'", name.CStr());
    return DxgiFormat::Unknown;
}

// No side of a target is longer: every device makes textures this large, and the products of the
// sizes stay far inside 32 bits.
constexpr int LongestSide = 16384;

// The fraction of the viewport when there is one, else the size given, else the viewport's; 0
// for a fraction that is no number or below zero, and at most one past the longest side, so
// that a side the file asks too much of is refused as one.
int SideOf(float fraction, int given, int viewport)
{
    if (fraction != 0.0f) {
        const double side = static_cast<double>(viewport) * static_cast<double>(fraction);
        if (!(side >= 0.0))
            return 0;
        return side > LongestSide ? LongestSide + 1 : static_cast<int>(side);
    }
    return given != 0 ? given : viewport;
}

}

void Graphics::SetResolution(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_display.SetWindowSize(IVector2(width, height));
    ResizeBackBuffer();
    IVector2 size = m_display.WindowSize();
    if (Messager* messager = GetMessager(Engine::Instance()))
        messager->Send(StringRange(GraphicsMessages::WindowResized), size);
}

void Graphics::ResizeBackBuffer()
{
    const IVector2 old = GraphicsContext::GetSwapChainSize();
    const IVector2 wanted = m_display.WindowSize();
    // A change that leaves the buffers and the viewport as they are (the full-screen switch asked
    // for before the window's own size message comes) makes nothing again: a build of every target
    // fills tens of megabytes at the screen's size.
    if (old == wanted && m_targetsViewport == GetViewportSize() && GraphicsContext::IsDeviceReady()) {
        GraphicsContext::SetViewport(0.0f, 0.0f, static_cast<float>(old.x), static_cast<float>(old.y), 0.0f, 1.0f);
        if (Messager* messager = GetMessager(Engine::Instance()))
            messager->Send(StringRange(GraphicsMessages::ResolutionChanged), wanted);
        return;
    }
    bool resized = false;
    for (int attempt = 0; attempt < ResizeAttempts && !resized; ++attempt) {
        resized = GraphicsContext::ResizeBuffers(wanted.x, wanted.y);
        if (!resized && attempt + 1 < ResizeAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (!resized && GraphicsContext::IsDeviceReady()) {
        LF_ERROR("The back buffer could not be made %i x %i; it stays %i x %i.", wanted.x, wanted.y, old.x, old.y);
        m_display.SetWindowSize(old);
        GraphicsContext::ResizeBuffers(old.x, old.y);
    }
    RebuildRenderTargets();
    IVector2 size = m_display.WindowSize();
    if (Messager* messager = GetMessager(Engine::Instance()))
        messager->Send(StringRange(GraphicsMessages::ResolutionChanged), size);
}

void Graphics::RebuildRenderTargets()
{
    RenderTarget* backBuffer = FindRenderTarget(m_backBufferName.Range());
    if (!backBuffer) {
        backBuffer = RenderTarget::FromBackBuffer();
        m_renderTargets.Insert(m_backBufferName, backBuffer);
    }
    backBuffer->EnsureSurface();

    const IVector2 viewport = GetViewportSize();
    const IVector2 whole = SizeOf(*backBuffer);
    GraphicsContext::SetViewport(0.0f, 0.0f, static_cast<float>(whole.x), static_cast<float>(whole.y), 0.0f, 1.0f);

    m_drawModeTargets.Clear();
    ResourceManager* resources = ResourceManager::Instance();
    GraphicsTargets* targets = resources ? resources->GetResource<GraphicsTargets>(m_targetsName.Range()) : nullptr;
    if (targets)
        for (const auto& cell : targets->GetBuffers())
            BuildTarget(cell.key, cell.value, viewport);

    const RenderTarget* physics = FindRenderTarget(m_physicsBufferName.Range());
    if (physics && m_readback) {
        const IVector2 size = SizeOf(*physics);
        if (size.x > 0 && size.y > 0) {
            // A new staging texture starts empty: the one kept must hold what it was owed.
            CatchUpStagingCopy();
            m_readback->Resize(size.x, size.y);
        }
    }
    m_targetsViewport = viewport;
}

void Graphics::BuildTarget(const String& name, const GraphicsTargets::RenderTargetData& description, IVector2 viewport)
{
    if (name == m_backBufferName) {
        // Its record is the back buffer's own, which no texture may replace.
        LF_ERROR("The render target '%s' has the back buffer's name and is left out.", name.CStr());
        return;
    }
    const int format = FormatOfName(description.m_format);
    const int width = SideOf(description.m_widthFraction, description.m_width, viewport.x);
    const int height = SideOf(description.m_heightFraction, description.m_height, viewport.y);
    if (width <= 0 || height <= 0 || width > LongestSide || height > LongestSide) {
        // A record from before keeps its texture, but is not one of this build's targets.
        LF_ERROR("The render target '%s' would be %i x %i; it keeps what it had.", name.CStr(), width, height);
        return;
    }
    RenderTarget* target = FindRenderTarget(name.Range());
    if (!target) {
        target = new RenderTarget;
        m_renderTargets.Insert(name, target);
    }
    target->Create(width, height, format);
    if (description.m_depth && target->m_surface.Valid())
        GraphicsContext::CreateDepthBuffer(target->m_surface);
    m_drawModeTargets.PushBack(target);
}

}
