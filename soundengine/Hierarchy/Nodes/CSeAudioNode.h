#pragma once
// Every node that is not a bus: per-game-object modifiers, positioning, random ranges,
// virtual-voice settings and auxiliary sends, and the common parameter block of its bank item.
#include "Base/CSeArray.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Hierarchy/Nodes/SeRangedPropertyBundle.h"

namespace SE
{
class CSeBlendLayer;
class CSePositioning3D;

class CSeAudioNode : public CSeHierarchyNode
{
public:
    // Reads the common parameter block; in update-only mode only the effects' rendered flags.
    SERESULT ReadBaseParams(CSeBankView& view, bool updateOnly, bool feedback);

    SERESULT GatherVoiceParameters(SeGatheredParams& params, SeUInt32 request, SeMuteRatioList& mutes,
        CSeRegisteredObj* gameObj, bool drawRandom, SeRandomOffsets& random, bool includeOutputBus) override;
    // Adds the motion volume (dB) and low-pass of the node and of each parent for the game object:
    // its value (GetMotionVolume, GetMotionLowPass) and, to the volume, the motion-volume offsets of
    // its global record and of the game object's. With drawRandom, each node's random variations of
    // the two are drawn into random's volume and low-pass.
    void GatherMotionLevels(
        CSeRegisteredObj* gameObj, SeReal32& volume, SeReal32& lowPass, bool drawRandom, SeRandomOffsets& random) const;
    // Behaviour over a limit (0 keep playing, 1 kill, 2 go virtual) and the resume mode.
    SeUInt16 GetVirtualVoiceSettings(SeUInt16& resumeMode) const;
    // The loop count (0 = infinite), with a fresh draw from its random range when it has one.
    SeUInt16 GetLoopCount() const;
    bool OverridesProperty(SeUInt32 parameterId) const override;
    bool AcceptsParentProperty(SeUInt32 parameterId) const override;

    SERESULT SetPropertyValue(SeUInt8 id, SeReal32 value, SeReal32 rangeMin, SeReal32 rangeMax) override;
    SERESULT SetPropertyWithRange(SeUInt8 id, SeUInt32 raw, SeUInt32 rawMin, SeUInt32 rawMax) override;
    const SeRangedPropertyBundle& Ranges() const { return m_ranges; }

    SeNodeModifiers* GetGameObjectModifiers(CSeRegisteredObj* gameObj) override;
    // Drops that object's record.
    void ClearGameObjectModifiers(CSeRegisteredObj* gameObj) override;
    void ResetPropertyOffsets(SeUInt8 id, SeCurveInterpolation curve, SeTimeMs time) override;
    void RemoveAllMutes(SeCurveInterpolation curve, SeTimeMs time) override;
    void RemoveGameObjectMutes(SeCurveInterpolation curve, SeTimeMs time);
    SeNodeModifiers* FindObjectModifiers(const CSeRegisteredObj* gameObj) const override;
    void SetEffectBypassBits(SeUInt8 bits, SeUInt8 mask) override;
    bool GetBypassAllEffects(CSeRegisteredObj* gameObj) const override;

    SERESULT AddPlayCount(SePlayCountParams& params) override;
    void RemovePlayCount(SePlayCountParams& params) override;
    SERESULT AddVirtualCount(SePlayCountParams& params) override;
    void RemoveVirtualCount(SePlayCountParams& params) override;
    void SetInstanceLimit(
        SeUInt16 count, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions, bool fromRtpc) override;

    // Moves a continuous play on to the chain's next item when this node plays none of its own:
    // 1 queued, 2 nothing more to play, 3 a sibling branch continues the chain. The record's list
    // may be replaced or released (and forgotten).
    SERESULT ContinuePlayback(SeNodePlayParams& params);
    // The layers of a layer container that crossfade this node; each recomputes the node's
    // instances. AddLayer: false when memory runs out.
    bool AddLayer(CSeBlendLayer* layer);
    void RemoveLayer(CSeBlendLayer* layer);
    SeUInt32 LayerCount() const { return m_layers.Length(); }

    const CSePositioning3D* Positioning() const { return m_pPositioning; }
    const SeUniqueID* UserAuxBusIds() const { return m_pAuxBusIds; }
    SeUInt16 VirtualBehaviour() const { return m_virtualBehaviour; }

protected:
    explicit CSeAudioNode(SeUniqueID id) : CSeHierarchyNode(id) {}
    ~CSeAudioNode() override;

    SERESULT ReadEffectsFromBank(CSeBankView& view, bool updateOnly);
    SERESULT ReadPositioningFromBank(CSeBankView& view);
    SERESULT ReadAuxSendsFromBank(CSeBankView& view);
    SERESULT ReadAdvancedSettingsFromBank(CSeBankView& view);
    SERESULT ReadPropertiesFromBank(CSeBankView& view);
    // Attaches the node to the bus or the parent read from the bank.
    SERESULT AttachTo(CSeHierarchyNode* parent);

    struct ObjectModifiers
    {
        CSeRegisteredObj* gameObj;
        SeNodeModifiers* modifiers;
    };
    CSeArray<ObjectModifiers, 4> m_objectModifiers;
    CSePositioning3D* m_pPositioning = nullptr;
    SeRangedPropertyBundle m_ranges;
    SeUInt16 m_virtualResumeMode = 0;
    SeUInt16 m_virtualBehaviour = 0;
    SeUniqueID* m_pAuxBusIds = nullptr;
    CSeArray<CSeBlendLayer*, 8> m_layers;
    bool m_overridesGameAux = false;
    bool m_usesGameAux = false;
    bool m_overridesUserAux = false;
};
} // namespace SE
