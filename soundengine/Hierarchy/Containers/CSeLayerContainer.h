#pragma once
// A container that plays all of its children at once; its layers crossfade them along game
// parameters and carry curves their children follow.
#include "Base/CSeArray.h"
#include "Hierarchy/Containers/CSeMultiPlayContainer.h"

namespace SE
{
class CSeBlendLayer;

class CSeLayerContainer final : public CSeMultiPlayContainer
{
public:
    // In the node table with one reference; null when memory runs out.
    static CSeLayerContainer* Create(SeUniqueID id);

    // Item type 9 after its id: the common block, the children and the layers. SE_InvalidFile
    // for a body cut short; SE_Fail for a layer that names a child of another container.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_Layer; }
    // Every child, in child order; the first failure stops a plain play. A continuous play goes
    // on through every child and, when none plays, moves the chain on.
    SERESULT Play(SeNodePlayParams& params) override;
    // The layers that name the child take it.
    SERESULT AttachChildById(SeUniqueID id, bool isBus) override;
    void DetachChild(CSeHierarchyNode* child) override;

    SeUInt32 LayerCount() const { return m_layers.Length(); }
    CSeBlendLayer* LayerAt(SeUInt32 index) const { return m_layers[index]; }

private:
    explicit CSeLayerContainer(SeUniqueID id) : CSeMultiPlayContainer(id) {}
    ~CSeLayerContainer() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SERESULT ReadLayer(CSeBankView& view);

    CSeArray<CSeBlendLayer*, 8> m_layers;
};
} // namespace SE
