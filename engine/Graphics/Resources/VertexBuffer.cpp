#include "Graphics/Resources/VertexBuffer.h"

#include "Graphics/GL/GraphicsContext.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

template <typename T>
void RegisterBuffer(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPODNoCopy<T>);
}

}

LF_META_DEFINE(VertexBuffer, "VertexBuffer", RegisterBuffer<VertexBuffer>)
LF_META_DEFINE(IndexBuffer, "IndexBuffer", RegisterBuffer<IndexBuffer>)

Handle<BufferData> GpuBuffer::Make(int size) const
{
    const int flags = m_dynamic ? ResourceFlags::Dynamic : 0;
    return m_vertices ? GraphicsContext::CreateVertexBuffer(size, flags)
                      : GraphicsContext::CreateIndexBuffer(size, flags);
}

void GpuBuffer::Write(int count, const void* data)
{
    if (!m_buffer.Valid())
        m_buffer = Make(m_size);
    if (!m_buffer.Valid())
        return;
    if (m_buffer->size < count) {
        m_buffer = Make(count);
        m_size = count;
    }
    GraphicsContext::UpdateBuffer(count, m_buffer, m_vertices, data);
}

void VertexBuffer::Create()
{
    if (!m_buffer.Valid())
        m_buffer = Make(m_size);
}

void IndexBuffer::Create()
{
    m_buffer = Make(m_size);
}

}
