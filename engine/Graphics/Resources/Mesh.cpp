#include "Graphics/Resources/Mesh.h"

#include "Containers/Allocation.h"
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "FileIO/FileIO.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/Resources/ObjReader.h"
#include "Graphics/Resources/VertexBuffer.h"
#include "Graphics/Resources/VertexDeclaration.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Meta/MetaData.h"
#include "Resource/ResourceRegistration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orlavane {

namespace {

// The vertex declaration follows this order, not the order in memory.
void RegisterMeshVertexMeta(MetaData* meta)
{
    MetaClassBuilder<Mesh::Vertex> metaClass(meta);
    LF_META_MEMBER(metaClass, m_position, 0);
    LF_META_MEMBER(metaClass, m_texcoord, 0);
    LF_META_MEMBER(metaClass, m_normal, 0);
    LF_META_MEMBER(metaClass, m_tangent, 0);
}

void RegisterInstanceVertexMeta(MetaData* meta)
{
    MetaClassBuilder<InstanceVertex> metaClass(meta);
    LF_META_MEMBER(metaClass, world0, 0);
    LF_META_MEMBER(metaClass, world1, 0);
    LF_META_MEMBER(metaClass, world2, 0);
}

Vector PositionOf(const Mesh::Vertex& v)
{
    return Vector(v.m_position.x, v.m_position.y, v.m_position.z, 0.0f);
}

Mesh::Vertex QuadVertex(float x, float y, float u, float v)
{
    Mesh::Vertex vertex;
    vertex.m_position = {x, y, 0.0f};
    vertex.m_normal = Half4::From(0.0f, 1.0f, 0.0f, 0.0f);
    vertex.m_texcoord = Half2::From(u, v);
    return vertex;
}

// Any unit vector at right angles to n (a zero n gets +X): the cross product with the axis n
// leans on least.
Vector Perpendicular(const Vector& n)
{
    if (Dot3(n, n) == 0.0f)
        return Vector::s_unitX;
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    const Vector& axis = ax <= ay && ax <= az ? Vector::s_unitX : ay <= az ? Vector::s_unitY : Vector::s_unitZ;
    Vector p = Cross(n, axis);
    return p / Length3(p);
}

}

LF_META_DEFINE(Mesh, "Mesh", RegisterResourceType<Mesh>)
LF_META_DEFINE_POD(Mesh::Vertex, "Mesh::Vertex", RegisterMeshVertexMeta)
LF_META_DEFINE(Array<Mesh::Vertex>, "Array<Mesh::Vertex>", RegisterArrayMeta<Mesh::Vertex>)
LF_META_DEFINE_POD(InstanceVertex, "InstanceVertex", RegisterInstanceVertexMeta)

Mesh::~Mesh()
{
    delete m_vertexBuffer;
}

void Mesh::Load(const String& path)
{
    std::uint32_t size = 0;
    char* text = ReadWholeFile(path, size);
    LF_FAIL_IF(!text, void(), "Couldn't read the mesh file %s!", path.CStr());
    LoadFromMemory(path, StringRange::FromSize(text, size));
    AlignedFree(text);
}

void Mesh::LoadFromMemory(const String& path, StringRange bytes)
{
    ObjData obj = ReadObjText(path.CStr(), bytes.first, bytes.Size());
    m_vertices.Reserve(m_vertices.Size() + obj.triangles.Size() * 3);
    for (const ObjTriangle& triangle : obj.triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            Vertex vertex;
            const ObjPosition& p = obj.positions[triangle.position[corner] - 1u];
            vertex.m_position = {p.x, p.y, p.z};
            // The reader checked every index it gave; 0 is an index the face did not give.
            if (u16 n = triangle.normal[corner]) {
                const ObjNormal& normal = obj.normals[n - 1u];
                vertex.m_normal = Half4::From(normal.x, normal.y, normal.z, 0.0f);
            }
            float u = 0.0f, v = 0.0f;
            if (u16 t = triangle.texcoord[corner]) {
                u = obj.texcoords[t - 1u].u;
                v = obj.texcoords[t - 1u].v;
            }
            vertex.m_texcoord = Half2::From(u, 1.0f - v);
            m_vertices.PushBack(vertex);
        }
        ++m_triangleCount;
    }
    std::reverse(m_vertices.begin(), m_vertices.end());
    MeasureBounds();
}

void Mesh::Unload()
{
    delete m_vertexBuffer;
    m_vertexBuffer = nullptr;
    m_uploaded = false;
}

bool Mesh::Upload()
{
    if (m_uploaded)
        return true;
    if (!GraphicsContext::IsDeviceReady())
        return false;
    ComputeTangents();
    int bytes = static_cast<int>(m_vertices.Size() * sizeof(Vertex));
    if (!m_vertexBuffer) {
        m_vertexBuffer = new VertexBuffer(bytes, false);
    } else if (!m_dynamic) {
        LF_ERROR("Mesh::Upload: Cannot upload multiple times if not dynamic.");
    }
    if (bytes > m_vertexBuffer->GetSize())
        LF_ERROR("Mesh::Upload: Size of %i exceeds buffer size of %i", bytes, m_vertexBuffer->GetSize());
    m_vertexBuffer->Write(bytes, m_vertices.Data());
    m_uploaded = true;
    return true;
}

bool Mesh::Bind(const VertexBuffer* instances, int instanceStride)
{
    LF_FAIL_IF(!m_uploaded || !m_vertexBuffer, false, "Mesh::Bind: Cannot bind a mesh that is not uploaded.");
    (instances ? GetInstancedVertexDeclaration() : GetVertexDeclaration()).Bind();
    GraphicsContext::BindVertexBuffers(m_vertexBuffer->GetBuffer(), instances ? &instances->GetBuffer() : nullptr,
        static_cast<int>(sizeof(Vertex)), instanceStride);
    return true;
}

VertexDeclaration& Mesh::GetVertexDeclaration()
{
    static VertexDeclaration declaration;
    declaration.Declare(GetMetaData<Vertex>(), nullptr);
    return declaration;
}

VertexDeclaration& Mesh::GetInstancedVertexDeclaration()
{
    static VertexDeclaration declaration;
    declaration.Declare(GetMetaData<Vertex>(), GetMetaData<InstanceVertex>());
    return declaration;
}

void Mesh::MeasureBounds()
{
    constexpr float largest = std::numeric_limits<float>::max();
    float farthest = 0.0f;
    Vector low(largest, largest, largest, 0.0f);
    Vector high(-largest, -largest, -largest, 0.0f);
    for (const Vertex& vertex : m_vertices) {
        Vector p = PositionOf(vertex);
        farthest = std::max(farthest, Dot3(p, p));
        low = Vector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z), 0.0f);
        high = Vector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z), 0.0f);
    }
    m_boundingRadius = std::sqrt(farthest);
    // With no vertex the start values stay: the centre is 0 and the half extents overflow to
    // minus infinity.
    m_boundsCentre = (high + low) / 2.0f;
    m_boundsCentre.w = 1.0f;
    m_boundsHalfExtents = (high - low) / 2.0f;
    m_boundsHalfExtents.w = 0.0f;
}

void Mesh::MakeQuad()
{
    m_vertices.PushBack(QuadVertex(-1.0f, 1.0f, 0.0f, 0.0f));
    m_vertices.PushBack(QuadVertex(1.0f, -1.0f, 1.0f, 1.0f));
    m_vertices.PushBack(QuadVertex(-1.0f, -1.0f, 0.0f, 1.0f));
    m_vertices.PushBack(QuadVertex(-1.0f, 1.0f, 0.0f, 0.0f));
    m_vertices.PushBack(QuadVertex(1.0f, 1.0f, 1.0f, 0.0f));
    m_vertices.PushBack(QuadVertex(1.0f, -1.0f, 1.0f, 1.0f));
    m_triangleCount = 2;
}

void Mesh::ComputeTangents()
{
    std::size_t count = m_vertices.Size() - m_vertices.Size() % 3;
    Array<Vector> tan1, tan2;
    tan1.Resize(count);
    tan2.Resize(count);
    for (std::size_t i = 0; i < count; i += 3) {
        const Vertex& a = m_vertices[i];
        const Vertex& b = m_vertices[i + 1];
        const Vertex& c = m_vertices[i + 2];
        Vector e1 = PositionOf(b) - PositionOf(a);
        Vector e2 = PositionOf(c) - PositionOf(a);
        float ua = HalfToFloat(a.m_texcoord.x), va = HalfToFloat(a.m_texcoord.y);
        float su1 = HalfToFloat(b.m_texcoord.x) - ua, sv1 = HalfToFloat(b.m_texcoord.y) - va;
        float su2 = HalfToFloat(c.m_texcoord.x) - ua, sv2 = HalfToFloat(c.m_texcoord.y) - va;
        float r = 1.0f / (su1 * sv2 - sv1 * su2);
        // Texture coordinates without area give no direction at all.
        if (r == 0.0f || !std::isfinite(r))
            continue;
        Vector s = (e1 * sv2 - e2 * sv1) * r;
        Vector t = (e2 * su1 - e1 * su2) * r;
        for (std::size_t k = i; k < i + 3; ++k) {
            tan1[k] += s;
            tan2[k] += t;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Vertex& vertex = m_vertices[i];
        Vector n(HalfToFloat(vertex.m_normal.x), HalfToFloat(vertex.m_normal.y), HalfToFloat(vertex.m_normal.z), 0.0f);
        Vector tangent = tan1[i] - n * Dot3(n, tan1[i]);
        float length = Length3(tangent);
        tangent = length > 0.0f && std::isfinite(length) ? tangent / length : Perpendicular(n);
        float handedness = Dot3(Cross(n, tan1[i]), tan2[i]) < 0.0f ? 1.0f : -1.0f;
        vertex.m_tangent = Half4::From(tangent.x, tangent.y, tangent.z, handedness);
    }
}

}
