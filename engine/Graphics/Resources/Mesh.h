#pragma once
// A triangle list read from an OBJ file and drawn without indices. Loading turns every face into
// independent triangles of 32-byte vertices (float position; half-float normal, tangent and
// texture coordinate); the tangents are computed when the mesh goes to the GPU. The vertex array
// stays on the processor side for the mesh's whole life, where ray casts read it.
#include "Containers/Array.h"
#include "Graphics/GL/VertexComponents.h"
#include "Math/Vector.h"
#include "Resource/Resource.h"

namespace Orlavane {

class VertexBuffer;
class VertexDeclaration;

class Mesh : public Resource {
public:
    struct Vertex {
        NoAlignVector3 m_position;
        // (x, y, z, 0).
        Half4 m_normal;
        // Unit tangent, and in w the handedness +1 or -1.
        Half4 m_tangent;
        // (u, v) with v already flipped (1 - the file's v).
        Half2 m_texcoord;
    };
    static_assert(sizeof(Vertex) == 32);

    Mesh() = default;
    // Frees the GPU buffer with the mesh.
    ~Mesh() override;

    // Reads the whole file and loads it as LoadFromMemory does.
    void Load(const String& path) override;
    // Appends the file's triangles to the vertices already present, then reverses the whole
    // array end to end and measures the bounds again.
    void LoadFromMemory(const String& path, StringRange bytes) override;
    // Deletes the GPU buffer; the next upload makes a new one.
    void Unload() override;
    // Edited mesh files are not read again while the program runs.
    void Reload() override {}

    // Computes the tangents and writes the vertices into the GPU buffer; true at once when
    // uploaded, false while the device is down.
    bool Upload();
    // Binds the mesh's declaration (with the instance rows when instances are given) and its
    // buffer as stream 0 (32-byte stride), the instances as stream 1. A mesh never uploaded is
    // reported and binds nothing: false, and the caller must not draw.
    bool Bind(const VertexBuffer* instances, int instanceStride);
    // Vertices written again on every upload instead of once.
    void SetDynamic(bool dynamic) { m_dynamic = dynamic; }
    bool IsUploaded() const { return m_uploaded; }

    // The declarations of Mesh::Vertex alone and with InstanceVertex as the second stream, each
    // declared on first use and kept.
    static VertexDeclaration& GetVertexDeclaration();
    static VertexDeclaration& GetInstancedVertexDeclaration();

    // Appends the two-triangle quad that covers clip space and sets the triangle count to 2.
    void MakeQuad();
    // Lengyel's per-vertex tangents, from the positions, normals and texture coordinates.
    void ComputeTangents();

    const Array<Vertex>& GetVertices() const { return m_vertices; }
    i32 GetTriangleCount() const { return m_triangleCount; }
    // The largest distance of a vertex from the model origin.
    float GetBoundingRadius() const { return m_boundingRadius; }
    // Centre (w 1) and half sizes (w 0) of the positions' axis-aligned box.
    const Vector& GetBoundsCentre() const { return m_boundsCentre; }
    const Vector& GetBoundsHalfExtents() const { return m_boundsHalfExtents; }

private:
    void MeasureBounds();

    bool m_uploaded = false;
    bool m_dynamic = false;
    i32 m_triangleCount = 0;
    Array<Vertex> m_vertices;
    float m_boundingRadius = 0.0f;
    VertexBuffer* m_vertexBuffer = nullptr;
    Vector m_boundsCentre;
    Vector m_boundsHalfExtents;
};

// Three rows of an instance's world transform, the per-instance record of instanced drawing.
struct InstanceVertex {
    NoAlignVector4 world0;
    NoAlignVector4 world1;
    NoAlignVector4 world2;
};

LF_META_DECLARE(Mesh)
LF_META_DECLARE(Mesh::Vertex)
LF_META_DECLARE(Array<Mesh::Vertex>)
LF_META_DECLARE(InstanceVertex)

}
