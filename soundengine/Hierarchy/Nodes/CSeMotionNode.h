#pragma once
// A playable node whose sources are motion plug-ins, one per motion device: a play starts the
// sources of the devices some player has active, each through the voice manager.
#include "Base/CSeArray.h"
#include "Hierarchy/Nodes/CSeLeafNode.h"
#include "Hierarchy/Nodes/CSeSourceDescription.h"

namespace SE
{
// A motion source: the plug-in's description, the device it drives and its volume offset (dB).
class CSeMotionSource final : public CSeSourceDescription
{
public:
    SeUInt16 m_companyId = 0;
    SeUInt16 m_deviceId = 0;
    SeReal32 m_volumeOffset = 0.0f;
};

class CSeMotionNode final : public CSeLeafNode
{
public:
    // In the node table with one reference; null when memory runs out.
    static CSeMotionNode* Create(SeUniqueID id);

    // Item type 17 after its id: u32 source count, per source u16 company, u16 device, f32
    // volume offset and a source record, then the common block. A node read again by a later
    // bank keeps its sources and parents and takes the new volume offsets.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool updateOnly, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_MotionNode; }
    uint32_t GetClassKind() const override { return 10; }
    bool HasSourceData() const override { return m_sources.Length() != 0; }
    SERESULT Play(SeNodePlayParams& params) override;
    // Takes the master motion bus when neither it nor a parent has a motion bus.
    SERESULT AddPlayCount(SePlayCountParams& params) override;
    // Every source in order; a failure unprepares the sources done before it.
    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;

    // SE_Success when the id is listed already; a new source otherwise (SE_Fail for memory).
    SERESULT AddSource(SeUniqueID sourceId, SeUInt16 companyId, SeUInt16 deviceId);
    // The instances playing that source are sent the change as a volume change of the motion path:
    // their motion volume, which is the offset, follows it at once; their audio volume does not.
    void SetSourceVolumeOffset(SeUniqueID sourceId, SeReal32 value);
    // The offset of a source of this node (0 for one it does not list).
    SeReal32 GetSourceVolumeOffset(const CSeSourceDescription* source) const;
    void RemoveAllSources();
    SeUInt32 SourceCount() const { return m_sources.Length(); }
    CSeMotionSource* SourceAt(SeUInt32 index) const { return m_sources[index]; }

private:
    explicit CSeMotionNode(SeUniqueID id) : CSeLeafNode(id) {}
    ~CSeMotionNode() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    CSeMotionSource* FindSource(SeUniqueID sourceId) const;

    CSeArray<CSeMotionSource*, 2> m_sources; // bank order
};
} // namespace SE
