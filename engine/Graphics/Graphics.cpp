#include "Graphics/Graphics.h"

#include "Engine/Engine.h"
#include "Graphics/Debug/DebugLines.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GraphicsMessages.h"
#include "Graphics/GraphicsSpace.h"
#include "Graphics/Resources/Mesh.h"
#include "Meta/MetaClassBuilder.h"

#include <algorithm>
#include <cstring>

namespace Orlavane {

namespace {

void RegisterGraphicsMeta(MetaData* meta)
{
    RegisterSystemType<Graphics>(meta);
    MetaClassBuilder<Graphics> metaClass(meta);
    LF_META_MEMBER(metaClass, m_debugDrawEnabled, 1);
    LF_META_MEMBER(metaClass, m_aspectRatio, 1);
    LF_META_MEMBER(metaClass, m_startFullscreen, 0);
    LF_META_MEMBER(metaClass, m_targetsName, 0);
    LF_META_MEMBER(metaClass, m_backBufferName, 1);
    LF_META_MEMBER(metaClass, m_physicsBufferName, 1);
    metaClass.GetSet<&Graphics::GetWindowedSize, &Graphics::SetWindowedResolution>("windowedResolution", 1);
    GetMetaData<Array<PhysicsID>>();
    GetMetaData<Array<u16>>();
}

IVector2 ViewportOfRunningGraphics(void* graphics)
{
    return static_cast<Graphics*>(graphics)->GetViewportSize();
}

}

LF_META_DEFINE(Graphics, "Graphics", RegisterGraphicsMeta)

Graphics* GetGraphics()
{
    Engine* engine = Engine::Instance();
    return engine ? engine->GetSystemManager()->GetSystem<Graphics>() : nullptr;
}

Graphics::~Graphics()
{
    FreeResources();
}

void Graphics::SetWindow(Window* window, SDL_Window* handle)
{
    m_display.SetWindow(window);
    m_handle = handle;
}

void Graphics::Initialize()
{
    m_startFullscreen = true;
    // The default depth buffer covers the letter-boxed viewport, so the device asks this system.
    GraphicsContext::SetViewportSizeSource(&ViewportOfRunningGraphics, this);
    GraphicsContext::Initialize(m_display.GetWindow());
    m_display.SetAspect(m_aspectRatio);

    m_readback = new ReadbackSurface;
    RebuildRenderTargets();

    m_fullscreenQuad = new Mesh;
    m_fullscreenQuad->MakeQuad();
    m_fullscreenQuad->Upload();
    m_initialized = true;

    Engine* engine = Engine::Instance();
    if (Messager* messager = GetMessager(engine))
        messager->Send(StringRange("GraphicsInitialized"));

    Debug::Initialize();
    ListenForMessages();

    if (Messager* messager = GetMessager(engine)) {
        messager->Send(StringRange(GraphicsMessages::ToggleFullscreen));
        messager->Send(StringRange(GraphicsMessages::LoadTexture));
        messager->Send(StringRange(GraphicsMessages::AddTextureToArray), m_pendingTextures);
    }
}

void Graphics::Shutdown()
{
    if (!m_initialized)
        return;
    FreeResources();
}

void Graphics::FreeResources()
{
    // Only the system that started the debug lines ends them: a copy read for a reload never did.
    if (m_initialized)
        Debug::Shutdown();
    m_initialized = false;
    delete m_readback;
    m_readback = nullptr;
    if (m_fullscreenQuad) {
        m_fullscreenQuad->Unload();
        delete m_fullscreenQuad;
        m_fullscreenQuad = nullptr;
    }
    DeleteRenderTargets();
    for (PixelTriggerSlot* slot : m_triggerSlots)
        delete slot;
    m_triggerSlots.Clear();
    m_pendingTextures.Clear();
    GraphicsContext::SetViewportSizeSource(nullptr, nullptr);
}

void Graphics::DeleteRenderTargets()
{
    for (auto& cell : m_renderTargets)
        delete cell.value;
    m_renderTargets.Clear();
    m_drawModeTargets.Clear();
    m_targetsViewport = IVector2(0, 0);
}

void Graphics::AddSpace(GraphicsSpace* space)
{
    m_spaces.PushBack(space);
    std::stable_sort(m_spaces.begin(), m_spaces.end(),
        [](const GraphicsSpace* a, const GraphicsSpace* b) { return a->m_drawPriority < b->m_drawPriority; });
}

void Graphics::RemoveSpace(GraphicsSpace* space)
{
    for (std::size_t i = 0; i < m_spaces.Size(); ++i) {
        if (m_spaces[i] == space) {
            m_spaces.EraseAt(i);
            return;
        }
    }
}

IVector2 Graphics::SizeOf(const RenderTarget& target)
{
    if (target.m_surface.Valid() && target.m_surface->backBuffer)
        return GraphicsContext::GetSwapChainSize();
    return IVector2(target.m_width, target.m_height);
}

IVector2 Graphics::GetBackBufferSize() const
{
    const RenderTarget* backBuffer = FindRenderTarget(m_backBufferName.Range());
    return backBuffer ? SizeOf(*backBuffer) : GraphicsContext::GetSwapChainSize();
}

RenderTarget* Graphics::FindRenderTarget(StringRange name) const
{
    const auto* cell = m_renderTargets.Find(name);
    return cell ? cell->value : nullptr;
}

VertexDeclaration* Graphics::GetVertexDeclaration()
{
    return &Mesh::GetVertexDeclaration();
}

VertexDeclaration* Graphics::GetInstancedVertexDeclaration()
{
    return &Mesh::GetInstancedVertexDeclaration();
}

DynamicTexture& Graphics::GetDesktopImage()
{
    if (m_desktopUploadPending && GraphicsContext::IsDeviceReady()) {
        m_desktopUploadPending = false;
        m_desktopImage.Upload();
    }
    return m_desktopImage;
}

void Graphics::SetDesktopImage(const Array<u8>& image, IVector2 size)
{
    m_desktopImage.SetWithMipmaps(true);
    PixelBuffer& pixels = m_desktopImage.GetPixels();
    if (size.x <= 0 || size.y <= 0)
        return;
    if (pixels.GetWidth() != size.x || pixels.GetHeight() != size.y)
        pixels.Resize(size.x, size.y);
    const std::size_t width = static_cast<std::size_t>(size.x);
    const std::size_t height = static_cast<std::size_t>(size.y);
    const std::size_t row = width * 4;
    u8* out = pixels.GetData();
    for (std::size_t i = 0; i < height; ++i) {
        // Rows the image does not hold stay as they were.
        if ((height - i) * row > image.Size())
            continue;
        const u8* source = image.Data() + (height - 1 - i) * row;
        u8* target = out + i * row;
        for (std::size_t x = 0; x < row; x += 4) {
            std::memcpy(target + x, source + x, 3);
            target[x + 3] = 255;
        }
    }
    m_desktopUploadPending = true;
    // A texture already asked for is in use by what shows the screen: it takes the new picture now.
    if (m_desktopImage.GetGpuWidth() > 0)
        GetDesktopImage();
}

}
