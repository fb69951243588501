// Start-up, back buffer, presentation and shutdown of the device.
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Graphics/GL/GLDevice.h"
#include "Platform/Window/Window.h"
#include "Shared/OutputManager.h"

#include <SDL2/SDL.h>

namespace Orlavane {

namespace {

// What D3D answers for a missing window.
constexpr u32 InvalidArgument = 0x80070057u;

void ReportStartFailure(u32 code, const char* text)
{
    OutputManager* manager = OutputManager::Instance();
    if (manager)
        manager->PushMessage("%s", text);
    LF_ERROR("DirectX 11 could not be initialized. HRESULT: %x", code);
    if (manager)
        manager->PopMessage();
}

// Linear for 0 and 2, point for 1 and 3; wrap for 0 and 1, clamp for 2 and 3.
void CreateSamplers(GLDevice& d)
{
    static constexpr const char* calls[] = {
        "GetDevice()->CreateSamplerState(&desc, &s_sampler_states[0])",
        "GetDevice()->CreateSamplerState(&desc, &s_sampler_states[1])",
        "GetDevice()->CreateSamplerState(&desc, &s_sampler_states[2])",
        "GetDevice()->CreateSamplerState(&desc, &s_sampler_states[3])",
    };
    glCreateSamplers(4, d.samplers);
    for (int s = 0; s < 4; ++s) {
        bool linear = s % 2 == 0;
        GLenum address = s < 2 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        GLuint sampler = d.samplers[s];
        glSamplerParameteri(
            sampler, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(address));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(address));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(address));
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, 0.0f);
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, -3.402823466e+38f);
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, 3.402823466e+38f);
        const GLfloat border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        if (!CheckGL(calls[s]))
            continue;
        for (u32 slot = 0; slot < GraphicsContext::TextureSlots; ++slot)
            glBindSampler(slot * 4 + static_cast<u32>(s), sampler);
    }
}

void ReleaseBackBuffer(GLDevice& d)
{
    if (d.backBufferSurface.Valid())
        d.backBufferSurface->framebuffer = 0;
    glDeleteFramebuffers(1, &d.backBufferFramebuffer);
    ForgetTextureName(d.backBufferTexture);
    glDeleteTextures(1, &d.backBufferTexture);
    d.backBufferFramebuffer = 0;
    d.backBufferTexture = 0;
}

bool CreateBackBuffer(GLDevice& d, int width, int height)
{
    glCreateTextures(GL_TEXTURE_2D, 1, &d.backBufferTexture);
    glTextureStorage2D(d.backBufferTexture, 1, GL_RGBA8, width, height);
    if (!CheckGL("swap_chain->GetBuffer(0, __uuidof(backbuffer_texture), (void **) &backbuffer_texture)")) {
        ReleaseBackBuffer(d);
        return false;
    }
    glCreateFramebuffers(1, &d.backBufferFramebuffer);
    glNamedFramebufferTexture(d.backBufferFramebuffer, GL_COLOR_ATTACHMENT0, d.backBufferTexture, 0);
    if (glCheckNamedFramebufferStatus(d.backBufferFramebuffer, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        ReportDx("GetDevice()->CreateRenderTargetView(backbuffer_texture, null, &rt_view)");
        ReleaseBackBuffer(d);
        return false;
    }
    return true;
}

void ReleaseDefaultDepth(GLDevice& d)
{
    ForgetTextureName(d.defaultDepth);
    glDeleteTextures(1, &d.defaultDepth);
    d.defaultDepth = 0;
    d.defaultDepthWidth = 0;
    d.defaultDepthHeight = 0;
}

// The depth buffer of the viewport's size that targets of that size share.
void CreateDefaultDepth(GLDevice& d)
{
    ReleaseDefaultDepth(d);
    IVector2 size = GraphicsContext::GetViewportSize();
    if (!ValidTextureSize(size.x, size.y, "DX Error:\nGetDevice()->CreateTexture2D(&desc, null, &depth)\n"))
        return;
    glCreateTextures(GL_TEXTURE_2D, 1, &d.defaultDepth);
    glTextureStorage2D(d.defaultDepth, 1, GL_DEPTH_COMPONENT32F, size.x, size.y);
    if (!CheckGL("GetDevice()->CreateTexture2D(&desc, null, &depth)")) {
        ReleaseDefaultDepth(d);
        return;
    }
    d.defaultDepthWidth = size.x;
    d.defaultDepthHeight = size.y;
}

// The back buffer alone as the output, without depth.
void BindBackBuffer(GLDevice& d)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.backBufferFramebuffer);
    d.boundSurface = d.backBufferSurface;
    d.boundDepth = 0;
}

}

// Never destroyed: records kept in statics ask it whether they may delete at exit.
GLDevice& Device()
{
    static GLDevice* device = new GLDevice;
    return *device;
}

DeviceObject::DeviceObject() : generation(Device().generation)
{
}

bool DeviceObject::Alive() const
{
    return Device().ready && generation == Device().generation;
}

void ReportDx(const char* call)
{
    LF_ERROR("DX Error:\n%s\n", call);
}

bool CheckGL(const char* call)
{
    bool failed = false;
    while (glGetError() != GL_NO_ERROR)
        failed = true;
    if (failed)
        ReportDx(call);
    return !failed;
}

bool ValidTextureSize(int width, int height, const char* failure)
{
    int largest = Device().maxTextureSize;
    if (width >= 1 && height >= 1 && width <= largest && height <= largest)
        return true;
    OutputManager* manager = OutputManager::Instance();
    if (manager)
        manager->PushMessage("The size %i x %i is outside 1 to %i.", width, height, largest);
    LF_ERROR("%s", failure);
    if (manager)
        manager->PopMessage();
    return false;
}

bool GraphicsContext::Initialize(Window* window)
{
    LF_ASSERT_MAIN_THREAD();
    GLDevice& d = Device();
    LF_FAIL_IF(d.ready, true, "The graphics device is already up!");
    if (!window) {
        ReportStartFailure(InvalidArgument, "No window to draw in");
        return true;
    }
    u32 code = 0;
    if (!d.context.Create(window->NativeHandle(), code)) {
        ReportStartFailure(code, d.context.FailureText());
        return true;
    }
    if (epoxy_gl_version() < 45) {
        d.context.Destroy();
        ReportStartFailure(InvalidArgument, "OpenGL 4.5 is not available");
        return true;
    }
    d.ready = true;
    ++d.generation;
    d.window = window;
    IVector2 size = window->GetSize();
    d.swapWidth = size.x;
    d.swapHeight = size.y;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d.maxTextureSize);
    // Only a window has a framebuffer of its own to ask.
    d.windowKeepsAlpha = true;
    if (d.context.HasWindow()) {
        GLint alphaBits = 0;
        glGetNamedFramebufferAttachmentParameteriv(0, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
        d.windowKeepsAlpha = alphaBits > 0;
    }

    // Rows from the top and depth from 0 to 1, as every target and shader of the renderer expects.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glCreateProgramPipelines(1, &d.pipeline);
    glBindProgramPipeline(d.pipeline);
    // Draws without a declaration still need an input layout to run on.
    glCreateVertexArrays(1, &d.emptyVertexArray);
    glBindVertexArray(d.emptyVertexArray);
    glCreateFramebuffers(1, &d.nullFramebuffer);
    glNamedFramebufferParameteri(d.nullFramebuffer, GL_FRAMEBUFFER_DEFAULT_WIDTH, 1);
    glNamedFramebufferParameteri(d.nullFramebuffer, GL_FRAMEBUFFER_DEFAULT_HEIGHT, 1);

    SetViewport(0.0f, 0.0f, static_cast<float>(d.swapWidth), static_cast<float>(d.swapHeight), 0.0f, 1.0f);
    d.pending.rasterizer = RasterizerDesc();
    ApplyRasterizerState();
    SetScissorRect(0, 0, d.swapWidth, d.swapHeight);
    d.pending.blend = BlendDesc();
    ApplyBlendState();
    d.pending.depthStencil = DepthStencilDesc();
    d.pending.depthStencilChanged = true;
    CreateSamplers(d);
    ResizeBuffers(0, 0);
    return true;
}

bool GraphicsContext::ResizeBuffers(int width, int height)
{
    FlushBackBufferClears();
    LF_ASSERT_MAIN_THREAD();
    GLDevice& d = Device();
    if (!d.ready)
        return false;
    if (width == 0 || height == 0) {
        IVector2 size = d.window->GetSize();
        width = size.x;
        height = size.y;
    }
    d.swapWidth = width;
    d.swapHeight = height;
    SetViewport(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, 1.0f);
    SetScissorRect(0, 0, width, height);

    ReleaseBackBuffer(d);
    if (!ValidTextureSize(
            width, height, "DX Error:\nswap_chain->ResizeBuffers(0, width, height, DXGI_FORMAT_UNKNOWN, 0)\n")
        || !CreateBackBuffer(d, width, height))
        return false;
    if (!d.backBufferSurface.Valid()) {
        d.backBufferSurface = Handle<SurfaceData>::Make();
        d.backBufferSurface->backBuffer = true;
    }
    d.backBufferSurface->framebuffer = d.backBufferFramebuffer;
    CreateDefaultDepth(d);
    BindBackBuffer(d);
    return true;
}

Handle<SurfaceData> GraphicsContext::GetBackBufferSurface()
{
    return Device().backBufferSurface;
}

IVector2 GraphicsContext::GetSwapChainSize()
{
    return IVector2(Device().swapWidth, Device().swapHeight);
}

IVector2 GraphicsContext::GetViewportSize()
{
    const GLDevice& d = Device();
    return d.viewportSource ? d.viewportSource(d.viewportUser) : GetSwapChainSize();
}

void GraphicsContext::SetViewportSizeSource(IVector2 (*source)(void* user), void* user)
{
    GLDevice& d = Device();
    d.viewportSource = source;
    d.viewportUser = user;
}

void GraphicsContext::GetDisplayModes(Array<IVector2>& modes)
{
    if (!Ready())
        return;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ReportDx("adapter->EnumOutputs(0, &output)");
        return;
    }
    int count = SDL_GetNumDisplayModes(0);
    if (count < 0) {
        ReportDx("output->GetDisplayModeList(format, 0, &num_modes, null)");
        return;
    }
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) {
            ReportDx("output->GetDisplayModeList(format, 0, &num_modes, display_modes.All().Begin())");
            return;
        }
        if (SDL_BITSPERPIXEL(mode.format) < 24)
            continue;
        IVector2 size(mode.w, mode.h);
        bool known = false;
        for (const IVector2& listed : modes)
            known = known || listed == size;
        if (!known)
            modes.PushBack(size);
    }
}

void GraphicsContext::Present()
{
    LF_ASSERT_MAIN_THREAD();
    GLDevice& d = Device();
    // The alpha the window cannot show waits on for whatever reads the back buffer.
    if (d.context.HasWindow() && !d.windowKeepsAlpha)
        FlushColorClear();
    else
        FlushBackBufferClears();
    if (!d.ready)
        return;
    if (d.context.HasWindow() && d.backBufferFramebuffer) {
        int width = 0;
        int height = 0;
        d.context.DrawableSize(width, height);
        // The back buffer's row 0 is the top; the window's is the bottom.
        glDisable(GL_SCISSOR_TEST);
        GLenum filter = width == d.swapWidth && height == d.swapHeight ? GL_NEAREST : GL_LINEAR;
        glBlitNamedFramebuffer(d.backBufferFramebuffer, 0, 0, 0, d.swapWidth, d.swapHeight, 0, height, width, 0,
            GL_COLOR_BUFFER_BIT, filter);
        if (d.scissorOn)
            glEnable(GL_SCISSOR_TEST);
    } else {
        glFlush();
    }
    d.context.Swap();
}

bool GraphicsContext::Shutdown()
{
    FlushBackBufferClears();
    LF_ASSERT_MAIN_THREAD();
    GLDevice& d = Device();
    if (!d.ready)
        return true;
    // Records the device alone still holds die while it can delete their objects.
    for (Handle<SurfaceData>& output : d.outputs)
        output.Release();
    d.boundSurface.Release();
    for (Handle<BufferData>& stream : d.pendingStreams)
        stream.Release();
    for (Handle<BufferData>& stream : d.appliedStreams)
        stream.Release();
    d.pendingIndices.Release();
    d.appliedIndices.Release();
    for (Handle<ShaderData>& shader : d.boundShaders)
        shader.Release();
    d.currentDeclaration.Release();

    ReleaseDefaultDepth(d);
    ReleaseBackBuffer(d);
    d.blendStates.Clear();
    d.rasterizerStates.Clear();
    d.depthStencilStates.Clear();
    glDeleteSamplers(4, d.samplers);
    glDeleteProgramPipelines(1, &d.pipeline);
    glDeleteVertexArrays(1, &d.emptyVertexArray);
    glDeleteFramebuffers(1, &d.nullFramebuffer);
    glFinish();
    d.context.Destroy();

    // The back-buffer surface survives, so targets holding it work again after a new start.
    Handle<SurfaceData> backBuffer = d.backBufferSurface;
    u32 generation = d.generation;
    auto viewportSource = d.viewportSource;
    void* viewportUser = d.viewportUser;
    d = GLDevice();
    d.generation = generation;
    d.backBufferSurface = backBuffer;
    d.viewportSource = viewportSource;
    d.viewportUser = viewportUser;
    return true;
}

bool GraphicsContext::IsDeviceReady()
{
    return Device().ready;
}

void GraphicsContext::SetViewport(float x, float y, float width, float height, float minDepth, float maxDepth)
{
    if (!Ready())
        return;
    glViewportIndexedf(0, x, y, width, height);
    glDepthRangeIndexed(0, minDepth, maxDepth);
}

void GraphicsContext::SetScissorRect(int left, int top, int right, int bottom)
{
    if (!Ready())
        return;
    GLint* rect = Device().scissorRect;
    rect[0] = left;
    rect[1] = top;
    rect[2] = right > left ? right - left : 0;
    rect[3] = bottom > top ? bottom - top : 0;
    glScissorIndexed(0, rect[0], rect[1], rect[2], rect[3]);
}

void GraphicsContext::GetScissorRect(int& left, int& top, int& right, int& bottom)
{
    const GLint* rect = Device().scissorRect;
    left = rect[0];
    top = rect[1];
    right = rect[0] + rect[2];
    bottom = rect[1] + rect[3];
}

}
