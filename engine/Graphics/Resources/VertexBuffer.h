#pragma once
// GPU vertex and index buffers: their size in bytes, the device buffer, and whether it is written
// by mapping (dynamic) or made again with its bytes.
#include "Containers/Handle.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Meta/Object.h"

namespace Orlavane {

class GpuBuffer : public Object {
public:
    GpuBuffer(const GpuBuffer&) = delete;
    GpuBuffer& operator=(const GpuBuffer&) = delete;

    int GetSize() const { return m_size; }
    bool IsDynamic() const { return m_dynamic; }
    // Empty until created.
    const Handle<BufferData>& GetBuffer() const { return m_buffer; }

    // Writes count bytes, creating the buffer first when there is none and remaking it at exactly
    // count bytes when it is smaller.
    void Write(int count, const void* data);

protected:
    GpuBuffer(int size, bool dynamic, bool vertices) : m_size(size), m_dynamic(dynamic), m_vertices(vertices) {}
    Handle<BufferData> Make(int size) const;

    int m_size;
    Handle<BufferData> m_buffer;
    bool m_dynamic;
    bool m_vertices;
};

class VertexBuffer : public GpuBuffer {
public:
    LF_OBJECT(VertexBuffer)

    explicit VertexBuffer(int size = 0, bool dynamic = false) : GpuBuffer(size, dynamic, true) {}

    // Makes the GPU buffer of the size given; nothing when it exists.
    void Create();
};

// 16-bit indices.
class IndexBuffer : public GpuBuffer {
public:
    LF_OBJECT(IndexBuffer)

    explicit IndexBuffer(int size = 0, bool dynamic = false) : GpuBuffer(size, dynamic, false) {}

    // Makes a new GPU buffer of the size given, every time.
    void Create();
};

LF_META_DECLARE(VertexBuffer)
LF_META_DECLARE(IndexBuffer)

}
