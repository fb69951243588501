#pragma once
// An input layout built from reflected vertex types: each registered member becomes one element,
// its type giving the format and its name the usage. One declaration may join a per-vertex type
// with a per-instance type (the mesh vertex with the instance's world rows).
#include "Containers/Handle.h"
#include "Containers/Range.h"
#include "Graphics/GL/GraphicsRecords.h"
#include "Meta/MetaOf.h"

namespace Orlavane {

class VertexDeclaration {
public:
    // The usage a member name gives: the lower-cased name is searched for "world" (texture
    // coordinate), "normal", "color", "bitangent" (binormal), "tangent" and "pos" in that order;
    // any other name is a texture coordinate.
    static int UsageFromName(StringRange name);

    // Adds every member of vertexType, in registration order, then every member of instanceType
    // (none when null) as per-instance elements. Nothing when already declared.
    void Declare(MetaData* vertexType, MetaData* instanceType);
    // Sets the layout, made on first use against the bound vertex shader; reported when not
    // declared.
    void Bind();

    bool IsDeclared() const { return m_declared; }
    // Bytes of one vertex of the per-vertex type.
    int GetStride() const { return m_stride; }
    const Handle<VertexDeclarationData>& GetLayout() const { return m_layout; }

private:
    void AddElements();

    bool m_declared = false;
    int m_stride = 0;
    Handle<VertexDeclarationData> m_layout;
    MetaData* m_vertexType = nullptr;
    MetaData* m_instanceType = nullptr;
};

LF_META_DECLARE(VertexDeclaration)

}
