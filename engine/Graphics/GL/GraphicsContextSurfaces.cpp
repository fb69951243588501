// Render surfaces, depth buffers, staging surfaces, the bound outputs and their clears.
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GLDevice.h"
#include "Graphics/GL/GLFormats.h"

#include <algorithm>

namespace Orlavane {

namespace {

void DeleteFramebuffer(SurfaceData& surface)
{
    if (!surface.backBuffer)
        glDeleteFramebuffers(1, &surface.framebuffer);
    surface.framebuffer = 0;
}

// A framebuffer drawing into the surface's texture; none, reported, when the texture cannot be
// drawn into.
void MakeFramebuffer(SurfaceData& surface)
{
    DeleteFramebuffer(surface);
    if (!surface.texture.Valid() || !surface.texture->texture || surface.texture->depth != 1) {
        ReportDx("GetDevice()->CreateRenderTargetView(texture.m_texture, null, &surface.m_rt_view)");
        return;
    }
    glCreateFramebuffers(1, &surface.framebuffer);
    glNamedFramebufferTexture(surface.framebuffer, GL_COLOR_ATTACHMENT0, surface.texture->texture, 0);
    if (glCheckNamedFramebufferStatus(surface.framebuffer, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &surface.framebuffer);
        surface.framebuffer = 0;
        ReportDx("GetDevice()->CreateRenderTargetView(texture.m_texture, null, &surface.m_rt_view)");
    }
}

void DeleteDepth(SurfaceData& surface)
{
    ForgetTextureName(surface.depthTexture);
    glDeleteTextures(1, &surface.depthTexture);
    surface.depthTexture = 0;
}

bool MakeDepth(SurfaceData& surface)
{
    const TextureData* texture = surface.texture.Get();
    if (!texture
        || !ValidTextureSize(
            texture->width, texture->height, "DX Error:\nGetDevice()->CreateTexture2D(&desc, null, &depth)\n"))
        return false;
    glCreateTextures(GL_TEXTURE_2D, 1, &surface.depthTexture);
    glTextureStorage2D(surface.depthTexture, 1, GL_DEPTH_COMPONENT32F, texture->width, texture->height);
    if (!CheckGL("GetDevice()->CreateTexture2D(&desc, null, &depth)")) {
        DeleteDepth(surface);
        return false;
    }
    return true;
}

// The depth buffer a surface draws with: none for the back buffer, else its own, else the default
// one when the surface has the viewport's size.
GLuint DepthFor(const SurfaceData& surface)
{
    if (surface.backBuffer)
        return 0;
    if (surface.depthTexture)
        return surface.depthTexture;
    const TextureData* texture = surface.texture.Get();
    IVector2 viewport = GraphicsContext::GetViewportSize();
    if (texture && texture->width == viewport.x && texture->height == viewport.y)
        return Device().defaultDepth;
    return 0;
}

// The texture of the slot-0 output when it is an 8-bit RGBA target, with its size; 0 otherwise.
GLuint RgbaOutputTexture(int& width, int& height)
{
    GLDevice& d = Device();
    const Handle<SurfaceData>& output = d.outputs[0];
    if (!output.Valid() || !FramebufferOf(*output))
        return 0;
    if (output->backBuffer) {
        width = d.swapWidth;
        height = d.swapHeight;
        return d.backBufferTexture;
    }
    const TextureData* texture = output->texture.Get();
    if (!texture || texture->depth != 1 || texture->format != DxgiFormat::R8G8B8A8Unorm)
        return 0;
    width = texture->width;
    height = texture->height;
    return texture->texture;
}

// The rectangle cut to the target and, when the next draw would test it, to the scissor
// rectangle; false when nothing of it is left.
bool ClipToTargetAndScissor(int width, int height, int& left, int& top, int& right, int& bottom)
{
    const GLDevice& d = Device();
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (d.pending.rasterizer.scissorEnable) {
        left = std::max(left, d.scissorRect[0]);
        top = std::max(top, d.scissorRect[1]);
        right = std::min(right, d.scissorRect[0] + d.scissorRect[2]);
        bottom = std::min(bottom, d.scissorRect[1] + d.scissorRect[3]);
    }
    return left < right && top < bottom;
}

// Sets alpha inside the rectangle (left, top, width, height) of the framebuffer, colour masked off.
void ClearAlphaNow(GLuint framebuffer, const GLint* rect, GLfloat alpha)
{
    const GLDevice& d = Device();
    glEnable(GL_SCISSOR_TEST);
    glScissorIndexed(0, rect[0], rect[1], rect[2], rect[3]);
    glColorMaski(0, GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    const GLfloat values[4] = {0.0f, 0.0f, 0.0f, alpha};
    glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, values);
    glScissorIndexed(0, d.scissorRect[0], d.scissorRect[1], d.scissorRect[2], d.scissorRect[3]);
    if (!d.scissorOn)
        glDisable(GL_SCISSOR_TEST);
    const GLboolean* mask = d.appliedBlend.mask;
    glColorMaski(0, mask[0], mask[1], mask[2], mask[3]);
}

// Nothing of the back buffer's alpha clear waits any more.
void DropAlphaClear(GLDevice& d)
{
    d.alphaClear.waiting = false;
    d.alphaClear.holed = false;
    d.alphaClear.drawingHole = false;
}

// Whether the waiting back-buffer clear, if any, lies inside the rectangle.
bool WaitingClearInside(int left, int top, int right, int bottom)
{
    const GLint* rect = Device().alphaClear.rect;
    return !Device().alphaClear.waiting
        || (left <= rect[0] && top <= rect[1] && right >= rect[0] + rect[2] && bottom >= rect[1] + rect[3]);
}

bool ValidOutputSlot(u32 slot)
{
    if (slot < GraphicsContext::OutputSlots)
        return true;
    LF_ERROR("Extraction index %u is out of bounds.", slot);
    return false;
}

// Clears may not be cut by the scissor rectangle or the write masks: both are lifted for the
// clear and put back.
class ClearScope {
public:
    ClearScope()
    {
        glDisable(GL_SCISSOR_TEST);
        glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
    }
    ~ClearScope()
    {
        GLDevice& d = Device();
        if (d.scissorOn)
            glEnable(GL_SCISSOR_TEST);
        const GLboolean* mask = d.appliedBlend.mask;
        glColorMaski(0, mask[0], mask[1], mask[2], mask[3]);
        glDepthMask(d.appliedDepth.write);
    }
};

}

GLuint FramebufferOf(const SurfaceData& surface)
{
    return surface.backBuffer ? Device().backBufferFramebuffer : surface.framebuffer;
}

Handle<SurfaceData> GraphicsContext::CreateSurface(const Handle<TextureData>& texture, bool usesBackBuffer)
{
    if (!Ready())
        return Handle<SurfaceData>();
    Handle<SurfaceData> surface = Handle<SurfaceData>::Make();
    surface->texture = texture;
    if (usesBackBuffer) {
        surface->backBuffer = true;
        surface->framebuffer = Device().backBufferFramebuffer;
    } else {
        MakeFramebuffer(*surface);
    }
    return surface;
}

// A surface that had its own depth buffer gets a new one of the new size: a depth buffer of the
// old size could not be drawn with.
bool GraphicsContext::ResizeSurface(const Handle<SurfaceData>& surface, int width, int height)
{
    FlushBackBufferClears();
    if (!Ready() || !surface.Valid() || !surface->texture.Valid())
        return false;
    TextureData& texture = *surface->texture;
    if (texture.texture) {
        if (!ResizeTexture(surface->texture, width, height))
            return false;
    } else {
        texture.flags = ResourceFlags::RenderTarget | (texture.flags & ResourceFlags::Dynamic);
        Handle<TextureData> made = CreateTexture(width, height, texture.flags, texture.format, false);
        if (!made.Valid() || !made->texture)
            return false;
        surface->texture = made;
    }
    MakeFramebuffer(*surface);
    if (surface->depthTexture) {
        DeleteDepth(*surface);
        MakeDepth(*surface);
    }
    return true;
}

bool GraphicsContext::CreateDepthBuffer(const Handle<SurfaceData>& surface)
{
    if (!Ready())
        return false;
    LF_FAIL_IF(!surface.Valid(), false, "Handle is invalid!");
    if (surface->depthTexture)
        return false;
    return MakeDepth(*surface);
}

Handle<SurfaceData> GraphicsContext::CreateStagingSurface(int width, int height, int format)
{
    if (!Ready())
        return Handle<SurfaceData>();
    Handle<SurfaceData> surface = Handle<SurfaceData>::Make();
    surface->texture = CreateTexture(width, height, ResourceFlags::Staging, format, false);
    return surface;
}

bool GraphicsContext::ResizeStagingSurface(const Handle<SurfaceData>& surface, int width, int height)
{
    if (!Ready() || !surface.Valid() || !surface->texture.Valid())
        return false;
    int format = surface->texture->format;
    surface->texture = CreateTexture(width, height, ResourceFlags::Staging, format, false);
    return surface->texture->texture != 0;
}

bool GraphicsContext::SetRenderTarget(const Handle<SurfaceData>& surface, u32 slot)
{
    if (!Ready() || !surface.Valid() || !ValidOutputSlot(slot))
        return false;
    GLDevice& d = Device();
    GLuint framebuffer = FramebufferOf(*surface);
    if (!framebuffer)
        LF_ERROR("No render target view on this surface!");
    GLuint depth = DepthFor(*surface);

    // A target must not be read while it is written.
    for (GLuint& input : d.appliedInputs)
        input = 0;
    glBindTextures(0, TextureSlots * 4, nullptr);

    if (framebuffer) {
        if (!surface->backBuffer)
            glNamedFramebufferTexture(framebuffer, GL_DEPTH_ATTACHMENT, depth, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    } else {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.nullFramebuffer);
        depth = 0;
    }
    d.outputs[slot] = surface;
    d.boundSurface = surface;
    d.boundDepth = depth;
    return true;
}

void GraphicsContext::UnbindRenderTargets()
{
    if (!Ready())
        return;
    GLDevice& d = Device();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.nullFramebuffer);
    for (Handle<SurfaceData>& output : d.outputs)
        output.Release();
    d.boundSurface.Release();
    d.boundDepth = 0;
}

void GraphicsContext::ClearRenderTargets(const Vector& color)
{
    if (!Ready())
        return;
    GLDevice& d = Device();
    // The back buffer's clear waits, in place of any clear waiting there: it covers all of them.
    bool now = false;
    for (const Handle<SurfaceData>& output : d.outputs) {
        if (!output.Valid() || !FramebufferOf(*output))
            continue;
        const TextureData* texture = output->texture.Get();
        const GLTextureFormat* format = texture ? TextureFormatOf(texture->format) : nullptr;
        if (output->backBuffer && !(format && format->integer)) {
            DropAlphaClear(d);
            d.colorClear.waiting = true;
            const GLfloat values[4] = {color.x, color.y, color.z, color.w};
            std::copy(values, values + 4, d.colorClear.color);
        } else {
            now = true;
        }
    }
    if (!now)
        return;
    // Other targets' clears go on without the back buffer's waiting alpha clear.
    for (const Handle<SurfaceData>& output : d.outputs)
        if (output.Valid() && output->backBuffer)
            FlushAlphaClear();
    ClearScope scope;
    for (const Handle<SurfaceData>& output : d.outputs) {
        if (!output.Valid())
            continue;
        GLuint framebuffer = FramebufferOf(*output);
        if (!framebuffer)
            continue;
        const TextureData* texture = output->texture.Get();
        const GLTextureFormat* format = texture ? TextureFormatOf(texture->format) : nullptr;
        if (output->backBuffer && !(format && format->integer))
            continue;
        if (format && format->integer) {
            const GLuint values[4] = {static_cast<GLuint>(color.x), static_cast<GLuint>(color.y),
                static_cast<GLuint>(color.z), static_cast<GLuint>(color.w)};
            glClearNamedFramebufferuiv(framebuffer, GL_COLOR, 0, values);
        } else {
            const GLfloat values[4] = {color.x, color.y, color.z, color.w};
            glClearNamedFramebufferfv(framebuffer, GL_COLOR, 0, values);
        }
    }
}

void GraphicsContext::ClearDepth(float depth, u8)
{
    if (!Ready())
        return;
    GLDevice& d = Device();
    if (!d.boundSurface.Valid() || !d.boundDepth)
        return;
    ClearScope scope;
    glClearNamedFramebufferfv(FramebufferOf(*d.boundSurface), GL_DEPTH, 0, &depth);
}

void FlushAlphaClear()
{
    GLDevice& d = Device();
    if (!d.alphaClear.waiting)
        return;
    FlushBackBufferClears();
}

void FlushColorClear()
{
    GLDevice& d = Device();
    if (d.colorClear.waiting) {
        d.colorClear.waiting = false;
        if (d.ready && d.backBufferFramebuffer) {
            ClearScope scope;
            glClearNamedFramebufferfv(d.backBufferFramebuffer, GL_COLOR, 0, d.colorClear.color);
        }
    }
}

void FlushBackBufferClears()
{
    FlushColorClear();
    GLDevice& d = Device();
    if (d.alphaClear.waiting) {
        const bool holed = d.alphaClear.holed;
        DropAlphaClear(d);
        if (!holed) {
            ClearAlphaNow(d.backBufferFramebuffer, d.alphaClear.rect, d.alphaClear.alpha);
            return;
        }
        // The bands above and below the hole, and the pieces left and right of it between them.
        const GLint* r = d.alphaClear.rect;
        const GLint* h = d.alphaClear.hole;
        const GLint pieces[4][4] = {{r[0], r[1], r[2], h[1] - r[1]},
            {r[0], h[1] + h[3], r[2], r[1] + r[3] - (h[1] + h[3])}, {r[0], h[1], h[0] - r[0], h[3]},
            {h[0] + h[2], h[1], r[0] + r[2] - (h[0] + h[2]), h[3]}};
        for (const GLint* piece : pieces)
            if (piece[2] > 0 && piece[3] > 0)
                ClearAlphaNow(d.backBufferFramebuffer, piece, d.alphaClear.alpha);
    }
}

void FlushBackBufferClearsFor(GLuint texture)
{
    if (texture && texture == Device().backBufferTexture)
        FlushBackBufferClears();
}

bool GraphicsContext::ClearOutputAlpha(float alpha, int left, int top, int width, int height)
{
    if (!Ready())
        return false;
    int targetWidth = 0;
    int targetHeight = 0;
    if (!RgbaOutputTexture(targetWidth, targetHeight))
        return false;
    int right = left + width;
    int bottom = top + height;
    if (!ClipToTargetAndScissor(targetWidth, targetHeight, left, top, right, bottom))
        return true;
    GLDevice& d = Device();
    const GLint rect[4] = {left, top, right - left, bottom - top};
    if (!d.outputs[0]->backBuffer) {
        ClearAlphaNow(FramebufferOf(*d.outputs[0]), rect, alpha);
        return true;
    }
    // The back buffer's clear waits: an opaque page drawn over the whole viewport, or a later
    // clear over all of it, makes it moot. One over only part of the waiting one cannot replace it.
    if (!WaitingClearInside(left, top, right, bottom))
        FlushAlphaClear();
    DropAlphaClear(d);
    d.alphaClear.waiting = true;
    std::copy(rect, rect + 4, d.alphaClear.rect);
    d.alphaClear.alpha = alpha;
    return true;
}

void GraphicsContext::ForgetClearsUnder(int left, int top, int width, int height)
{
    GLDevice& d = Device();
    int targetWidth = 0;
    int targetHeight = 0;
    if (!Ready() || !(d.alphaClear.waiting || d.colorClear.waiting) || !RgbaOutputTexture(targetWidth, targetHeight)
        || !d.outputs[0]->backBuffer)
        return;
    int right = left + width;
    int bottom = top + height;
    // What the draw leaves alone keeps a clear waiting.
    if (!ClipToTargetAndScissor(targetWidth, targetHeight, left, top, right, bottom))
        return;
    if (WaitingClearInside(left, top, right, bottom))
        DropAlphaClear(d);
    if (left == 0 && top == 0 && right == targetWidth && bottom == targetHeight)
        d.colorClear.waiting = false;
}

void GraphicsContext::KeepAlphaClearAround(int left, int top, int right, int bottom)
{
    GLDevice& d = Device();
    if (!Ready() || !d.alphaClear.waiting || !d.outputs[0].Valid() || !d.outputs[0]->backBuffer)
        return;
    // A second hole would need a shape of its own: the first one's clear is made instead.
    if (d.alphaClear.holed) {
        FlushAlphaClear();
        return;
    }
    const GLint* r = d.alphaClear.rect;
    left = std::max(left, r[0]);
    top = std::max(top, r[1]);
    right = std::min(right, r[0] + r[2]);
    bottom = std::min(bottom, r[1] + r[3]);
    if (left >= right || top >= bottom)
        return;
    d.alphaClear.holed = true;
    d.alphaClear.drawingHole = true;
    const GLint hole[4] = {left, top, right - left, bottom - top};
    std::copy(hole, hole + 4, d.alphaClear.hole);
}

}
