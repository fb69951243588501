// Vertex and index buffers, the vertex streams, and the input layouts of vertex declarations.
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Graphics/GL/DxgiFormat.h"
#include "Graphics/GL/GLDevice.h"
#include "Graphics/GL/GLFormats.h"
#include "Graphics/GL/VertexComponents.h"
#include "Graphics/GL/VertexUsage.h"
#include "Math/Matrix.h"
#include "Meta/MetaData.h"

#include <algorithm>

namespace Orlavane {

namespace {

constexpr const char* CreateInputLayoutCall =
    "GetDevice()->CreateInputLayout(desc, data.m_elements.Size(), "
    "s_current_vertex_shader->m_bytecode.All().Begin(), s_current_vertex_shader->m_bytecode.Size(), &data.m_decl)";

GLenum UsageOf(int flags)
{
    if (flags & ResourceFlags::Dynamic)
        return GL_DYNAMIC_DRAW;
    if (flags & ResourceFlags::Staging)
        return GL_STREAM_READ;
    return GL_STATIC_DRAW;
}

Handle<BufferData> MakeBuffer(int size, int flags, int format)
{
    Handle<BufferData> handle = Handle<BufferData>::Make();
    handle->flags = flags;
    handle->size = size;
    handle->format = format;
    glCreateBuffers(1, &handle->buffer);
    glNamedBufferData(handle->buffer, size, nullptr, UsageOf(flags));
    return handle;
}

// Fixed attribute locations by semantic: the shaders declare their inputs at these.
int LocationOf(int usage, int index)
{
    if (usage == VertexUsage::TexCoord)
        return 8 + index;
    if (index != 0)
        return -1;
    switch (usage) {
    case VertexUsage::Position:
        return 0;
    case VertexUsage::Normal:
        return 1;
    case VertexUsage::Tangent:
        return 2;
    case VertexUsage::Binormal:
        return 3;
    case VertexUsage::Color:
        return 4;
    case VertexUsage::BlendWeight:
        return 5;
    case VertexUsage::BlendIndices:
        return 6;
    case VertexUsage::PSize:
        return 7;
    default:
        return -1;
    }
}

// Every input the vertex program reads has an element at its location.
bool ShaderInputsCovered(GLuint program, const Array<int>& locations)
{
    GLint inputs = 0;
    glGetProgramInterfaceiv(program, GL_PROGRAM_INPUT, GL_ACTIVE_RESOURCES, &inputs);
    for (GLint i = 0; i < inputs; ++i) {
        const GLenum property = GL_LOCATION;
        GLint location = -1;
        glGetProgramResourceiv(program, GL_PROGRAM_INPUT, static_cast<GLuint>(i), 1, &property, 1, nullptr, &location);
        // Built-in inputs (gl_VertexID ...) have no location.
        if (location >= 0 && std::find(locations.begin(), locations.end(), location) == locations.end())
            return false;
    }
    return true;
}

}

Handle<BufferData> GraphicsContext::CreateVertexBuffer(int size, int flags)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready())
        return Handle<BufferData>();
    Handle<BufferData> handle = MakeBuffer(size < 1 ? 1 : size, flags, 0);
    if (!CheckGL("GetDevice()->CreateBuffer(&desc, null, &buffer)")) {
        LF_ERROR("CreateVertexBuffer failed!");
        glDeleteBuffers(1, &handle->buffer);
        handle->buffer = 0;
    }
    return handle;
}

Handle<BufferData> GraphicsContext::CreateIndexBuffer(int size, int flags)
{
    LF_ASSERT_MAIN_THREAD();
    if (!Ready())
        return Handle<BufferData>();
    if (size < 0) {
        LF_ERROR("An index buffer of %i bytes is made empty.", size);
        size = 0;
    }
    Handle<BufferData> handle = MakeBuffer(size, flags, DxgiFormat::R16Uint);
    while (glGetError() != GL_NO_ERROR)
        handle->size = 0;
    return handle;
}

void GraphicsContext::UpdateBuffer(int count, const Handle<BufferData>& buffer, bool vertexBuffer, const void* bytes)
{
    if (!Ready())
        return;
    LF_FAIL_IF(!buffer.Valid(), void(), "Vertex Buffer const Handle & is invalid!");
    if (count <= 0 || !bytes)
        return;
    BufferData& b = *buffer;
    if (!b.buffer)
        glCreateBuffers(1, &b.buffer);
    if ((b.flags & ResourceFlags::Dynamic) && count <= b.size) {
        // Discard what the device may still be drawing from, then write.
        glNamedBufferData(b.buffer, b.size, nullptr, GL_DYNAMIC_DRAW);
        glNamedBufferSubData(b.buffer, 0, count, bytes);
    } else {
        // A dynamic buffer too small grows to the bytes; any other is made again holding them.
        glNamedBufferData(b.buffer, count, bytes, UsageOf(b.flags));
        b.size = count;
        b.format = vertexBuffer ? 0 : DxgiFormat::R16Uint;
    }
    CheckGL("GetContext()->Map(buffer.m_buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)");
}

bool GraphicsContext::BindVertexBuffers(
    const Handle<BufferData>& vertices, const Handle<BufferData>* instances, int stride, int instanceStride)
{
    if (!Ready())
        return false;
    GLDevice& d = Device();
    if (vertices.Get() != d.appliedStreams[0].Get())
        d.pendingStrides[0] = stride;
    d.pendingStreams[0] = vertices;
    if (instances && instances->Valid()) {
        d.pendingStreams[1] = *instances;
        d.pendingStrides[1] = instanceStride;
    } else {
        d.pendingStreams[1].Release();
    }
    return true;
}

void GraphicsContext::BindIndexBuffer(const Handle<BufferData>& indices)
{
    if (Ready())
        Device().pendingIndices = indices;
}

Handle<VertexDeclarationData> GraphicsContext::CreateVertexDeclaration()
{
    if (!Ready())
        return Handle<VertexDeclarationData>();
    return Handle<VertexDeclarationData>::Make();
}

bool GraphicsContext::AddVertexElement(
    const Handle<VertexDeclarationData>& declaration, MetaData* type, int offset, int usage, bool perVertex)
{
    if (!Ready() || !declaration.Valid())
        return false;
    if (type == GetMetaData<Matrix>()) {
        for (int row = 0; row < 4; ++row)
            declaration->elements.PushBack({GetMetaData<NoAlignVector4>(), offset + row * 16, usage, perVertex});
    } else {
        declaration->elements.PushBack({type, offset, usage, perVertex});
    }
    return true;
}

bool GraphicsContext::BuildInputLayout(const Handle<VertexDeclarationData>& declaration)
{
    if (!Ready() || !declaration.Valid())
        return false;
    GLDevice& d = Device();
    // By offset, the per-vertex elements before the per-instance ones.
    Array<VertexElementData> elements = declaration->elements;
    std::stable_sort(elements.begin(), elements.end(),
        [](const VertexElementData& a, const VertexElementData& b) { return a.offset < b.offset; });
    std::stable_partition(elements.begin(), elements.end(), [](const VertexElementData& e) { return e.perVertex; });

    GLint maxAttributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &maxAttributes);
    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    Array<int> locations;
    int semanticIndex[VertexUsage::Unknown + 1] = {};
    bool good = true;
    for (const VertexElementData& element : elements) {
        int index = element.usage >= 0 && element.usage <= VertexUsage::Unknown ? semanticIndex[element.usage]++ : 0;
        GLVertexFormat format;
        if (!VertexFormatOf(element.type, format)) {
            LF_ERROR("Unsupported Vertex data type %s", element.type ? element.type->Name().CStr() : "");
            continue;
        }
        int location = LocationOf(element.usage, index);
        if (location < 0 || location >= maxAttributes) {
            LF_ERROR("No input location for %s%i.", VertexUsage::SemanticName(element.usage), index);
            good = false;
            continue;
        }
        GLuint binding = element.perVertex ? 0 : 1;
        glVertexArrayAttribFormat(vertexArray, static_cast<GLuint>(location), format.components, format.type,
            format.normalized, static_cast<GLuint>(element.offset));
        glVertexArrayAttribBinding(vertexArray, static_cast<GLuint>(location), binding);
        glEnableVertexArrayAttrib(vertexArray, static_cast<GLuint>(location));
        locations.PushBack(location);
    }
    glVertexArrayBindingDivisor(vertexArray, 1, 1);

    const Handle<ShaderData>& shader = d.boundShaders[ShaderStage::Vertex];
    good = good && shader.Valid() && shader->vertexShader && ShaderInputsCovered(shader->vertexShader, locations);
    bool made = CheckGL(CreateInputLayoutCall);
    if (made && !good)
        ReportDx(CreateInputLayoutCall);
    if (!made || !good) {
        glDeleteVertexArrays(1, &vertexArray);
        return false;
    }
    glDeleteVertexArrays(1, &declaration->vertexArray);
    declaration->vertexArray = vertexArray;
    return true;
}

// Stream and index bindings belong to the layout: a new layout starts without them.
void GraphicsContext::SetInputLayout(const Handle<VertexDeclarationData>& declaration)
{
    if (!Ready() || !declaration.Valid() || !declaration->vertexArray)
        return;
    GLDevice& d = Device();
    if (d.currentDeclaration.Get() == declaration.Get())
        return;
    glBindVertexArray(declaration->vertexArray);
    d.currentDeclaration = declaration;
    d.appliedStreams[0].Release();
    d.appliedStreams[1].Release();
    d.appliedIndices.Release();
}

}
