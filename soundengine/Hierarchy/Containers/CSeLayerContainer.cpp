#include "Hierarchy/Containers/CSeLayerContainer.h"

#include "Base/CSeBankView.h"
#include "Hierarchy/Containers/CSeBlendLayer.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeLayerContainer* CSeLayerContainer::Create(SeUniqueID id)
{
    auto* node = SeNew<CSeLayerContainer>(g_DefaultPoolId, id);
    if (node)
        node->FinishCreate();
    return node;
}

CSeLayerContainer::~CSeLayerContainer()
{
    for (CSeBlendLayer* layer : m_layers)
    {
        layer->SetOwner(nullptr);
        layer->Release();
    }
    m_layers.Term();
}

SERESULT CSeLayerContainer::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    SeUInt32 id;
    SERESULT result = view.U32(id) ? ReadBaseParams(view, false, feedback) : SE_Fail;
    if (result == SE_Success)
        result = ReadChildrenFromBank(view);
    SeUInt32 count = 0;
    // A layer takes at least 14 bytes: a count beyond what is left is refused first.
    if (result == SE_Success && (!view.U32(count) || !view.Has(14ull * count)))
        result = SE_Fail;
    for (SeUInt32 i = 0; result == SE_Success && i < count; ++i)
        result = ReadLayer(view);
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeLayerContainer::ReadLayer(CSeBankView& view)
{
    SeUniqueID layerId = 0;
    if (!view.U32(layerId))
        return SE_Fail;
    CSeBlendLayer* layer = CSeBlendLayer::Create(layerId);
    if (!layer)
        return SE_Fail;
    layer->SetOwner(this);
    SERESULT result = layer->ReadFromBank(view);
    if (result == SE_Success && !m_layers.AddLast(layer))
        result = SE_Fail;
    if (result != SE_Success)
    {
        layer->SetOwner(nullptr);
        layer->Release();
    }
    return result;
}

SERESULT CSeLayerContainer::AttachChildById(SeUniqueID id, bool isBus)
{
    const SERESULT result = CSeMultiPlayContainer::AttachChildById(id, isBus);
    if (result == SE_Success)
        for (CSeBlendLayer* layer : m_layers)
            layer->OnChildAttached(id);
    return result;
}

void CSeLayerContainer::DetachChild(CSeHierarchyNode* child)
{
    for (CSeBlendLayer* layer : m_layers)
        layer->RemoveAssociation(child->ID());
    CSeMultiPlayContainer::DetachChild(child);
}

SERESULT CSeLayerContainer::Play(SeNodePlayParams& params)
{
    CSePlayContinuation* holder = nullptr;
    SERESULT result = BeginPlay(params, holder);
    if (result != SE_Success)
        return EndPlay(params, holder, true, result);
    const bool plain = params.playKind == SePlayKind_Plain;
    const SeUInt32 count = m_children.Length();
    bool anyPlayed = false;
    for (SeUInt32 i = 0; i < count && (result == SE_Success || !plain); ++i)
    {
        result = PlayChild(m_children[i], params, holder, count);
        anyPlayed |= result == SE_Success;
    }
    return EndPlay(params, holder, anyPlayed, result);
}
} // namespace SE
