#pragma once

#include "Hierarchy/Nodes/CSeLeafNode.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"

namespace SE
{
// A sound: one media source with the common node parameters. Playing it hands it to the voice
// manager.
class CSeSoundNode final : public CSeLeafNode
{
public:
    // In the node table with one reference; null when memory runs out.
    static CSeSoundNode* Create(SeUniqueID id);

    // Item type 2 after its id: the source record, then the common block. The update-only read
    // of a sound that exists applies the source again and only the effects' rendered flags.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool updateOnly, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_Sound; }
    uint32_t GetClassKind() const override { return 4; }
    bool HasSourceData() const override { return m_source.HasData(); }
    SERESULT Play(SeNodePlayParams& params) override;
    SERESULT PrepareMedia() override { return m_source.PrepareMedia(); }
    void UnprepareMedia() override { m_source.UnprepareMedia(); }

    CSeSourceDescription& Source() { return m_source; }
    const CSeSourceDescription& Source() const { return m_source; }

private:
    explicit CSeSoundNode(SeUniqueID id) : CSeLeafNode(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    CSeSourceDescription m_source;
};
} // namespace SE
