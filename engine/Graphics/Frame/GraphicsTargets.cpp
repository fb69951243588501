#include "Graphics/Frame/GraphicsTargets.h"

#include "Containers/StringBuilder.h"
#include "FileIO/File.h"
#include "FileIO/Path.h"
#include "Meta/Components/HashMapMeta.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceRegistration.h"
#include "Serialization/JSONInput.h"

namespace Orlavane {

namespace {

void RegisterRenderTargetData(MetaData* meta)
{
    using Data = GraphicsTargets::RenderTargetData;
    meta->Set(new DerivedMetaNotPOD<Data>);
    MetaClassBuilder<Data> metaClass(meta);
    LF_META_MEMBER(metaClass, m_format, 0);
    LF_META_MEMBER(metaClass, m_width, 0);
    LF_META_MEMBER(metaClass, m_height, 0);
    LF_META_MEMBER(metaClass, m_widthFraction, 0);
    LF_META_MEMBER(metaClass, m_heightFraction, 0);
    LF_META_MEMBER(metaClass, m_depth, 0);
}

}

LF_META_DEFINE(GraphicsTargets, "GraphicsTargets", RegisterResourceType<GraphicsTargets>)
LF_META_DEFINE(GraphicsTargets::RenderTargetData, "GraphicsTargets::RenderTargetData", RegisterRenderTargetData)
LF_META_DEFINE(GraphicsTargets::BufferMap, "GraphicsTargets::BufferMap",
    (RegisterHashMapMeta<String, GraphicsTargets::RenderTargetData>))

void LoadRendererFile(Resource& resource, const String& path)
{
    File file(Path(path.Range()), File::OpenRead, 1);
    if (!file.IsOpen())
        return;
    StringBuilder text;
    resource.LoadFromMemory(path, file.ReadAll(text));
}

void GraphicsTargets::Load(const String& path)
{
    LoadRendererFile(*this, path);
}

void GraphicsTargets::LoadFromMemory(const String& path, StringRange bytes)
{
    JSONInput input(bytes, path.Range());
    if (!input.EnterRoot(StringRange("GraphicsTargets")))
        return;
    GetMetaData<BufferMap>()->Serialize(input, &m_buffers, StringRange("RenderTargets"));
    input.EndMember();
    for (BufferMap::Cell& cell : m_buffers)
        cell.value.name = cell.key;
}

void GraphicsTargets::Reload()
{
    Unload();
    Load(GetName());
    m_changed = true;
}

}
