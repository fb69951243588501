#include "Graphics/VertexBuffer.h"

#include "Graphics/GL/GraphicsContext.h"
#include "Meta/MetaData.h"
#include "Meta/MetaNotPOD.h"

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

void VertexBuffer::Create()
{
    if (!m_buffer.Valid())
        m_buffer = GraphicsContext::CreateVertexBuffer(m_size, Flags());
}

void VertexBuffer::Write(int count, const void* data)
{
    Create();
    if (!m_buffer.Valid())
        return;
    if (m_buffer->size < count) {
        m_buffer = GraphicsContext::CreateVertexBuffer(count, Flags());
        m_size = count;
    }
    GraphicsContext::UpdateBuffer(count, m_buffer, true, data);
}

void IndexBuffer::Create()
{
    m_buffer = GraphicsContext::CreateIndexBuffer(m_size, Flags());
}

}
