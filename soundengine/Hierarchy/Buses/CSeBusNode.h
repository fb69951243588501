#pragma once
// Buses: a tree of their own beside the audio tree. A bus carries volumes, pitch and low-pass
// offsets, effects, an instance limit and ducking for everything routed through it; mixing buses
// (with an effect, auxiliary, or the master bus) own a mixer in the lower engine.
#include "Base/CSeArray.h"
#include "Base/CSePooledList.h"
#include "Base/SeSpeakerVolumes.h"
#include "Sync/CSeTransitionUser.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "LowerEngine/Bus/ISeBusNode.h"

namespace SE
{
class CSeBusNode;
class CSeValueTransition;

// A bus this bus ducks while it plays.
struct SeDuckTarget
{
    SeUniqueID targetBusId;
    SeReal32 volume;
    SeUInt32 fadeOutMs;
    SeUInt32 fadeInMs;
    SeUInt32 curve;
    SeUInt32 targetProperty; // 0 or 4
};

// A duck this bus receives from one source bus.
struct SeDuckItem final : public CSeTransitionUser
{
    SeDuckItem(SeUniqueID source, CSeBusNode* owner, SeUInt8 property)
        : sourceBusId(source), owner(owner), property(property)
    {
    }
    void TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done) override;

    SeUniqueID sourceBusId;
    CSeBusNode* owner;
    CSeValueTransition* transition = nullptr;
    SeReal32 current = 0.0f;
    SeUInt8 property;
};

class CSeBusNode : public CSeHierarchyNode, public ISeBusNode
{
public:
    enum DuckState : SeUInt8
    {
        Duck_Released = 0,
        Duck_Ducking = 1,
        Duck_Holding = 2,
    };

    // In the bus table with one reference; the first plain bus becomes the master bus.
    static CSeBusNode* Create(SeUniqueID id);
    // The master bus with a reference, or null.
    static CSeBusNode* GetMasterBus();
    static void ClearMasterBus();
    bool IsMasterBus() const override;

    // Item types 8 and 20 after the id.
    SERESULT ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback);

    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_Bus; }
    SeUInt32 GetTreeKind() const override { return 1; }
    bool IsMixingBus() const;

    // Children (nodes routed here) and child buses.
    SERESULT AttachChild(CSeHierarchyNode* child) override;
    SERESULT AttachChildById(SeUniqueID id, bool isBus) override;
    void DetachChild(CSeHierarchyNode* child) override;
    SERESULT ValidateChild(const CSeHierarchyNode* child) const;
    SeUInt32 GetChildCount() const { return m_children.Length() + m_childBuses.Length(); }
    // Child buses first, then the nodes routed here, as actions walk them.
    void GetChildrenInfo(SeUInt32 capacity, SeChildInfo* out, SeUInt32& count, SeUInt32 depth) const override;
    // The media of every child bus and routed node; a failure unprepares those done before it.
    SERESULT PrepareMedia() override;
    void UnprepareMedia() override;

    CSeHierarchyNode* FindSubmixBus() const override;
    CSeHierarchyNode* FindInstanceLimitBus() const override;

    SERESULT ApplyAction(SeNodeActionParams& params) override;
    SERESULT ApplyActionExcept(SeNodeActionParams& params) override;
    SERESULT ApplyActionExceptChecked(SeNodeActionParams& params) override { return ApplyActionExcept(params); }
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
    void OnParameterBound(SeUInt32 parameterId) override;
    void InvalidateBusVolume() override;
    bool GetBypassAllEffects(CSeRegisteredObj* gameObj) const override;

    SERESULT GatherVoiceParameters(SeGatheredParams& params, SeUInt32 request, SeMuteRatioList& mutes,
        CSeRegisteredObj* gameObj, bool drawRandom, SeRandomOffsets& random, bool includeOutputBus) override;
    // Property p (0 or 4) summed up the bus chain, ending below the first mixing bus when asked.
    SeReal32 GetAccumulatedProperty(bool stopAtMixingBus, SeUInt8 property) const;
    // This bus's own part of a property: its state values, the stored value, its game-parameter
    // curve and its global offset (no ducking).
    SeReal32 OwnProperty(SeUInt8 property) const;
    // The stored volumes of this bus and of the buses above it, up to the first that holds an
    // effect: the part of the bus chain a voice's own gains carry, which its motion level leaves out.
    SeReal32 StoredVolumeBelowEffects() const;
    // Cached: bus volume below the first mixing bus (0 on a mixing bus), and the chain's volume.
    SeReal32 VoiceVolume();
    SeReal32 BusChainVolume();

    SERESULT SetPropertyValue(SeUInt8 id, SeReal32 value, SeReal32 rangeMin, SeReal32 rangeMax) override;
    void SetPropertyOffset(SeUInt8 id, CSeRegisteredObj* gameObj, SeUInt32 mode, SeReal32 value,
        SeCurveInterpolation curve, SeTimeMs time) override;
    void ApplyMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time) override;
    void RemoveMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time) override;
    SeNodeModifiers* GetGameObjectModifiers(CSeRegisteredObj* gameObj) override;

    SERESULT AddPlayCount(SePlayCountParams& params) override;
    void RemovePlayCount(SePlayCountParams& params) override;
    SERESULT AddVirtualCount(SePlayCountParams& params) override;
    void RemoveVirtualCount(SePlayCountParams& params) override;
    bool AddActivity(SeUInt16 flags) override;
    void RemoveActivity(SeUInt16 flags) override;
    void SetInstanceLimit(
        SeUInt16 count, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions, bool fromRtpc) override;

    // Ducking.
    void DuckBy(SeUniqueID source, SeReal32 volume, SeUInt32 fadeOutMs, SeUInt32 curve, SeUInt8 property);
    void ReleaseDuck(SeUniqueID source, SeUInt32 fadeInMs, SeUInt32 curve, SeUInt8 property);
    void HoldDuck(SeUniqueID source);
    SeReal32 GetDuckSum(SeUInt8 property) const;
    // Called by the recovery action of a given serial: only the latest releases.
    void EndDuckRecovery(SeUInt32 serial);
    DuckState GetDuckState() const { return static_cast<DuckState>(m_duckState); }
    void OnDuckStep(SeDuckItem& item, SeReal32 value, bool done);

    SeUInt32 RecoverySamples() const { return m_recoverySamples; }
    SeUInt16 ChannelMask() const { return m_channelMask; }

    // What the lower engine's bus mixers ask (CSeBusNodeMixing.cpp).
    void AddBusRef() override;
    void ReleaseBusRef() override;
    bool AddMixActivity() override;
    void RemoveMixActivity() override;
    bool IsAuxBus() const override;
    SeReal32 BusVolumeDb() const override;
    SeSpeakerVolumes SpeakerVolumes() const override;
    SeUniqueID BusID() const override { return ID(); }
    ISeBusNode* MixingParent() const override;
    SeUInt32 BusChannelMask() const override { return m_channelMask; }
    CSeEffectObject* Effect(SeUInt32 slot, bool& bypassed) const override;
    bool BypassesAllEffects() const override { return GetBypassAllEffects(nullptr); }
    SeReal32 MaxDuckVolume() const { return m_maxDuckVolume; }

protected:
    // The bus a child is routed to through this kind of bus, and the routing itself: plain and
    // auxiliary buses carry audio, motion buses motion.
    virtual CSeHierarchyNode* RoutedBus(const CSeHierarchyNode* child) const { return child->ParentBus(); }
    virtual void Route(CSeHierarchyNode* child, CSeHierarchyNode* bus) { child->SetParentBus(bus); }
    // The motion bus a count passing here goes on to: a motion bus's parent in the motion tree, or
    // this bus's motion bus while the count still looks for one.
    CSeHierarchyNode* MotionBusToCount(SeUInt16 propagation) const;
    // A child an action through this bus leaves alone, as another walk reached it.
    static bool SkipsChild(const SeNodeActionParams& params, const CSeHierarchyNode& child);
    // Passes a count on to the motion bus to count and the parent bus.
    template <class Pass>
    void PassUp(SePlayCountParams& params, Pass pass);

    explicit CSeBusNode(SeUniqueID id);
    ~CSeBusNode() override;
    // Plain buses may become the master; auxiliary buses never do.
    void FinishBusCreate(bool canBeMaster);

private:
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    void UpdateVolumes();
    void UpdateDucks();
    bool PostDuckRecovery();
    void OnPlayCountChanged(SeUInt16 before, SeUInt16 after);
    CSePooledList<SeDuckItem>& DuckList(SeUInt8 property)
    {
        return property == 0 ? m_ducksOnVolume : m_ducksOnBusVolume;
    }
    const CSePooledList<SeDuckItem>& DuckList(SeUInt8 property) const
    {
        return property == 0 ? m_ducksOnVolume : m_ducksOnBusVolume;
    }
    SeDuckItem* FindDuck(SeUniqueID source, SeUInt8 property);
    void SetDuckTarget(SeDuckItem& item, SeReal32 value, SeUInt32 mode, SeUInt32 timeMs, SeUInt32 curve);
    template <class Visit>
    void ForEachActiveChild(Visit visit, bool busesToo);

    CSeArray<CSeHierarchyNode*, 4> m_children;
    CSeArray<CSeHierarchyNode*, 4> m_childBuses;
    SeUInt32 m_recoverySamples = 0;
    SeUInt16 m_channelMask = 0x3F;
    SeReal32 m_maxDuckVolume = -96.3f;
    CSePooledList<SeDuckTarget> m_duckTargets;
    CSePooledList<SeDuckItem> m_ducksOnVolume;
    CSePooledList<SeDuckItem> m_ducksOnBusVolume;
    SeReal32 m_voiceVolume = 0.0f;
    SeReal32 m_busChainVolume = 0.0f;
    bool m_volumesValid = false;
    SeUInt8 m_duckState = Duck_Released;
    SeUInt32 m_recoverySerial = 0;
};

class CSeAuxBusNode final : public CSeBusNode
{
public:
    static CSeAuxBusNode* Create(SeUniqueID id);
    SeHierarchyNodeKind GetNodeKind() const override { return SeNodeKind_AuxBus; }

    // Copies the six speaker volumes into the auxiliary bus of that id: SE_Fail for an id that
    // names no auxiliary bus (nothing changes).
    static SERESULT SetSpeakerVolumes(SeUniqueID id, const SeSpeakerVolumes& volumes);
    // The auxiliary bus's volumes; six times 1.0 when the id names none.
    static SeSpeakerVolumes GetSpeakerVolumes(SeUniqueID id);

private:
    explicit CSeAuxBusNode(SeUniqueID id) : CSeBusNode(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SeSpeakerVolumes m_speakerVolumes{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
} // namespace SE
