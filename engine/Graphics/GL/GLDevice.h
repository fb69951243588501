#pragma once
// The device's process-wide state, shared by the files of the device layer. Main thread only.
#include "Containers/HashMap.h"
#include "Graphics/GL/GLContext.h"
#include "Graphics/GL/GraphicsContext.h"

#include <epoxy/gl.h>

namespace Orlavane {

class Window;

// One state object: the device calls that set a description, made once per description.
struct GLBlendState {
    bool enable;
    GLenum source, destination, op, sourceAlpha, destinationAlpha, opAlpha;
    GLboolean mask[4];
};

struct GLRasterizerState {
    GLenum fill;
    bool cull;
    GLenum cullFace;
    GLenum frontFace;
    GLfloat bias, slopeBias;
    bool depthClip;
    bool scissor;
};

struct GLDepthStencilState {
    bool test;
    GLboolean write;
    GLenum function;
};

struct GLDevice {
    bool ready = false;
    // Counts the starts, so records know whether the device that made them is the live one.
    u32 generation = 0;
    Window* window = nullptr;
    GLContext context;
    GLint maxTextureSize = 0;

    int swapWidth = 0;
    int swapHeight = 0;
    GLuint backBufferTexture = 0;
    GLuint backBufferFramebuffer = 0;
    Handle<SurfaceData> backBufferSurface;
    // Where the viewport size comes from while the renderer runs; kept across device restarts.
    IVector2 (*viewportSource)(void* user) = nullptr;
    void* viewportUser = nullptr;
    GLuint defaultDepth = 0;
    int defaultDepthWidth = 0;
    int defaultDepthHeight = 0;
    GLuint samplers[4] = {};
    GLuint pipeline = 0;
    GLuint emptyVertexArray = 0;
    // Bound when no target is: complete, without attachments, so draws go nowhere.
    GLuint nullFramebuffer = 0;

    PendingState pending;
    HashMap<BlendDesc, GLBlendState> blendStates;
    HashMap<RasterizerDesc, GLRasterizerState> rasterizerStates;
    HashMap<DepthStencilDesc, GLDepthStencilState> depthStencilStates;
    // What the device has now, for the clears to put back.
    GLBlendState appliedBlend{};
    GLDepthStencilState appliedDepth{true, GL_TRUE, GL_LESS};
    bool scissorOn = true;
    // The scissor rectangle set last: left, top, width, height.
    GLint scissorRect[4] = {};

    // An alpha clear of the back buffer not made yet: a later one over all of it, or a draw said to
    // write every channel over all of it, makes it moot; a draw said to write the alpha of every
    // pixel of a rectangle without reading it leaves it waiting around that rectangle (its hole,
    // one at a time); anything else that draws onto the back buffer, clears, copies, reads or
    // remakes it goes after it has been made. A window that keeps no alpha is shown with it still
    // waiting: the next frame's clear usually makes it moot.
    struct {
        bool waiting = false;
        GLint rect[4] = {};
        GLfloat alpha = 0.0f;
        bool holed = false;
        GLint hole[4] = {};
        // The next draw is the one said to write the hole.
        bool drawingHole = false;
    } alphaClear;
    // Whether the window's own framebuffer has alpha bits for the present to copy into.
    bool windowKeepsAlpha = true;
    // A clear of the whole back buffer not made yet, which waits for the first draw onto the back
    // buffer (or read of it) rather than taking a pass of its own over the image: the frame's
    // composite usually covers all of it and makes it moot. An alpha clear waiting with it comes
    // after it.
    struct {
        bool waiting = false;
        GLfloat color[4] = {};
    } colorClear;

    GLuint pendingInputs[GraphicsContext::TextureSlots] = {};
    GLuint appliedInputs[GraphicsContext::TextureSlots] = {};
    Handle<BufferData> pendingStreams[2];
    Handle<BufferData> appliedStreams[2];
    int pendingStrides[2] = {};
    Handle<BufferData> pendingIndices;
    Handle<BufferData> appliedIndices;
    GLuint appliedConstants[3] = {};

    Handle<SurfaceData> outputs[GraphicsContext::OutputSlots];
    // The surface bound on the device and the depth buffer bound with it, which the depth clear
    // clears.
    Handle<SurfaceData> boundSurface;
    GLuint boundDepth = 0;
    Handle<ShaderData> boundShaders[3];
    Handle<VertexDeclarationData> currentDeclaration;
};

GLDevice& Device();

// The device is up; every operation starts with this.
inline bool Ready()
{
    return Device().ready;
}

// Reports "DX Error:\n%s\n" with the call's text.
void ReportDx(const char* call);
// Takes every pending device error; reports the call's text and gives false when there was one.
bool CheckGL(const char* call);
// A size the device can make: 1 to the largest texture size. Anything else is reported with the
// operation's failure text (the size going with it) and refused before any device call.
bool ValidTextureSize(int width, int height, const char* failure);

// Apply the pending description now, through its cache.
void ApplyBlendState();
void ApplyRasterizerState();
void ApplyDepthStencilState();
// Sets a state object on the device (the cached or the clear's temporary one).
void SetBlendState(const GLBlendState& state);
void SetDepthStencilState(const GLDepthStencilState& state);

// Pixel-shader inputs and texture units: slot t uses units 4t to 4t+3, one per sampler.
void BindInputRange(u32 first, u32 last);
// Drops every record of a device name about to be deleted, so a later object given the same
// name is never taken for it.
void ForgetTextureName(GLuint texture);
void ForgetConstantBuffer(GLuint buffer);
// Makes the waiting alpha clear of the back buffer, if there is one (and the colour clear before it).
void FlushAlphaClear();
// Makes the waiting clear of the whole back buffer, if there is one.
void FlushColorClear();
// Makes both waiting clears of the back buffer: anything that may read or remake it goes after.
void FlushBackBufferClears();
// Makes them when the texture is the back buffer's: work on other textures goes on without them.
void FlushBackBufferClearsFor(GLuint texture);
// The framebuffer a surface draws through (the back buffer's own for back-buffer surfaces).
GLuint FramebufferOf(const SurfaceData& surface);

}
