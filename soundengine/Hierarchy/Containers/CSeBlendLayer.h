#pragma once
// A layer of a layer container: for each child it names, a curve from the layer's crossfade game
// parameter to a gain ratio, so that moving the parameter crossfades between the children; and
// game-parameter curves on volume, pitch and low-pass that its children follow. Indexed in the
// layer table; its container owns it. A named child that is not loaded yet is associated when it
// is attached to the container.
#include "Base/CSeArray.h"
#include "Base/CSeGraphCurve.h"
#include "Base/CSeIndexedObject.h"
#include "Sync/CSeRTPCSubscriber.h"

namespace SE
{
class CSeBankView;
class CSeHierarchyNode;
class SeMuteRatioList;
struct SeGatheredParams;

class CSeBlendLayer final : public CSeIndexedObject, public CSeRTPCSubscriber
{
public:
    // In the layer table with one reference; null when memory runs out.
    static CSeBlendLayer* Create(SeUniqueID id);
    int32_t AddRef() override;
    int32_t Release() override;

    // The layer's record after its id: its curves, its crossfade parameter, its children with
    // their crossfade curves. SE_Fail for a record cut short; SE_Fail as well for a child of
    // another container.
    SERESULT ReadFromBank(CSeBankView& view);

    // Children of the old owner let the layer go; those of the new one take it.
    void SetOwner(CSeHierarchyNode* owner);
    CSeHierarchyNode* Owner() const { return m_pOwner; }
    // The child's crossfade curve from count packed 12-byte points (none: no crossfade).
    SERESULT SetAssociation(SeUniqueID childId, const void* points, SeUInt32 count);
    // SE_StateSetNotFound when the layer names no such child.
    SERESULT RemoveAssociation(SeUniqueID childId);
    void OnChildAttached(SeUniqueID childId);
    SERESULT SetCrossfadeParameter(SeRtpcID parameter);
    SeRtpcID CrossfadeParameter() const { return m_crossfadeParameter; }
    bool IsAssociated(SeUniqueID childId) const;

    // Gathering for one of its children: the layer's own curves and the child's crossfade ratio.
    void GatherCrossfade(const CSeHierarchyNode& child, SeGatheredParams& params, SeUInt32 request,
        SeMuteRatioList& mutes, CSeRegisteredObj* gameObj) const;
    // The crossfade parameter moved to x for one object, or for all (null).
    void ApplyCrossfade(CSeRegisteredObj* gameObj, SeReal32 x);
    // The playing children gather again.
    void RefreshChildren();
    bool HasActiveChild() const;

    bool IsRTPCActive() const override;
    void RTPCValueChanged(const SeRTPCSubscription& subscription, SeUInt32 propertyId, SeReal32 value,
        CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions) override;
    void SetCrossfade(SeReal32 value, CSeRegisteredObj* gameObj) override { ApplyCrossfade(gameObj, value); }
    void RecomputeRTPCParams() override { RefreshChildren(); }

private:
    struct Association
    {
        SeUniqueID childId = 0;
        CSeHierarchyNode* child = nullptr; // no reference: the child lets the layer go first
        CSeGraphCurve curve;
    };

    explicit CSeBlendLayer(SeUniqueID id) : CSeIndexedObject(id) {}
    ~CSeBlendLayer() override;
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SERESULT Associate(Association& association);
    void Dissociate(Association& association);
    Association* Find(SeUniqueID childId);
    const Association* Find(SeUniqueID childId) const;
    SeReal32 OwnCurveValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj) const;

    CSeArray<Association, 4> m_associations;
    SeUInt32 m_rtpcMask = 0;
    CSeHierarchyNode* m_pOwner = nullptr;
    SeRtpcID m_crossfadeParameter = 0;
};
} // namespace SE
