#pragma once
// The base of every node of the sound hierarchy: identity and references in the node or bus
// table, the parent that owns it and the output bus it routes to, effect slots, flags, game
// parameter bindings, state groups, global modifiers and the activity record; and the operations
// through which actions, playback instances, the voice manager and the bank loader drive every
// kind of node.
#include "Base/CSeArray.h"
#include "Base/CSeIndexedObject.h"
#include "Sync/CSeRTPCSubscriber.h"
#include "Base/SePropertyBundle.h"
#include "Hierarchy/Nodes/SeGatheredParams.h"
#include "Hierarchy/Nodes/SeNodePlayParams.h"

namespace SE
{
class CSeBankView;
class CSeInstanceLimiter;
class CSePlaybackInstance;
class CSeRegisteredObj;
class CSeSourceDescription;
class SeRTPCExceptionList;
struct SeExceptionList;
struct SeNodeActivity;
struct SeNodeModifiers;
struct SeNodeStateGroup;
using SeStateSyncTypes = CSeArray<SeUInt32, 4>;
struct SePriorityRecord;

enum SeHierarchyNodeKind : SeUInt32
{
    SeNodeKind_Bus = 0,
    SeNodeKind_ActorMixer = 1,
    SeNodeKind_RandomSequence = 2,
    SeNodeKind_Sound = 3,
    SeNodeKind_Switch = 4,
    SeNodeKind_Layer = 5,
    SeNodeKind_MusicTrack = 6,
    SeNodeKind_MusicSegment = 7,
    SeNodeKind_MusicPlaylist = 8,
    SeNodeKind_MusicSwitch = 9,
    SeNodeKind_MotionBus = 10,
    SeNodeKind_MotionNode = 11,
    SeNodeKind_AuxBus = 12,
};

// Four effect slots and their bypass bits (bit i slot i, bit 4 every effect).
struct SeNodeEffects
{
    struct Slot
    {
        bool rendered = false;
        bool isShareSet = false;
        SeUniqueID effectId = 0;
    };
    Slot slots[4];
    SeUInt8 bypassBits = 0;
};

inline constexpr SeUInt32 SE_EFFECT_SLOTS = 4;

// One descendant in a depth-first listing of a node's tree; the parent id is 0 for a node
// without one.
struct SeChildInfo
{
    SeUniqueID id;
    SeUniqueID parentId;
    SeUInt32 depth;
};
inline constexpr SeUInt8 SE_BYPASS_ALL_BIT = 0x10;

class CSeHierarchyNode : public CSeIndexedObject, public CSeRTPCSubscriber
{
public:
    enum Flag : SeUInt16
    {
        Flag_PriorityOverridesParent = 1 << 0,
        Flag_ApplyDistanceOffset = 1 << 1,
        Flag_StatesEnabled = 1 << 2,
        Flag_LimitOverridesParent = 1 << 3,
        Flag_VirtualOverridesParent = 1 << 4,
        Flag_KillNewest = 1 << 5,
        Flag_UseVirtualBehaviour = 1 << 6,
        Flag_GlobalLimit = 1 << 7,
        Flag_PositioningOverridesParent = 1 << 8,
        Flag_Panning2D = 1 << 9,
        Flag_EffectsOverrideParent = 1 << 10,
        Flag_IsBus = 1 << 11,
        Flag_BeingDestroyed = 1 << 12,
    };

    // Reference counting under the lock of the node's own table; the last release removes the
    // node from its table, detaches it from its parent and bus, destroys it and frees it.
    int32_t AddRef() override;
    int32_t Release() override;

    virtual SeHierarchyNodeKind GetNodeKind() const = 0;
    // 2 for audio nodes, 1 for buses: how game-parameter changes reach it.
    virtual SeUInt32 GetTreeKind() const { return 2; }

    // Hierarchy links ---------------------------------------------------------------------------

    CSeHierarchyNode* Parent() const { return m_pParentNode; }
    CSeHierarchyNode* ParentBus() const { return m_pParentBus; }
    void SetParent(CSeHierarchyNode* parent) { m_pParentNode = parent; }
    void SetParentBus(CSeHierarchyNode* bus) { m_pParentBus = bus; }
    // The motion bus the node's motion is routed to, or null.
    CSeHierarchyNode* MotionBus() const { return m_pMotionBus; }
    // The motion bus of this node or of its nearest parent that has one.
    CSeHierarchyNode* NearestMotionBus() const
    {
        for (const CSeHierarchyNode* node = this; node; node = node->Parent())
            if (node->m_pMotionBus)
                return node->m_pMotionBus;
        return nullptr;
    }
    void SetMotionBus(CSeHierarchyNode* bus) { m_pMotionBus = bus; }

    // Consumes the caller's reference on the child in every case. Leaves take no children:
    // SE_NotImplemented.
    virtual SERESULT AttachChild(CSeHierarchyNode* child);
    // SE_InvalidID for id 0, SE_IDNotFound for an id the index does not hold.
    virtual SERESULT AttachChildById(SeUniqueID id, bool isBus);
    virtual void DetachChild(CSeHierarchyNode* /*child*/) {}
    // The descendants depth first, written from out[count] on until count reaches capacity;
    // depth is that of the children. Leaves have none.
    virtual void GetChildrenInfo(
        SeUInt32 /*capacity*/, SeChildInfo* /*out*/, SeUInt32& /*count*/, SeUInt32 /*depth*/) const
    {
    }

    // True when node is this node, one of its ancestors, or on the output-bus chain of the
    // nearest node that has an output bus.
    bool HasAncestor(const CSeHierarchyNode* node) const;
    // True when node is this bus or one of its parent buses.
    bool IsBusAncestor(const CSeHierarchyNode* node) const;
    // The first parent bus up the parent chain.
    CSeHierarchyNode* FindOutputBus() const;
    virtual CSeHierarchyNode* FindSubmixBus() const;
    virtual CSeHierarchyNode* FindInstanceLimitBus() const;

    bool IsBus() const { return HasFlag(Flag_IsBus); }
    bool IsInExceptionList(const SeExceptionList* exceptions) const;

    // Playing -----------------------------------------------------------------------------------

    virtual bool HasSourceData() const { return true; }
    // Brings the media the node may play into memory (a failure undoes what the call took), and
    // lets them go. Nodes without media of their own have nothing to do.
    virtual SERESULT PrepareMedia() { return SE_Success; }
    virtual void UnprepareMedia() {}
    // Actor-mixers and buses play nothing and report no error.
    virtual SERESULT Play(SeNodePlayParams& params);
    // The instance that plays a sound for this node as instigator; null when memory runs out.
    virtual CSePlaybackInstance* CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
        const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
        CSeInstanceLimiter* busLimiter);

    virtual SERESULT ApplyAction(SeNodeActionParams& params) = 0;
    virtual SERESULT ApplyActionExcept(SeNodeActionParams& params) = 0;
    // Skips the node when it or an ancestor is excepted.
    virtual SERESULT ApplyActionExceptChecked(SeNodeActionParams& params);
    void StopNode(CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve);
    void PauseNode(CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve);
    void ResumeNode(CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve);
    virtual SERESULT BreakInstances(CSeRegisteredObj* gameObj, bool flag, SePlayingID playingId) = 0;

    // Notifications down to playback instances ---------------------------------------------------

    virtual void NotifyParamChanged(SeParamChange& change) = 0;
    virtual void PropagateParamChanged(SeParamChange& change) { NotifyParamChanged(change); }
    virtual void NotifyParamChangedIfApplicable(
        SeUInt32 parameterId, SeReal32 delta, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions);
    virtual void NotifyMute(SeReal32 ratio, CSeRegisteredObj* gameObj, const void* key, bool precedence) = 0;
    virtual void NotifyMuteAll(SeReal32 ratio, const void* key) = 0;
    virtual void NotifyEffectBypass(
        SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions) = 0;
    virtual void NotifyEffectChanged(SeUInt32 slot) = 0;
    // Every matching instance; the function may not change the hierarchy.
    using InstanceFunction = void (*)(CSePlaybackInstance& instance, CSeRegisteredObj* gameObj, void* context);
    virtual void ForEachPlaybackInstance(InstanceFunction function, CSeRegisteredObj* gameObj, void* context) = 0;
    virtual void RequestParameterRecompute() {}
    virtual void OnParameterBound(SeUInt32 /*parameterId*/) {}
    virtual bool OverridesProperty(SeUInt32 /*parameterId*/) const { return false; }
    virtual bool AcceptsParentProperty(SeUInt32 /*parameterId*/) const { return true; }
    virtual void InvalidateBusVolume() {}

    // Parameters --------------------------------------------------------------------------------

    virtual SERESULT GatherVoiceParameters(SeGatheredParams& params, SeUInt32 request, SeMuteRatioList& mutes,
        CSeRegisteredObj* gameObj, bool drawRandom, SeRandomOffsets& random, bool includeOutputBus) = 0;
    // {priority, distance offset} for the game object.
    void GetPriority(CSeRegisteredObj* gameObj, SeReal32& priority, SeReal32& distanceOffset) const;
    // The 4-byte value of a property, or its default.
    SeUInt32 GetPropertyRaw(SeUInt8 id) const;
    SeReal32 GetPropertyFloat(SeUInt8 id) const;
    bool GetCustomProperty(SeUInt32 index, SeUInt32& value) const
    {
        return m_props.FindRaw(static_cast<SeUInt8>(25 + index), value);
    }
    // Adds the stored volume, pitch and low-pass (absent: 0) of the request bits, read in one pass.
    void AddGatheredProperties(SeGatheredParams& params, SeUInt32 request) const;
    // The value of the node's curves for parameter id, or 0 while no curve drives it.
    SeReal32 RtpcValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj) const
    {
        return IsRtpcBound(parameterId) ? BoundRtpcValue(parameterId, gameObj) : 0.0f;
    }
    bool IsRtpcBound(SeUInt32 parameterId) const { return parameterId < 32 && (m_rtpcMask & (1u << parameterId)) != 0; }
    SeReal32 BoundRtpcValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj) const;
    // The same within a gather, the parameters' values taken from values or kept there.
    SeReal32 RtpcValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj, SeRTPCValueMemo& values) const
    {
        return IsRtpcBound(parameterId) ? BoundRtpcValue(parameterId, gameObj, values) : 0.0f;
    }
    SeReal32 BoundRtpcValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj, SeRTPCValueMemo& values) const;
    // The node's motion volume: the game parameter bound to it replaces the stored value.
    SeReal32 GetMotionVolume(CSeRegisteredObj* gameObj) const;
    // The node's motion low-pass: the game parameter bound to it adds to the stored value.
    SeReal32 GetMotionLowPass(CSeRegisteredObj* gameObj) const;

    virtual SERESULT SetPropertyValue(SeUInt8 id, SeReal32 value, SeReal32 rangeMin, SeReal32 rangeMax);
    virtual SERESULT SetPropertyWithRange(SeUInt8 id, SeUInt32 raw, SeUInt32 rawMin, SeUInt32 rawMax);

    // Modifiers (global record on buses; per game object on audio nodes).
    virtual SeNodeModifiers* GetGameObjectModifiers(CSeRegisteredObj* gameObj);
    // The record of one game object, without making one (null on buses).
    virtual SeNodeModifiers* FindObjectModifiers(const CSeRegisteredObj* /*gameObj*/) const { return nullptr; }
    virtual void SetPropertyOffset(SeUInt8 id, CSeRegisteredObj* gameObj, SeUInt32 mode, SeReal32 value,
        SeCurveInterpolation curve, SeTimeMs time);
    virtual void ResetPropertyOffsets(SeUInt8 id, SeCurveInterpolation curve, SeTimeMs time);
    // The motion-volume offset of the game object's record (null: the global one), as SetPropertyOffset.
    void SetMotionVolume(
        CSeRegisteredObj* gameObj, SeReal32 value, SeUInt32 mode, SeCurveInterpolation curve, SeTimeMs time);
    virtual void ApplyMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time);
    virtual void RemoveMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time);
    virtual void RemoveAllMutes(SeCurveInterpolation curve, SeTimeMs time);
    SeNodeModifiers* GlobalModifiers() const { return m_pGlobalModifiers; }

    // States.
    SeNodeStateGroup* GetOrCreateStateGroup(SeStateGroupID group, bool applyNow);
    SERESULT SetStateValues(SeNodeStateGroup& group, SeUniqueID setId, SeStateID state, bool applyNow);
    void ApplyCurrentStates();
    virtual void StopStateTransitions();
    void PauseStateTransitions(bool pause);
    void SetStatesEnabled(bool enabled);
    void RemoveAllStateGroups(bool applyNow);
    SeNodeStateGroup* StateGroups() const { return m_pStateGroups; }
    // The sync types at which changes of the group take effect, as the music waits for them: a
    // type is listed once; the immediate one (0) alone replaces the list and ends the walk (true).
    bool GetStateSyncType(SeStateGroupID group, SeStateSyncTypes& types) const;
    // The node, its bus chain (once, unless skipped), then each ancestor with the first bus chain
    // met on the way.
    bool GetStateSyncTypesFromAncestors(SeStateGroupID group, SeStateSyncTypes& types, bool skipBuses) const;
    // This bus and the buses above it.
    bool GetStateSyncTypesFromBuses(SeStateGroupID group, SeStateSyncTypes& types) const;
    // Adds the current state values of the requested properties (request bits as gathering's).
    void AddStateValues(SeGatheredParams& params, SeUInt32 request) const;
    SeReal32 StateValue(SeUInt8 id) const;

    // Effects -----------------------------------------------------------------------------------

    SERESULT SetEffect(SeUInt32 slot, SeUniqueID effectId, bool isShareSet);
    SERESULT ClearEffect(SeUInt32 slot);
    SERESULT SetRenderedEffect(SeUInt32 slot, bool rendered);
    void SetBypassBits(SeUInt8 bits, SeUInt8 mask);
    void SetObjectBypassBits(SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj);
    void ResetObjectBypassBits(SeUInt8 mask, CSeRegisteredObj* gameObj);
    bool IsEffectBypassed(SeUInt32 slot, CSeRegisteredObj* gameObj) const;
    virtual bool GetBypassAllEffects(CSeRegisteredObj* gameObj) const;
    virtual void SetEffectBypassBits(SeUInt8 /*bits*/, SeUInt8 /*mask*/) {}
    const SeNodeEffects* Effects() const { return m_pEffects; }
    bool HasAnyEffect() const;

    // Activity and limits -----------------------------------------------------------------------

    virtual SERESULT AddPlayCount(SePlayCountParams& params) = 0;
    virtual void RemovePlayCount(SePlayCountParams& params) = 0;
    virtual SERESULT AddVirtualCount(SePlayCountParams& params) = 0;
    virtual void RemoveVirtualCount(SePlayCountParams& params) = 0;
    virtual bool AddActivity(SeUInt16 flags);
    virtual void RemoveActivity(SeUInt16 flags);
    virtual void SetInstanceLimit(
        SeUInt16 count, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions, bool fromRtpc) = 0;
    void SetKillNewest(bool killNewest);
    void SetUseVirtualBehaviour(bool useVirtual);
    SeUInt16 GetMaxInstances(CSeRegisteredObj* gameObj) const;
    bool IsInLimitScope(SeUniqueID nodeId) const;
    SeNodeActivity* Activity() const { return m_pActivity; }
    SeUInt32 PlayCount() const;
    // Playing, or counting activity (state transitions): notifications reach it.
    bool IsActive() const;

    // The node's playback instances (leaves only hold some).
    void AddInstance(CSePlaybackInstance* instance);
    void RemoveInstance(CSePlaybackInstance* instance);
    CSePlaybackInstance* FirstInstance() const;

    // Game parameters ---------------------------------------------------------------------------

    bool IsRTPCActive() const override { return IsActive(); }
    void RTPCValueChanged(const SeRTPCSubscription& subscription, SeUInt32 parameterId, SeReal32 value,
        CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions) override;
    void RecomputeRTPCParams() override { RequestParameterRecompute(); }
    void DropRTPCBinding(SeUInt32 parameterId, SeRtpcID gameParameter);

    // Bank reading ------------------------------------------------------------------------------

    // Section readers shared by every node item; each returns SE_Success or the item's failure.
    SERESULT ReadStateGroupsFromBank(CSeBankView& view);
    SERESULT ReadRTPCsFromBank(CSeBankView& view);
    SERESULT ReadFeedbackBusFromBank(CSeBankView& view);
    // u8 count, ids, values: replaces the node's bundle.
    SERESULT ReadPropertyBundle(CSeBankView& view);

    void AddToIndex();
    bool HasFlag(SeUInt16 flag) const { return (m_flags & flag) != 0; }
    void SetFlag(SeUInt16 flag, bool on) { m_flags = static_cast<SeUInt16>(on ? m_flags | flag : m_flags & ~flag); }

    SePropertyBundle m_props;
    SeUInt16 m_maxInstances = 0;

protected:
    explicit CSeHierarchyNode(SeUniqueID id);
    ~CSeHierarchyNode() override;

    // Creation steps every class shares: the is-bus flag from the kind, then the index.
    void FinishCreate();
    SeNodeActivity* GetOrCreateActivity();
    bool AddPlayActivity();
    void FreeActivityIfIdle();
    // The limit of the node counts one more instance; 80 when the voice manager had to let one go,
    // 2 for memory.
    SERESULT CheckGlobalLimit(SePlayCountParams& params);
    SERESULT CheckObjectLimit(SePlayCountParams& params);
    void UncountLimit(SePlayCountParams& params);
    SERESULT CheckLimitOnReturn(SePlayCountParams& params);
    // Over the maximum: the voice manager lets the lowest priority below priority go.
    SERESULT TrimGlobalLimit(SePlayCountParams& params, SeReal32 priority);
    SERESULT TrimObjectLimit(SePlayCountParams& params, const struct SeObjectLimit& entry, SeReal32 priority);
    void CountVirtual(SePlayCountParams& params, int delta);
    SeNodeEffects* GetOrCreateEffects();

    SeNodeStateGroup* m_pStateGroups = nullptr;
    SeNodeModifiers* m_pGlobalModifiers = nullptr;
    SeNodeEffects* m_pEffects = nullptr;
    SeNodeActivity* m_pActivity = nullptr;
    CSeHierarchyNode* m_pParentNode = nullptr;
    CSeHierarchyNode* m_pParentBus = nullptr;
    CSeHierarchyNode* m_pMotionBus = nullptr;
    SeUInt16 m_flags = Flag_StatesEnabled | Flag_GlobalLimit;
    SeUInt32 m_rtpcMask = 0;

private:
    void Destroy();
};

// Prepares each item's media in order; a failure unprepares the items done before it.
template <class TItems>
SERESULT PrepareMediaInOrder(TItems& items)
{
    for (SeUInt32 i = 0; i < items.Length(); ++i)
    {
        const SERESULT result = items[i]->PrepareMedia();
        if (result != SE_Success)
        {
            while (i-- > 0)
                items[i]->UnprepareMedia();
            return result;
        }
    }
    return SE_Success;
}

// Lists each child of owner and its descendants (GetChildrenInfo's walk) until count reaches
// capacity. A child routed to a bus without a parent of its own counts the bus as its parent.
template <class TItems>
void ListChildrenInfo(const CSeHierarchyNode& owner, const TItems& items, SeUInt32 capacity, SeChildInfo* out,
    SeUInt32& count, SeUInt32 depth)
{
    for (SeUInt32 i = 0; i < items.Length() && count < capacity; ++i)
    {
        const CSeHierarchyNode* child = items[i];
        out[count++] = {child->ID(), child->Parent() ? child->Parent()->ID() : owner.ID(), depth};
        child->GetChildrenInfo(capacity, out, count, depth + 1);
    }
}

// The media of the node of that id prepared, the node kept while they are: SE_Fail for an id
// the node table does not hold. The unpreparation lets the media and that reference go.
SERESULT PrepareNodeMedia(SeUniqueID id);
void UnprepareNodeMedia(SeUniqueID id);

// The node's state group of a given id, or null.
SeNodeStateGroup* FindStateGroup(const CSeHierarchyNode& node, SeStateGroupID group);
} // namespace SE
