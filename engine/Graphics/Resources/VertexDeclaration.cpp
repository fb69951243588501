#include "Graphics/Resources/VertexDeclaration.h"

#include "Containers/FailIf.h"
#include "Graphics/GL/GraphicsContext.h"
#include "Graphics/GL/VertexUsage.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"

namespace Orlavane {

namespace {

void RegisterVertexDeclaration(MetaData* meta)
{
    meta->Set(new DerivedMetaNotPOD<VertexDeclaration>);
}

}

LF_META_DEFINE(VertexDeclaration, "VertexDeclaration", RegisterVertexDeclaration)

int VertexDeclaration::UsageFromName(StringRange name)
{
    String lower = String::ToLower(name);
    static const struct {
        const char* part;
        int usage;
    } parts[] = {{"world", VertexUsage::TexCoord}, {"normal", VertexUsage::Normal}, {"color", VertexUsage::Color},
        {"bitangent", VertexUsage::Binormal}, {"tangent", VertexUsage::Tangent}, {"pos", VertexUsage::Position}};
    for (const auto& p : parts) {
        if (!StringRange::Find(lower.Range(), StringRange(p.part)).Empty())
            return p.usage;
    }
    return VertexUsage::TexCoord;
}

void VertexDeclaration::Declare(MetaData* vertexType, MetaData* instanceType)
{
    if (m_declared)
        return;
    m_vertexType = vertexType;
    m_instanceType = instanceType;
    m_stride = static_cast<int>(vertexType->Size());
    AddElements();
    m_declared = true;
}

void VertexDeclaration::AddElements()
{
    m_layout = GraphicsContext::CreateVertexDeclaration();
    const struct {
        MetaData* type;
        bool perVertex;
    } streams[] = {{m_vertexType, true}, {m_instanceType, false}};
    for (const auto& stream : streams) {
        MetaClass* members = stream.type ? stream.type->FindComponent<MetaClass>() : nullptr;
        if (!members)
            continue;
        for (const RawMember& member : members->m_rawMembers)
            GraphicsContext::AddVertexElement(m_layout, member.type, static_cast<int>(member.offset),
                UsageFromName(member.name.Range()), stream.perVertex);
    }
}

void VertexDeclaration::Bind()
{
    LF_FAIL_IF(!m_declared, void(), "VertexDeclaration::Bind: Cannot bind a VertexDeclaration that is not declared.");
    // Declared before the device was up, or for a device since restarted: the elements go to the
    // device that is up now.
    if (GraphicsContext::IsDeviceReady() && (!m_layout.Valid() || !m_layout->Alive()))
        AddElements();
    if (!m_layout.Valid())
        return;
    if (!m_layout->vertexArray && !GraphicsContext::BuildInputLayout(m_layout))
        return;
    GraphicsContext::SetInputLayout(m_layout);
}

}
