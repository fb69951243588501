#include "Hierarchy/Nodes/CSeHierarchyNode.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/SeRTPCBankCurves.h"
#include "Events/SeExceptionList.h"
#include "Sync/SeRTPCExceptionList.h"
#include "Hierarchy/Buses/CSeBusNode.h"
#include "Hierarchy/Playback/CSePlaybackInstance.h"
#include "Hierarchy/Nodes/SeNodeActivity.h"
#include "Hierarchy/Nodes/SeNodeModifiers.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Hierarchy/Nodes/SeNodeStateGroup.h"
#include "Memory/SeNew.h"
#include "Platform/SeRandom.h"

#include <cmath>
#include <cstring>

namespace SE
{
CSeHierarchyNode::CSeHierarchyNode(SeUniqueID id) : CSeIndexedObject(id)
{
}

CSeHierarchyNode::~CSeHierarchyNode()
{
    Destroy();
}

void CSeHierarchyNode::Destroy()
{
    SetFlag(Flag_BeingDestroyed, true);
    SeDelete(g_DefaultPoolId, m_pEffects);
    m_pEffects = nullptr;
    if (g_pRTPCMgr)
        g_pRTPCMgr->UnsubscribeAllRTPC(this);
    m_rtpcMask = 0;
    SeDelete(g_DefaultPoolId, m_pGlobalModifiers);
    m_pGlobalModifiers = nullptr;
    RemoveAllStateGroups(false);
    SeDelete(g_DefaultPoolId, m_pActivity);
    m_pActivity = nullptr;
    m_props.Free();
}

void CSeHierarchyNode::FinishCreate()
{
    const SeHierarchyNodeKind kind = GetNodeKind();
    SetFlag(Flag_IsBus, kind == SeNodeKind_Bus || kind == SeNodeKind_AuxBus || kind == SeNodeKind_MotionBus);
    AddToIndex();
}

void CSeHierarchyNode::AddToIndex()
{
    g_pIndex->GetNodeTable(IsBus()).Insert(this);
}

int32_t CSeHierarchyNode::AddRef()
{
    return AddRefIn(g_pIndex->GetNodeTable(IsBus()));
}

int32_t CSeHierarchyNode::Release()
{
    CSeIndexTable& table = g_pIndex->GetNodeTable(IsBus());
    CSeAutoLock<CSeLock> guard(table.Lock());
    const int32_t count = --m_refCount;
    if (count != 0)
        return count;
    // Out of the index first: a lookup during the destruction finds nothing.
    table.RemoveObject(this);
    StopStateTransitions();
    if (m_pParentNode)
        m_pParentNode->DetachChild(this);
    if (m_pParentBus)
        m_pParentBus->DetachChild(this);
    if (m_pMotionBus)
        m_pMotionBus->DetachChild(this);
    void* memory = dynamic_cast<void*>(this);
    this->~CSeHierarchyNode();
    MemoryMgr::Free(g_DefaultPoolId, memory);
    return 0;
}

// Links ----------------------------------------------------------------------------------------

SERESULT CSeHierarchyNode::AttachChild(CSeHierarchyNode* child)
{
    child->Release();
    return SE_NotImplemented;
}

SERESULT CSeHierarchyNode::AttachChildById(SeUniqueID id, bool)
{
    if (id == SE_INVALID_UNIQUE_ID)
        return SE_InvalidID;
    auto* child = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
    if (!child)
        return SE_IDNotFound;
    return AttachChild(child);
}

bool CSeHierarchyNode::IsBusAncestor(const CSeHierarchyNode* node) const
{
    for (const CSeHierarchyNode* bus = this; bus; bus = bus->m_pParentBus)
        if (bus == node)
            return true;
    return false;
}

bool CSeHierarchyNode::HasAncestor(const CSeHierarchyNode* node) const
{
    bool busChainTested = false;
    for (const CSeHierarchyNode* walk = this; walk; walk = walk->m_pParentNode)
    {
        if (walk == node)
            return true;
        if (!busChainTested && walk->m_pParentBus)
        {
            busChainTested = true;
            if (walk->m_pParentBus->IsBusAncestor(node))
                return true;
        }
    }
    return false;
}

CSeHierarchyNode* CSeHierarchyNode::FindOutputBus() const
{
    for (const CSeHierarchyNode* walk = this; walk; walk = walk->m_pParentNode)
        if (walk->m_pParentBus)
            return walk->m_pParentBus;
    return nullptr;
}

CSeHierarchyNode* CSeHierarchyNode::FindSubmixBus() const
{
    if (m_pParentBus)
        return m_pParentBus->FindSubmixBus();
    return m_pParentNode ? m_pParentNode->FindSubmixBus() : nullptr;
}

CSeHierarchyNode* CSeHierarchyNode::FindInstanceLimitBus() const
{
    if (m_pParentBus)
        return m_pParentBus->FindInstanceLimitBus();
    return m_pParentNode ? m_pParentNode->FindInstanceLimitBus() : nullptr;
}

bool CSeHierarchyNode::IsInExceptionList(const SeExceptionList* exceptions) const
{
    return exceptions && exceptions->Contains(ID(), IsBus());
}

// Playing --------------------------------------------------------------------------------------

SERESULT CSeHierarchyNode::Play(SeNodePlayParams&)
{
    return SE_Success;
}

CSePlaybackInstance* CSeHierarchyNode::CreatePlaybackInstance(CSeHierarchyNode* sound, CSeSourceDescription* source,
    const SeNodePlayParams& params, const SePriorityRecord& priority, CSeInstanceLimiter* nodeLimiter,
    CSeInstanceLimiter* busLimiter)
{
    return SeNew<CSePlaybackInstance>(g_DefaultPoolId, sound, source, params, priority, nodeLimiter, busLimiter);
}

SERESULT CSeHierarchyNode::ApplyActionExceptChecked(SeNodeActionParams& params)
{
    for (const CSeHierarchyNode* walk = m_pParentNode; walk; walk = walk->m_pParentNode)
        if (walk->IsInExceptionList(params.exceptions))
            return SE_Success;
    return ApplyActionExcept(params);
}

namespace
{
SeNodeActionParams TransportParams(
    SeNodeActionKind kind, CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve)
{
    SeNodeActionParams params;
    params.kind = kind;
    params.gameObj = gameObj;
    params.playingId = playingId;
    params.transitionTime = time;
    params.curve = curve;
    return params;
}
} // namespace

void CSeHierarchyNode::StopNode(
    CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve)
{
    SeNodeActionParams params = TransportParams(SeNodeAction_Stop, gameObj, playingId, time, curve);
    ApplyAction(params);
}

void CSeHierarchyNode::PauseNode(
    CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve)
{
    SeNodeActionParams params = TransportParams(SeNodeAction_Pause, gameObj, playingId, time, curve);
    ApplyAction(params);
}

void CSeHierarchyNode::ResumeNode(
    CSeRegisteredObj* gameObj, SePlayingID playingId, SeTimeMs time, SeCurveInterpolation curve)
{
    SeNodeActionParams params = TransportParams(SeNodeAction_Resume, gameObj, playingId, time, curve);
    ApplyAction(params);
}

void CSeHierarchyNode::NotifyParamChangedIfApplicable(
    SeUInt32 parameterId, SeReal32 delta, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    if (!AcceptsParentProperty(parameterId))
        return;
    SeParamChange change;
    change.parameterId = parameterId;
    change.gameObj = gameObj;
    change.exceptions = exceptions;
    change.value = delta;
    NotifyParamChanged(change);
}

// Parameters -----------------------------------------------------------------------------------

SeUInt32 CSeHierarchyNode::GetPropertyRaw(SeUInt8 id) const
{
    SeUInt32 raw;
    return m_props.FindRaw(id, raw) ? raw : PropertyDefaultRaw(id);
}

SeReal32 CSeHierarchyNode::GetPropertyFloat(SeUInt8 id) const
{
    SeReal32 value;
    return m_props.GetFloat(id, value) ? value : PropertyDefault(id);
}

void CSeHierarchyNode::AddGatheredProperties(SeGatheredParams& params, SeUInt32 request) const
{
    const SeUInt32 count = m_props.Count();
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeReal32* sum;
        switch (m_props.IdAt(i))
        {
        case SeProp_Volume:
            sum = request & SeGather_Volume ? &params.volume : nullptr;
            break;
        case SeProp_Pitch:
            sum = request & SeGather_Pitch ? &params.pitch : nullptr;
            break;
        case SeProp_LowPass:
            sum = request & SeGather_LowPass ? &params.lowPass : nullptr;
            break;
        default:
            sum = nullptr;
            break;
        }
        if (sum)
        {
            const SeUInt32 raw = m_props.RawValueAt(i);
            SeReal32 value;
            std::memcpy(&value, &raw, sizeof(value));
            *sum += value;
        }
    }
}

SeReal32 CSeHierarchyNode::BoundRtpcValue(SeUInt32 parameterId, CSeRegisteredObj* gameObj) const
{
    if (!g_pRTPCMgr)
        return 0.0f;
    return g_pRTPCMgr->GetRTPCConvertedValue(const_cast<CSeHierarchyNode*>(this), parameterId, gameObj);
}

SeReal32 CSeHierarchyNode::BoundRtpcValue(
    SeUInt32 parameterId, CSeRegisteredObj* gameObj, SeRTPCValueMemo& values) const
{
    if (!g_pRTPCMgr)
        return 0.0f;
    return g_pRTPCMgr->GetRTPCConvertedValue(const_cast<CSeHierarchyNode*>(this), parameterId, gameObj, values);
}

SeReal32 CSeHierarchyNode::GetMotionVolume(CSeRegisteredObj* gameObj) const
{
    return IsRtpcBound(SeParam_MotionVolume) ? BoundRtpcValue(SeParam_MotionVolume, gameObj)
                                             : GetPropertyFloat(SeProp_MotionVolume);
}

SeReal32 CSeHierarchyNode::GetMotionLowPass(CSeRegisteredObj* gameObj) const
{
    return GetPropertyFloat(SeProp_MotionLowPass) + RtpcValue(SeParam_MotionLowPass, gameObj);
}

void CSeHierarchyNode::GetPriority(CSeRegisteredObj* gameObj, SeReal32& priority, SeReal32& distanceOffset) const
{
    const CSeHierarchyNode* node = this;
    while (node->m_pParentNode && !node->HasFlag(Flag_PriorityOverridesParent))
        node = node->m_pParentNode;
    priority = node->IsRtpcBound(8) ? node->RtpcValue(8, gameObj) : node->GetPropertyFloat(SeProp_Priority);
    distanceOffset =
        node->HasFlag(Flag_ApplyDistanceOffset) ? node->GetPropertyFloat(SeProp_PriorityDistanceOffset) : 0.0f;
}

SERESULT CSeHierarchyNode::SetPropertyWithRange(SeUInt8 id, SeUInt32 raw, SeUInt32, SeUInt32)
{
    if (GetPropertyRaw(id) == raw)
        return SE_Success;
    m_props.SetRaw(id, raw);
    RequestParameterRecompute();
    return SE_Success;
}

SERESULT CSeHierarchyNode::SetPropertyValue(SeUInt8 id, SeReal32 value, SeReal32, SeReal32)
{
    if (GetPropertyFloat(id) == value)
        return SE_Success;
    SeUInt32 raw;
    std::memcpy(&raw, &value, sizeof(raw));
    m_props.SetRaw(id, raw);
    RequestParameterRecompute();
    return SE_Success;
}

// Instances ------------------------------------------------------------------------------------

void CSeHierarchyNode::AddInstance(CSePlaybackInstance* instance)
{
    SeNodeActivity* activity = GetOrCreateActivity();
    if (!activity)
        return;
    instance->m_pNextOfNode = activity->firstInstance;
    activity->firstInstance = instance;
}

void CSeHierarchyNode::RemoveInstance(CSePlaybackInstance* instance)
{
    if (!m_pActivity)
        return;
    for (CSePlaybackInstance** link = &m_pActivity->firstInstance; *link; link = &(*link)->m_pNextOfNode)
    {
        if (*link == instance)
        {
            *link = instance->m_pNextOfNode;
            instance->m_pNextOfNode = nullptr;
            break;
        }
    }
    FreeActivityIfIdle();
}

CSePlaybackInstance* CSeHierarchyNode::FirstInstance() const
{
    return m_pActivity ? m_pActivity->firstInstance : nullptr;
}

SeUInt32 CSeHierarchyNode::PlayCount() const
{
    return m_pActivity ? m_pActivity->playCount : 0;
}

bool CSeHierarchyNode::IsActive() const
{
    return m_pActivity && (m_pActivity->playCount != 0 || m_pActivity->activityCount != 0);
}

// Game parameters ------------------------------------------------------------------------------

void CSeHierarchyNode::RTPCValueChanged(const SeRTPCSubscription& subscription, SeUInt32 parameterId, SeReal32 value,
    CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    switch (parameterId)
    {
    case 0:
    case 2:
    case 3:
    case 4:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 22:
    case 23:
    case 29:
    case 30:
    {
        // The manager tells before it stores: what the curves give now is the value before.
        const SeRtpcID gameParameter = subscription.curves.IsEmpty() ? 0 : subscription.curves[0].parameterId;
        const SeReal32 before = g_pRTPCMgr->GetCurveSetValue(subscription, gameObj, gameParameter);
        NotifyParamChangedIfApplicable(parameterId, value - before, gameObj, exceptions);
        break;
    }
    case 8:
        if (HasFlag(Flag_PriorityOverridesParent) || !m_pParentNode)
        {
            SeParamChange change;
            change.parameterId = 8;
            change.gameObj = gameObj;
            change.exceptions = exceptions;
            change.value = value;
            PropagateParamChanged(change);
        }
        break;
    case SeParam_MaxInstances:
        if (HasFlag(Flag_LimitOverridesParent) || !m_pParentNode)
            SetInstanceLimit(static_cast<SeUInt16>(static_cast<SeInt32>(value)), gameObj, exceptions, true);
        break;
    case 24:
    case 25:
    case 26:
    case 27:
    {
        const SeUInt8 bit = static_cast<SeUInt8>(1u << (parameterId - 24));
        NotifyEffectBypass(value != 0.0f ? bit : 0, bit, gameObj, exceptions);
        break;
    }
    case SeParam_BypassAllEffects:
        NotifyEffectBypass(value != 0.0f ? SE_BYPASS_ALL_BIT : 0, SE_BYPASS_ALL_BIT, gameObj, exceptions);
        break;
    default:
        // Positioning parameters (pans, centre, 3D position) are read by the voices at every
        // frame; the others do nothing.
        break;
    }
}

void CSeHierarchyNode::DropRTPCBinding(SeUInt32 parameterId, SeRtpcID)
{
    if (g_pRTPCMgr)
        g_pRTPCMgr->UnsubscribeRTPC(this, parameterId);
    if (parameterId < 32)
        m_rtpcMask &= ~(1u << parameterId);
    RequestParameterRecompute();
}

// Bank sections shared with buses ---------------------------------------------------------------

SERESULT CSeHierarchyNode::ReadPropertyBundle(CSeBankView& view)
{
    const SERESULT result = m_props.ReadFromBank(view);
    return result == SE_Success ? SE_Success : SE_Fail;
}

SERESULT CSeHierarchyNode::ReadStateGroupsFromBank(CSeBankView& view)
{
    SeUInt32 groupCount;
    if (!view.U32(groupCount))
        return SE_Fail;
    // A group takes at least 7 bytes: a count beyond what is left is refused before anything.
    if (!view.Has(7ull * groupCount))
        return SE_Fail;
    for (SeUInt32 g = 0; g < groupCount; ++g)
    {
        SeUInt32 groupId;
        SeUInt8 syncType;
        SeUInt16 stateCount;
        if (!view.U32(groupId) || !view.U8(syncType) || !view.U16(stateCount) || !view.Has(8ull * stateCount))
            return SE_Fail;
        SeNodeStateGroup* group = GetOrCreateStateGroup(groupId, true);
        if (!group)
            return SE_Fail;
        group->syncType = syncType;
        for (SeUInt32 s = 0; s < stateCount; ++s)
        {
            SeUInt32 state = 0, set = 0;
            view.U32(state);
            view.U32(set);
            const SERESULT result = SetStateValues(*group, set, state, true);
            if (result != SE_Success)
                return result;
        }
    }
    return SE_Success;
}

SERESULT CSeHierarchyNode::ReadRTPCsFromBank(CSeBankView& view)
{
    const SeRTPCSubscriberKind kind = GetTreeKind() == 1 ? SeRTPCKind_NodeGlobal : SeRTPCKind_Node;
    return ReadRTPCCurvesFromBank(view, this, kind, m_rtpcMask,
        [](CSeRTPCSubscriber* node, SeUInt32 propertyId)
        { static_cast<CSeHierarchyNode*>(node)->OnParameterBound(propertyId); });
}

SERESULT CSeHierarchyNode::ReadFeedbackBusFromBank(CSeBankView& view)
{
    SeUInt32 motionBusId;
    if (!view.U32(motionBusId))
        return SE_Fail;
    if (motionBusId == 0)
        return SE_Success;
    auto* bus = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(motionBusId, true));
    if (!bus)
        return SE_Fail;
    SERESULT result = SE_Success;
    // A node read again by a later bank is already there.
    if (m_pMotionBus != bus && bus->GetNodeKind() != SeNodeKind_MotionBus)
    {
        result = SE_NotImplemented;
    }
    else if (m_pMotionBus != bus)
    {
        AddRef();
        result = bus->AttachChild(this);
    }
    bus->Release();
    return result;
}
SERESULT PrepareNodeMedia(SeUniqueID id)
{
    // The bank thread walks a hierarchy that the audio thread plays.
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
    if (!node)
        return SE_Fail;
    const SERESULT result = node->PrepareMedia();
    if (result != SE_Success)
        node->Release();
    return result;
}

void UnprepareNodeMedia(SeUniqueID id)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, false));
    if (!node)
        return;
    node->UnprepareMedia();
    node->Release();
    node->Release();
}
} // namespace SE
