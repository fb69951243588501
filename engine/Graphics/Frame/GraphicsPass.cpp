#include "Graphics/Frame/GraphicsPass.h"

#include "Graphics/Frame/GraphicsTargets.h"
#include "Meta/Components/HashMapMeta.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/MetaClassBuilder.h"
#include "Resource/ResourceRegistration.h"
#include "Serialization/JSONInput.h"

namespace Orlavane {

namespace {

void RegisterPass(MetaData* meta)
{
    using Pass = GraphicsPass::Pass;
    meta->Set(new DerivedMetaNotPOD<Pass>);
    MetaClassBuilder<Pass> c(meta);
    LF_META_MEMBER(c, m_name, 0);
    LF_META_MEMBER(c, m_vshader, 0);
    LF_META_MEMBER(c, m_pshader, 0);
    LF_META_MEMBER(c, m_gshader, 0);
    LF_META_MEMBER(c, m_clearColor, 0);
    LF_META_MEMBER(c, m_clearDepth, 0);
    LF_META_MEMBER(c, m_shouldClearColor, 0);
    LF_META_MEMBER(c, m_shouldClearDepth, 0);
    LF_META_MEMBER(c, m_enableAlpha, 0);
    LF_META_MEMBER(c, m_wireframeEnabled, 0);
    LF_META_MEMBER(c, m_alphaDestBlendMode, 0);
    LF_META_MEMBER(c, m_alphaSourceBlendMode, 0);
    LF_META_MEMBER(c, m_blendOp, 0);
    LF_META_MEMBER(c, m_cullMode, 0);
    LF_META_MEMBER(c, m_zTestEnabled, 0);
    LF_META_MEMBER(c, m_zWriteEnabled, 0);
    LF_META_MEMBER(c, m_zTestMode, 0);
    LF_META_MEMBER(c, m_floatConstantsPixel, 0);
    LF_META_MEMBER(c, m_drawGroups, 0);
    LF_META_MEMBER(c, m_outputs, 0);
    LF_META_MEMBER(c, m_inputs, 0);
    LF_META_MEMBER(c, m_depthBias, 0);
    LF_META_MEMBER(c, m_scaledSlopeDepthBias, 0);
    LF_META_MEMBER(c, m_ifObjectExists, 0);
}

}

LF_META_DEFINE(GraphicsPass, "GraphicsPass", RegisterResourceType<GraphicsPass>)
LF_META_DEFINE(GraphicsPass::Pass, "GraphicsPass::Pass", RegisterPass)
LF_META_DEFINE(GraphicsPass::PassArray, "GraphicsPass::PassArray", RegisterArrayMeta<GraphicsPass::Pass>)
LF_META_DEFINE(GraphicsPass::FloatConstantMap, "GraphicsPass::FloatConstantMap", (RegisterHashMapMeta<String, float>))

void GraphicsPass::Load(const String& path)
{
    LoadRendererFile(*this, path);
}

void GraphicsPass::LoadFromMemory(const String& path, StringRange bytes)
{
    JSONInput input(bytes, path.Range());
    if (!input.EnterRoot(StringRange("GraphicsPass")))
        return;
    m_passes.Clear();
    GetMetaData<PassArray>()->Serialize(input, &m_passes, StringRange("Passes"));
    input.EndMember();
}

void GraphicsPass::Reload()
{
    Unload();
    Load(GetName());
}

}
