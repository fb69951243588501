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

protected:
    GpuBuffer(int size, bool dynamic) : m_size(size), m_dynamic(dynamic) {}
    int Flags() const { return m_dynamic ? ResourceFlags::Dynamic : 0; }

    int m_size;
    Handle<BufferData> m_buffer;
    bool m_dynamic;
};

class VertexBuffer : public GpuBuffer {
public:
    LF_OBJECT(VertexBuffer)

    explicit VertexBuffer(int size = 0, bool dynamic = false) : GpuBuffer(size, dynamic) {}

    // Makes the GPU buffer of the size given; nothing when it exists.
    void Create();
    // Writes count bytes, remaking the buffer at exactly count bytes when it is smaller.
    void Write(int count, const void* data);
};

// 16-bit indices.
class IndexBuffer : public GpuBuffer {
public:
    LF_OBJECT(IndexBuffer)

    explicit IndexBuffer(int size = 0, bool dynamic = false) : GpuBuffer(size, dynamic) {}

    // Makes a new GPU buffer of the size given, every time.
    void Create();
};

LF_META_DECLARE(VertexBuffer)
LF_META_DECLARE(IndexBuffer)

}
