#pragma once
// The GPU objects the renderer creates, each a small record shared through a counted Handle; the
// record's destructor deletes its device objects, so a resource dies with its last handle. Device
// names are plain numbers here: only the device layer (Graphics/GL) knows what they name. A record
// made before a device shutdown deletes nothing afterwards: its objects went with the device.
#include "Containers/Array.h"
#include "Containers/Handle.h"
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

class MetaData;

// Remembers which start of the device made the record. Records are shared through handles, never
// copied: a copy would delete the same device objects twice.
struct DeviceObject {
    DeviceObject();
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;
    // The device that made it is still up.
    bool Alive() const;

    u32 generation;
};

// Creation flags of textures and buffers.
namespace ResourceFlags {
constexpr int RenderTarget = 1;
// Written by the processor.
constexpr int Dynamic = 2;
// Read by the processor; never sampled.
constexpr int Staging = 4;
}

struct TextureData : DeviceObject {
    ~TextureData();

    u32 texture = 0;
    int width = 0;
    int height = 0;
    // DXGI number (DxgiFormat.h).
    int format = 0;
    int flags = 0;
    // Made from an image file or its bytes.
    bool fromFile = false;
    // What samples the texture: the texture itself, 0 for staging textures.
    u32 shaderView = 0;
    bool mipmapped = false;
    // Slices of a volume texture; 1 for a 2D texture.
    int depth = 1;
};

// A render surface: the framebuffer drawn through, its own depth buffer when it has one, and the
// colour texture. The back-buffer surface draws through the device's back buffer, which it does
// not own.
struct SurfaceData : DeviceObject {
    ~SurfaceData();

    u32 framebuffer = 0;
    // Depth texture, depth view and depth shader view at once (format D32_FLOAT).
    u32 depthTexture = 0;
    Handle<TextureData> texture;
    bool backBuffer = false;
};

struct BufferData : DeviceObject {
    ~BufferData();

    u32 buffer = 0;
    int flags = 0;
    int size = 0;
    // R16_UINT (57) for index buffers.
    int format = 0;
};

struct VertexElementData {
    MetaData* type = nullptr;
    int offset = 0;
    // Vertex usage code (VertexUsage.h).
    int usage = 0;
    // False for elements of the instance stream.
    bool perVertex = true;
};

struct VertexDeclarationData : DeviceObject {
    ~VertexDeclarationData();

    // The input layout; 0 until it is built.
    u32 vertexArray = 0;
    Array<VertexElementData> elements;
};

struct ConstantVariable {
    u32 offset = 0;
    u32 size = 0;
};

// The one constant buffer of a compiled shader stage: the GPU buffer, where each constant lies in
// it, and the processor copy that is uploaded whole when it changed.
struct ShaderConstants {
    // Set once the compiled program's constants were read.
    bool reflected = false;
    u32 buffer = 0;
    HashMap<String, ConstantVariable> variables;
    Array<u8> data;
    bool dirty = true;
};

// One compiled stage program; exactly one of the three is set after a good compile, none after a
// failed one. Its destruction deletes the constants' buffer with the programs.
struct ShaderData : DeviceObject {
    ~ShaderData();

    u32 vertexShader = 0;
    u32 pixelShader = 0;
    u32 geometryShader = 0;
    // The pixel program's text names "discard": a draw with it may leave pixels as they were.
    bool pixelMayDiscard = false;
    ShaderConstants constants;
};

}
