#pragma once
// A node with children (actor-mixers and the playable containers): the children sorted by id,
// and actions and notifications passed down to them.
#include "Base/CSeArray.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"

namespace SE
{
class CSeBranchNode : public CSeAudioNode
{
public:
    SERESULT AttachChild(CSeHierarchyNode* child) override;
    void DetachChild(CSeHierarchyNode* child) override;
    // 1, or the reason the child cannot be attached.
    virtual SERESULT ValidateChild(const CSeHierarchyNode* child) const;
    SeUInt32 GetChildCount() const { return m_children.Length(); }
    void GetChildrenInfo(SeUInt32 capacity, SeChildInfo* out, SeUInt32& count, SeUInt32 depth) const override
    {
        ListChildrenInfo(*this, m_children, capacity, out, count, depth);
    }
    CSeHierarchyNode* ChildAt(SeUInt32 index) const { return m_children[index]; }

    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;
    SERESULT BreakInstances(CSeRegisteredObj* gameObj, bool flag, SePlayingID playingId) override;
    void NotifyParamChanged(SeParamChange& change) override;
    void PropagateParamChanged(SeParamChange& change) override;
    void NotifyMute(SeReal32 ratio, CSeRegisteredObj* gameObj, const void* key, bool precedence) override;
    void NotifyMuteAll(SeReal32 ratio, const void* key) override;
    void NotifyEffectBypass(
        SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions) override;
    void NotifyEffectChanged(SeUInt32 slot) override;
    void ForEachPlaybackInstance(InstanceFunction function, CSeRegisteredObj* gameObj, void* context) override;
    void RequestParameterRecompute() override;
    // Every child in order; a failure unprepares the children done before it.
    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;

    // u32 count and the child ids: each child attached by id; the first failure is returned.
    SERESULT ReadChildrenFromBank(CSeBankView& view);

protected:
    explicit CSeBranchNode(SeUniqueID id) : CSeAudioNode(id) {}
    ~CSeBranchNode() override;

    CSeArray<CSeHierarchyNode*, 4> m_children;
};

class CSeActorMixerNode final : public CSeBranchNode
{
public:
    static CSeActorMixerNode* Create(SeUniqueID id);
    // Item type 7 after its id: the common block, then the children.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);
    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_ActorMixer; }
    // Any kind of child, without a limit on their number.
    SERESULT ValidateChild(const CSeHierarchyNode* child) const override;

private:
    explicit CSeActorMixerNode(SeUniqueID id) : CSeBranchNode(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);
};
} // namespace SE
