#pragma once
// The renderer's one device: process-wide state reached through static operations, so every
// renderer class can draw without holding a reference. It keeps the numbers of Direct3D 11 and
// DXGI in its records and pending state (DxgiFormat.h, PipelineState.h); the device layer in
// Graphics/GL implements it on OpenGL 4.5. Pipeline state is never set on the device directly:
// callers write the pending descriptions and bindings, and every draw applies what changed.
// Everything runs on the main thread. After a start that failed, every operation does nothing.
#include "Containers/Array.h"
#include "Containers/Handle.h"
#include "Containers/String.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Graphics/GL/PipelineState.h"
#include "Math/IVector2.h"
#include "Math/Vector.h"

#include <cstddef>

namespace Orlavane {

class Window;

// What every draw applies, written by the callers; a caller that changes a description sets its
// flag.
struct PendingState {
    BlendDesc blend;
    RasterizerDesc rasterizer;
    DepthStencilDesc depthStencil;
    bool blendChanged = true;
    bool rasterizerChanged = true;
    bool depthStencilChanged = true;
};

struct StateCacheSizes {
    u32 blend = 0;
    u32 depthStencil = 0;
    u32 rasterizer = 0;
};

// Shader stages as the compiler and the constant bindings number them.
namespace ShaderStage {
constexpr int Vertex = 0, Geometry = 1, Pixel = 2;
}

class GraphicsContext {
public:
    static constexpr u32 TextureSlots = 4;
    static constexpr u32 OutputSlots = 3;

    // Device, back buffer, display modes ------------------------------------------------------
    // Starts the device on the window (or, when the window has no platform window, without a
    // display at the window's size), with the default viewport, scissor, state and samplers, the
    // back buffer and the default depth buffer. A device that cannot start is reported with
    // "DirectX 11 could not be initialized. HRESULT: %x". Always true.
    static bool Initialize(Window* window);
    // Makes the back buffer and the default depth buffer at this size; 0 in either takes the
    // window's size. False when they cannot be made; the next call starts afresh.
    static bool ResizeBuffers(int width, int height);
    static Handle<SurfaceData> GetBackBufferSurface();
    static IVector2 GetSwapChainSize();
    // The area the default depth buffer covers: the renderer's letter-boxed viewport once the
    // renderer gave its source, else the whole back buffer.
    static IVector2 GetViewportSize();
    // The renderer's viewport, asked with user; null takes the whole back buffer again.
    static void SetViewportSizeSource(IVector2 (*source)(void* user), void* user);
    // Appends every distinct size of the screen's modes of 24 bits or more, in the listed order.
    static void GetDisplayModes(Array<IVector2>& modes);
    // Shows the back buffer in the window.
    static void Present();
    // Releases the device and everything it holds. Always true.
    static bool Shutdown();
    // True from a successful start to the shutdown.
    static bool IsDeviceReady();

    // Top-left origin, rows downwards, as every target's pixels are stored.
    static void SetViewport(float x, float y, float width, float height, float minDepth, float maxDepth);
    static void SetScissorRect(int left, int top, int right, int bottom);
    static void GetScissorRect(int& left, int& top, int& right, int& bottom);

    // Textures ------------------------------------------------------------------------------------
    static Handle<TextureData> CreateTexture(int width, int height, int flags, int format, bool mipmapped);
    // An image file (anything stb_image reads), as R8G8B8A8 with one level; a file that cannot be
    // read leaves the record empty. The handle is returned in every case.
    static Handle<TextureData> CreateTextureFromFile(const char* path);
    static Handle<TextureData> CreateTextureFromMemory(const void* bytes, std::size_t size);
    // Remakes the texture at the new size with its flags, format and mip flag; contents are lost.
    static bool ResizeTexture(const Handle<TextureData>& texture, int width, int height);
    // A volume of depth slices from a strip of them laid side by side (slice k is the k-th of
    // depth equal-width columns).
    static Handle<TextureData> CreateVolumeTexture(const Handle<TextureData>& strip, int depth);
    // Writes the whole level 0 from rows of width pixels of 4 bytes, then the mip levels.
    static bool UpdateTexture(const Handle<TextureData>& texture, const void* pixels);
    // The pending pixel-shader input of slot 0 to 3.
    static bool BindTexture(const Handle<TextureData>& texture, u32 slot);
    // A surface's depth buffer as the input of a slot.
    static bool BindDepthTexture(const Handle<SurfaceData>& surface, u32 slot);
    static void UnbindTexture(u32 slot);
    // The slot's linear sampler takes the nearest texel instead (or, with false, filters again):
    // the same picture where every pixel samples at its own texel's centre, for less work.
    static void SampleNearest(u32 slot, bool nearest);

    // Surfaces and outputs --------------------------------------------------------------------------
    static Handle<SurfaceData> CreateSurface(const Handle<TextureData>& texture, bool usesBackBuffer);
    static bool ResizeSurface(const Handle<SurfaceData>& surface, int width, int height);
    // Gives the surface a depth buffer of its texture's size; false when it has one.
    static bool CreateDepthBuffer(const Handle<SurfaceData>& surface);
    static Handle<SurfaceData> CreateStagingSurface(int width, int height, int format);
    // Puts a new staging texture of the new size, in the old one's format, into the surface.
    static bool ResizeStagingSurface(const Handle<SurfaceData>& surface, int width, int height);
    // Binds the surface as the one render target with its depth (its own; else the default
    // depth buffer when its size is the viewport's; none for the back buffer), records it as the
    // output of slot 0 to 2, and unbinds every pixel-shader input.
    static bool SetRenderTarget(const Handle<SurfaceData>& surface, u32 slot);
    // No target and no depth buffer bound; the recorded outputs are forgotten.
    static void UnbindRenderTargets();
    // Clears every recorded output to the colour, and the bound depth buffer; neither is limited
    // by the scissor rectangle or the write masks.
    static void ClearRenderTargets(const Vector& color);
    static void ClearDepth(float depth, u8 stencil);
    // Sets the alpha of the slot-0 output inside the rectangle (cut by the scissor rectangle when
    // the pending rasterizer state tests it, as a draw would be) and leaves its colour as it is. False, with nothing done, when that
    // output is no 8-bit RGBA target.
    static bool ClearOutputAlpha(float alpha, int left, int top, int width, int height);
    // The caller's next draw writes every channel of every pixel of the rectangle (cut by the
    // scissor rectangle as the draw is) in the slot-0 output: a waiting alpha clear of the back
    // buffer inside it, and a waiting clear of the whole back buffer when it covers all of it, are
    // dropped, as the draw would overwrite them.
    static void ForgetClearsUnder(int left, int top, int width, int height);
    // The caller's next draw writes the alpha of every pixel inside the rectangle (left, top, right,
    // bottom) of the slot-0 output, and no pixel outside it, without reading the destination's: a
    // waiting alpha clear of the back buffer need not be made before it, only around the rectangle
    // once something needs it.
    static void KeepAlphaClearAround(int left, int top, int right, int bottom);
    // Copies a whole texture into one of the same size and format.
    static bool CopyResource(const Handle<TextureData>& destination, const Handle<TextureData>& source);
    // The same from the back buffer (R8G8B8A8, rows from the top) into a texture of its size.
    static bool CopyBackBuffer(const Handle<TextureData>& destination);
    // Reads a surface's texture, rows packed without gaps, into destination, which holds size
    // bytes; width and height receive the texture's size. False for an empty handle, a format
    // without a row size or a destination too small.
    static bool MapForRead(
        const Handle<SurfaceData>& surface, void* destination, std::size_t size, int& width, int& height);
    // The same from any 2D texture, render targets included, without a staging copy between.
    static bool ReadTexture(
        const Handle<TextureData>& texture, void* destination, std::size_t size, int& width, int& height);
    // Writes a 2D texture's whole level 0 from rows packed without gaps, in its own format; false
    // for an empty handle or a format without a row size.
    static bool WriteTexture(const Handle<TextureData>& texture, const void* pixels);

    // Buffers and streams -------------------------------------------------------------------------
    static Handle<BufferData> CreateVertexBuffer(int size, int flags);
    static Handle<BufferData> CreateIndexBuffer(int size, int flags);
    // Writes count bytes; a dynamic buffer too small grows first, any other buffer is made again
    // holding exactly the bytes.
    static void UpdateBuffer(int count, const Handle<BufferData>& buffer, bool vertexBuffer, const void* bytes);
    // Stream 0 and, when given, the instance stream 1. Stream 0's stride is taken only when its
    // buffer differs from the one applied.
    static bool BindVertexBuffers(
        const Handle<BufferData>& vertices, const Handle<BufferData>* instances, int stride, int instanceStride);
    // 16-bit indices from offset 0.
    static void BindIndexBuffer(const Handle<BufferData>& indices);

    // Vertex declarations -----------------------------------------------------------------------
    static Handle<VertexDeclarationData> CreateVertexDeclaration();
    // A Matrix type adds four NoAlignVector4 elements 16 bytes apart with the same usage.
    static bool AddVertexElement(
        const Handle<VertexDeclarationData>& declaration, MetaData* type, int offset, int usage, bool perVertex);
    // Makes the input layout, checked against the bound vertex shader's inputs.
    static bool BuildInputLayout(const Handle<VertexDeclarationData>& declaration);
    // Sets the declaration's layout unless it is the current one.
    static void SetInputLayout(const Handle<VertexDeclarationData>& declaration);

    // Shaders and constants ------------------------------------------------------------------------
    // A new record compiled for the stage; returned even when the compile failed.
    static Handle<ShaderData> CreateVertexShader(const char* source, std::size_t length, String& error);
    static Handle<ShaderData> CreatePixelShader(const char* source, std::size_t length, String& error);
    static Handle<ShaderData> CreateGeometryShader(const char* source, std::size_t length, String& error);
    // On failure prints "Shader Compile Error:\n%s" and hands the compiler's text back in error.
    static bool CompileShader(
        const char* source, std::size_t length, const Handle<ShaderData>& shader, String& error, int stage);
    // Sets every stage the record holds; a record that holds none changes nothing.
    static bool BindShader(const Handle<ShaderData>& shader);
    static void UnbindGeometryShader();
    static const Handle<ShaderData>& GetBoundShader(int stage);
    // Writes one constant into the processor copy when its bytes differ.
    static bool SetConstant(ShaderConstants& constants, const String& name, const void* bytes, u32 size);

    // State and drawing --------------------------------------------------------------------------
    static PendingState& Pending();
    static void ApplyState();
    static void Draw(int triangleCount);
    static void DrawInstanced(int triangleCount, int instanceCount);
    static void DrawIndexedLines(int indexCount);
    // The device topology of an engine primitive number, with its vertices per primitive; 0 for a
    // triangle fan (6) and any unknown number, reported.
    static int GetTopology(int primitive, int* verticesPerPrimitive);
    static StateCacheSizes GetStateCacheSizes();
};

}
