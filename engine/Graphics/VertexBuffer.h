#pragma once
// A GPU vertex buffer: written whole, growing to what is written.
#include "Containers/Handle.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Meta/Object.h"

namespace Orlavane {

class VertexBuffer : public Object {
public:
    LF_OBJECT(VertexBuffer)

    // Dynamic buffers are rewritten by mapping; others are made again with their bytes.
    explicit VertexBuffer(int size = 0, bool dynamic = false) : m_size(size), m_dynamic(dynamic) {}
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Makes the GPU buffer of the size given; nothing when it exists.
    void Create();
    // Writes count bytes, remaking the buffer at exactly count bytes when it is smaller.
    void Write(int count, const void* data);

    int GetSize() const { return m_size; }
    bool IsDynamic() const { return m_dynamic; }
    const Handle<BufferData>& GetBuffer() const { return m_buffer; }

private:
    int m_size;
    Handle<BufferData> m_buffer;
    bool m_dynamic;
};

// A GPU buffer of 16-bit indices.
class IndexBuffer : public Object {
public:
    LF_OBJECT(IndexBuffer)

    explicit IndexBuffer(int size = 0, bool dynamic = false) : m_size(size), m_dynamic(dynamic) {}
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    // Makes a new GPU buffer of the size given, every time.
    void Create();

    int GetSize() const { return m_size; }
    bool IsDynamic() const { return m_dynamic; }
    const Handle<BufferData>& GetBuffer() const { return m_buffer; }

private:
    int m_size;
    Handle<BufferData> m_buffer;
    bool m_dynamic;
};

LF_META_DECLARE(VertexBuffer)
LF_META_DECLARE(IndexBuffer)

}
