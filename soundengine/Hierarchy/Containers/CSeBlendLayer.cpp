#include "Hierarchy/Containers/CSeBlendLayer.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/CSeAudioNode.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Memory/SeNew.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/SeRTPCBankCurves.h"

namespace SE
{
namespace
{
// Game parameters a layer's own curves may drive, with the gathering request bit of each.
struct GatheredCurve
{
    SeUInt32 parameterId;
    SeUInt32 request;
    SeReal32 SeGatheredParams::*field;
};
constexpr GatheredCurve GatheredCurves[] = {
    {0, SeGather_Volume, &SeGatheredParams::volume},
    {2, SeGather_Pitch, &SeGatheredParams::pitch},
    {3, SeGather_LowPass, &SeGatheredParams::lowPass},
};
} // namespace

CSeBlendLayer* CSeBlendLayer::Create(SeUniqueID id)
{
    auto* layer = SeNew<CSeBlendLayer>(g_DefaultPoolId, id);
    if (layer)
        g_pIndex->Table(SeIndexType_Layer).Insert(layer);
    return layer;
}

int32_t CSeBlendLayer::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_Layer));
}

int32_t CSeBlendLayer::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_Layer));
}

CSeBlendLayer::~CSeBlendLayer()
{
    if (g_pRTPCMgr)
        g_pRTPCMgr->UnsubscribeAllRTPC(this);
    for (Association& association : m_associations)
        Dissociate(association);
    m_associations.Term();
}

// Bank --------------------------------------------------------------------------------------------

SERESULT CSeBlendLayer::ReadFromBank(CSeBankView& view)
{
    SERESULT result = ReadRTPCCurvesFromBank(view, this, SeRTPCKind_BlendLayer, m_rtpcMask);
    SeUInt32 crossfade = 0;
    if (result == SE_Success)
        result = view.U32(crossfade) ? SetCrossfadeParameter(crossfade) : SE_Fail;
    SeUInt32 count = 0;
    // An association takes at least 8 bytes: a count beyond what is left is refused first.
    if (result == SE_Success && (!view.U32(count) || !view.Has(8ull * count)))
        result = SE_Fail;
    if (result == SE_Success && !m_associations.Reserve(m_associations.Length() + count))
        result = SE_InsufficientMemory;
    for (SeUInt32 i = 0; result == SE_Success && i < count; ++i)
    {
        SeUInt32 childId = 0, pointCount = 0;
        if (!view.U32(childId) || !view.U32(pointCount))
            return SE_Fail;
        const SeUInt8* points = view.Take(12ull * pointCount);
        if (!points && pointCount != 0)
            return SE_Fail;
        result = SetAssociation(childId, points, pointCount);
    }
    return result;
}

// Associations ------------------------------------------------------------------------------------

CSeBlendLayer::Association* CSeBlendLayer::Find(SeUniqueID childId)
{
    for (Association& association : m_associations)
        if (association.childId == childId)
            return &association;
    return nullptr;
}

const CSeBlendLayer::Association* CSeBlendLayer::Find(SeUniqueID childId) const
{
    return const_cast<CSeBlendLayer*>(this)->Find(childId);
}

bool CSeBlendLayer::IsAssociated(SeUniqueID childId) const
{
    const Association* association = Find(childId);
    return association && association->child;
}

SERESULT CSeBlendLayer::SetAssociation(SeUniqueID childId, const void* points, SeUInt32 count)
{
    Association* association = Find(childId);
    if (!association)
    {
        association = m_associations.AddLast();
        if (!association)
            return SE_InsufficientMemory;
        association->childId = childId;
    }
    const SERESULT result = Associate(*association);
    if (result != SE_Success)
    {
        m_associations.Erase(static_cast<SeUInt32>(association - m_associations.begin()));
        return result;
    }
    if (count == 0)
        association->curve.Unset();
    else if (association->curve.SetFromBytes(points, count, SeCurveScaling_None) == SE_InsufficientMemory)
        return SE_InsufficientMemory;
    if (association->child)
        association->child->RequestParameterRecompute();
    return SE_Success;
}

SERESULT CSeBlendLayer::Associate(Association& association)
{
    if (association.child)
        return SE_Success;
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(association.childId, false));
    if (!node)
        return SE_Success; // it is associated when it is attached
    SERESULT result = SE_Success;
    if (m_pOwner && node->Parent())
    {
        if (node->Parent() != m_pOwner)
            result = SE_Fail;
        else if (!static_cast<CSeAudioNode*>(node)->AddLayer(this))
            result = SE_InsufficientMemory;
        else
            association.child = node;
    }
    node->Release();
    return result;
}

void CSeBlendLayer::Dissociate(Association& association)
{
    if (!association.child)
        return;
    static_cast<CSeAudioNode*>(association.child)->RemoveLayer(this);
    association.child = nullptr;
}

SERESULT CSeBlendLayer::RemoveAssociation(SeUniqueID childId)
{
    Association* association = Find(childId);
    if (!association)
        return SE_StateSetNotFound;
    Dissociate(*association);
    m_associations.Erase(static_cast<SeUInt32>(association - m_associations.begin()));
    return SE_Success;
}

void CSeBlendLayer::OnChildAttached(SeUniqueID childId)
{
    if (Association* association = Find(childId))
        Associate(*association);
}

void CSeBlendLayer::SetOwner(CSeHierarchyNode* owner)
{
    if (m_pOwner)
        for (Association& association : m_associations)
            Dissociate(association);
    m_pOwner = owner;
    if (owner)
        for (Association& association : m_associations)
            Associate(association);
}

SERESULT CSeBlendLayer::SetCrossfadeParameter(SeRtpcID parameter)
{
    if (parameter == m_crossfadeParameter)
        return SE_Success;
    if (g_pRTPCMgr)
        g_pRTPCMgr->UnsubscribeCrossfadeRTPC(this);
    m_crossfadeParameter = parameter;
    if (parameter != 0 && g_pRTPCMgr)
    {
        const SERESULT result = g_pRTPCMgr->SubscribeCrossfadeRTPC(this, parameter);
        if (result != SE_Success)
        {
            m_crossfadeParameter = 0;
            return result;
        }
    }
    RefreshChildren();
    return SE_Success;
}

// Playing children --------------------------------------------------------------------------------

bool CSeBlendLayer::HasActiveChild() const
{
    for (const Association& association : m_associations)
        if (association.child && association.child->IsActive())
            return true;
    return false;
}

bool CSeBlendLayer::IsRTPCActive() const
{
    return m_pOwner && m_pOwner->IsActive() && HasActiveChild();
}

void CSeBlendLayer::RefreshChildren()
{
    for (const Association& association : m_associations)
        if (association.child && association.child->IsActive())
            association.child->RequestParameterRecompute();
}

SeReal32 CSeBlendLayer::OwnCurveValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj) const
{
    if (!g_pRTPCMgr || !(m_rtpcMask & (1u << parameterId)))
        return 0.0f;
    return g_pRTPCMgr->GetRTPCConvertedValue(const_cast<CSeBlendLayer*>(this), parameterId, gameObj);
}

void CSeBlendLayer::GatherCrossfade(const CSeHierarchyNode& child, SeGatheredParams& params, SeUInt32 request,
    SeMuteRatioList& mutes, CSeRegisteredObj* gameObj) const
{
    const Association* association = Find(child.ID());
    if (!association)
        return;
    for (const GatheredCurve& curve : GatheredCurves)
        if (request & curve.request)
            params.*curve.field += OwnCurveValue(curve.parameterId, gameObj);
    if (m_crossfadeParameter == 0 || association->curve.Count() == 0 || !g_pRTPCMgr)
        return;
    SeReal32 x = 0.0f;
    bool objectSpecific = false;
    if (!g_pRTPCMgr->GetRTPCValue(m_crossfadeParameter, gameObj, x, objectSpecific))
        x = g_pRTPCMgr->GetDefaultValue(m_crossfadeParameter);
    const SeReal32 ratio = association->curve.Evaluate(x);
    if (ratio != 1.0f || objectSpecific)
        mutes.Set(this, objectSpecific ? 0 : SeMuteRatioList::Flag_AllObjects, ratio);
}

void CSeBlendLayer::ApplyCrossfade(CSeRegisteredObj* gameObj, SeReal32 x)
{
    struct Context
    {
        const CSeBlendLayer* layer;
        const CSeGraphCurve* curve;
        SeReal32 x;
        SeReal32 ratio;
        bool evaluated;
    };
    for (const Association& association : m_associations)
    {
        if (!association.child || !association.child->IsActive())
            continue;
        Context context{this, &association.curve, x, 1.0f, false};
        association.child->ForEachPlaybackInstance(
            [](CSePlaybackInstance& instance, CSeRegisteredObj* changed, void* opaque)
            {
                auto& c = *static_cast<Context*>(opaque);
                if (!c.evaluated)
                {
                    c.ratio = c.curve->Count() ? c.curve->Evaluate(c.x) : 1.0f;
                    c.evaluated = true;
                }
                instance.SetCrossfadeRatio(c.layer, c.ratio, changed == nullptr);
            },
            gameObj, &context);
    }
}

void CSeBlendLayer::RTPCValueChanged(const SeRTPCSubscription& subscription, SeUInt32 propertyId, SeReal32 value,
    CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    // The manager tells before it stores: what the curves give now is the value before.
    const SeRtpcID gameParameter = subscription.curves.IsEmpty() ? 0 : subscription.curves[0].parameterId;
    SeParamChange change;
    change.parameterId = propertyId;
    change.gameObj = gameObj;
    change.exceptions = exceptions;
    change.value = value - g_pRTPCMgr->GetCurveSetValue(subscription, gameObj, gameParameter);
    for (const Association& association : m_associations)
    {
        if (!association.child || !association.child->IsActive())
            continue;
        SeParamChange copy = change;
        association.child->NotifyParamChanged(copy);
    }
}
} // namespace SE
