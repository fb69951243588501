#include "Hierarchy/Buses/CSeBusNode.h"

#include "Banks/CSeBankManager.h"
#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Sync/CSeStateGroupMgr.h"
#include "Hierarchy/Nodes/SeNodeActivity.h"
#include "Hierarchy/Nodes/SeNodeModifiers.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Sync/CSeTransitionMgr.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/LEngineBuses.h"
#include "Memory/SeNew.h"

#include <algorithm>
#include <cstring>

namespace SE
{
namespace
{
CSeBusNode* s_pMasterBus = nullptr;

SeUInt32 LowerBound(const CSeArray<CSeHierarchyNode*, 4>& nodes, SeUniqueID id)
{
    SeUInt32 low = 0, high = nodes.Length();
    while (low < high)
    {
        const SeUInt32 middle = (low + high) / 2;
        if (nodes[middle]->ID() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
} // namespace

CSeBusNode::CSeBusNode(SeUniqueID id) : CSeHierarchyNode(id)
{
}

CSeBusNode* CSeBusNode::Create(SeUniqueID id)
{
    auto* bus = SeNew<CSeBusNode>(g_DefaultPoolId, id);
    if (bus)
        bus->FinishBusCreate(true);
    return bus;
}

CSeAuxBusNode* CSeAuxBusNode::Create(SeUniqueID id)
{
    auto* bus = SeNew<CSeAuxBusNode>(g_DefaultPoolId, id);
    if (bus)
        bus->FinishBusCreate(false);
    return bus;
}

void CSeBusNode::FinishBusCreate(bool canBeMaster)
{
    FinishCreate();
    if (!canBeMaster)
        return;
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    if (!s_pMasterBus)
        s_pMasterBus = this;
}

CSeBusNode::~CSeBusNode()
{
    for (CSePooledList<SeDuckItem>* list : {&m_ducksOnVolume, &m_ducksOnBusVolume})
    {
        for (auto* item = list->First(); item; item = item->pNext)
            if (item->value.transition && g_pTransitionMgr)
                g_pTransitionMgr->RemoveTransitionUser(item->value.transition, &item->value);
        list->Term();
    }
    m_duckTargets.Term();
    if (IsMasterBus())
    {
        ClearMasterBus();
        if (g_pBankMgr)
            g_pBankMgr->SetBusLoaded(false);
        // State groups kept only for this bank's nodes go with it.
        if (g_pStateGroupMgr)
            g_pStateGroupMgr->RemoveStateGroups(true);
    }
    m_children.Term();
    m_childBuses.Term();
}

SERESULT CSeAuxBusNode::SetSpeakerVolumes(SeUniqueID id, const SeSpeakerVolumes& volumes)
{
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, true));
    if (!node)
        return SE_Fail;
    const bool aux = node->GetNodeKind() == SeNodeKind_AuxBus;
    if (aux)
        static_cast<CSeAuxBusNode*>(node)->m_speakerVolumes = volumes;
    node->Release();
    return aux ? SE_Success : SE_Fail;
}

SeSpeakerVolumes CSeAuxBusNode::GetSpeakerVolumes(SeUniqueID id)
{
    SeSpeakerVolumes volumes{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, true));
    if (!node)
        return volumes;
    if (node->GetNodeKind() == SeNodeKind_AuxBus)
        volumes = static_cast<CSeAuxBusNode*>(node)->m_speakerVolumes;
    node->Release();
    return volumes;
}

CSeBusNode* CSeBusNode::GetMasterBus()
{
    if (!g_pIndex)
        return nullptr;
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    if (s_pMasterBus)
        s_pMasterBus->AddRef();
    return s_pMasterBus;
}

void CSeBusNode::ClearMasterBus()
{
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    s_pMasterBus = nullptr;
}

bool CSeBusNode::IsMasterBus() const
{
    return s_pMasterBus == this;
}

bool CSeBusNode::IsMixingBus() const
{
    return HasAnyEffect() || GetNodeKind() == SeNodeKind_AuxBus || IsMasterBus();
}

// Bank --------------------------------------------------------------------------------------------

SERESULT CSeBusNode::ReadFromBank(const SeUInt8* data, SeUInt32 size, bool feedback)
{
    CSeBankView view(data, size);
    auto read = [&]() -> SERESULT
    {
        SeUInt32 id, parentId;
        if (!view.U32(id) || !view.U32(parentId))
            return SE_Fail;
        if (parentId != 0)
        {
            auto* parent = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(parentId, true));
            if (!parent)
                return SE_Fail;
            AddRef();
            const SERESULT result = parent->AttachChild(this);
            parent->Release();
            if (result != SE_Success)
                return result;
        }
        if (ReadPropertyBundle(view) != SE_Success)
            return SE_Fail;
        SeUInt8 killNewest, useVirtual, limitOverrides;
        SeUInt16 maxInstances, channelMask, unused;
        SeUInt32 recoveryMs, duckCount;
        if (!view.U8(killNewest) || !view.U8(useVirtual) || !view.U16(maxInstances) || !view.U8(limitOverrides)
            || !view.U16(channelMask) || !view.U16(unused) || !view.U32(recoveryMs) || !view.F32(m_maxDuckVolume)
            || !view.U32(duckCount) || !view.Has(18ull * duckCount))
            return SE_Fail;
        SetFlag(Flag_StatesEnabled, true);
        SetKillNewest(killNewest != 0);
        SetUseVirtualBehaviour(useVirtual != 0);
        m_maxInstances = maxInstances;
        SetFlag(Flag_LimitOverridesParent, limitOverrides != 0);
        m_channelMask = channelMask;
        m_recoverySamples =
            static_cast<SeUInt32>(static_cast<SeUInt64>(recoveryMs) * (CSeAudioClock::SampleRate() / 1000));
        for (SeUInt32 i = 0; i < duckCount; ++i)
        {
            SeDuckTarget target{};
            SeUInt8 curve = 0, property = 0;
            view.U32(target.targetBusId);
            view.F32(target.volume);
            view.U32(target.fadeOutMs);
            view.U32(target.fadeInMs);
            view.U8(curve);
            view.U8(property);
            target.curve = curve;
            target.targetProperty = property;
            m_duckTargets.RemoveFirst(
                [&](const SeDuckTarget& listed) { return listed.targetBusId == target.targetBusId; });
            if (!m_duckTargets.AddLast(target))
                return SE_Fail;
        }
        SeUInt8 effectCount;
        if (!view.U8(effectCount))
            return SE_Fail;
        if (effectCount != 0)
        {
            SeUInt8 bypass;
            if (!view.U8(bypass) || !view.Has(7ull * effectCount))
                return SE_Fail;
            SERESULT result = SE_Success;
            for (SeUInt32 i = 0; i < effectCount && result == SE_Success; ++i)
            {
                SeUInt8 slot = 0, shareSet = 0, unusedByte = 0;
                SeUInt32 effectId = 0;
                view.U8(slot);
                view.U32(effectId);
                view.U8(shareSet);
                view.U8(unusedByte);
                if (effectId != 0)
                    result = SetEffect(slot, effectId, shareSet != 0);
            }
            SetBypassBits(bypass, 0xFF);
            if (result != SE_Success)
                return result;
        }
        SERESULT result = ReadRTPCsFromBank(view);
        if (result == SE_Success)
            result = ReadStateGroupsFromBank(view);
        if (result == SE_Success && feedback)
            result = ReadFeedbackBusFromBank(view);
        return result;
    };
    const SERESULT result = read();
    return view.Overrun() ? SE_InvalidFile : result;
}

// Children ----------------------------------------------------------------------------------------

SERESULT CSeBusNode::ValidateChild(const CSeHierarchyNode* child) const
{
    if (child == this)
        return SE_CannotAddItselfAsAChild;
    if (const CSeHierarchyNode* bus = RoutedBus(child))
        return bus == this ? SE_AlreadyChild : SE_ChildAlreadyHasAParent;
    return SE_Success;
}

SERESULT CSeBusNode::AttachChild(CSeHierarchyNode* child)
{
    SERESULT result = ValidateChild(child);
    // A bus chain that comes back to a bus would never end its walks.
    if (result == SE_Success && child->IsBus() && IsBusAncestor(child))
        result = SE_CannotAddItselfAsAChild;
    if (result == SE_Success)
    {
        CSeArray<CSeHierarchyNode*, 4>& list = child->IsBus() ? m_childBuses : m_children;
        if (list.Insert(LowerBound(list, child->ID()), child))
        {
            Route(child, this);
            AddRef();
        }
        else
        {
            result = SE_Fail;
        }
    }
    child->Release();
    return result;
}

SERESULT CSeBusNode::AttachChildById(SeUniqueID id, bool isBus)
{
    if (id == SE_INVALID_UNIQUE_ID)
        return SE_InvalidID;
    auto* child = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(id, isBus));
    if (!child)
        return SE_IDNotFound;
    return AttachChild(child);
}

void CSeBusNode::DetachChild(CSeHierarchyNode* child)
{
    if (RoutedBus(child) != this)
        return;
    Route(child, nullptr);
    CSeArray<CSeHierarchyNode*, 4>& list = child->IsBus() ? m_childBuses : m_children;
    const SeUInt32 at = LowerBound(list, child->ID());
    if (at < list.Length() && list[at] == child)
        list.Erase(at);
    Release();
}

void CSeBusNode::GetChildrenInfo(SeUInt32 capacity, SeChildInfo* out, SeUInt32& count, SeUInt32 depth) const
{
    ListChildrenInfo(*this, m_childBuses, capacity, out, count, depth);
    ListChildrenInfo(*this, m_children, capacity, out, count, depth);
}

SERESULT CSeBusNode::PrepareMedia()
{
    SERESULT result = PrepareMediaInOrder(m_childBuses);
    if (result == SE_Success && (result = PrepareMediaInOrder(m_children)) != SE_Success)
        for (CSeHierarchyNode* bus : m_childBuses)
            bus->UnprepareMedia();
    return result;
}

void CSeBusNode::UnprepareMedia()
{
    for (CSeHierarchyNode* bus : m_childBuses)
        bus->UnprepareMedia();
    for (CSeHierarchyNode* child : m_children)
        child->UnprepareMedia();
}

CSeHierarchyNode* CSeBusNode::FindSubmixBus() const
{
    if ((HasAnyEffect() || GetNodeKind() == SeNodeKind_AuxBus) && !IsMasterBus())
        return const_cast<CSeBusNode*>(this);
    return m_pParentBus ? m_pParentBus->FindSubmixBus() : nullptr;
}

CSeHierarchyNode* CSeBusNode::FindInstanceLimitBus() const
{
    if (HasFlag(Flag_LimitOverridesParent))
        return const_cast<CSeBusNode*>(this);
    return m_pParentBus ? m_pParentBus->FindInstanceLimitBus() : nullptr;
}

template <class Visit>
void CSeBusNode::ForEachActiveChild(Visit visit, bool busesToo)
{
    if (busesToo)
        for (CSeHierarchyNode* bus : m_childBuses)
            if (bus->IsActive())
                visit(*bus);
    for (CSeHierarchyNode* child : m_children)
        if (child->IsActive())
            visit(*child);
}

// Actions -----------------------------------------------------------------------------------------

bool CSeBusNode::SkipsChild(const SeNodeActionParams& params, const CSeHierarchyNode& child)
{
    // The master bus's walk reached every child with an output bus or a parent, and the master.
    return params.audioTreeDone && (child.ParentBus() || child.Parent() || &child == s_pMasterBus);
}

SERESULT CSeBusNode::ApplyAction(SeNodeActionParams& params)
{
    if (!IsActive())
        return SE_Success;
    if (params.forAllObjects)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    params.handled = true;
    const bool throughBusTree = params.throughBusTree;
    params.throughBusTree = true;
    for (SeUInt32 i = m_childBuses.Length(); i-- > 0;)
        if (!SkipsChild(params, *m_childBuses[i]))
            m_childBuses[i]->ApplyAction(params);
    for (SeUInt32 i = m_children.Length(); i-- > 0;)
        if (!SkipsChild(params, *m_children[i]))
            m_children[i]->ApplyAction(params);
    params.throughBusTree = throughBusTree;
    return SE_Success;
}

SERESULT CSeBusNode::ApplyActionExcept(SeNodeActionParams& params)
{
    if (!params.gameObj)
        PauseStateTransitions(params.kind == SeNodeAction_Pause);
    params.handled = true;
    const bool throughBusTree = params.throughBusTree;
    params.throughBusTree = true;
    for (SeUInt32 i = m_childBuses.Length(); i-- > 0;)
        if (!m_childBuses[i]->IsInExceptionList(params.exceptions) && !SkipsChild(params, *m_childBuses[i]))
            m_childBuses[i]->ApplyActionExceptChecked(params);
    for (SeUInt32 i = m_children.Length(); i-- > 0;)
        if (!m_children[i]->IsInExceptionList(params.exceptions) && !SkipsChild(params, *m_children[i]))
            m_children[i]->ApplyActionExceptChecked(params);
    params.throughBusTree = throughBusTree;
    return SE_Success;
}

SERESULT CSeBusNode::BreakInstances(CSeRegisteredObj* gameObj, bool flag, SePlayingID playingId)
{
    for (CSeHierarchyNode* bus : m_childBuses)
        if (SERESULT result = bus->BreakInstances(gameObj, flag, playingId); result != SE_Success)
            return result;
    for (CSeHierarchyNode* child : m_children)
        if (SERESULT result = child->BreakInstances(gameObj, flag, playingId); result != SE_Success)
            return result;
    return SE_Success;
}

// Notifications -----------------------------------------------------------------------------------

void CSeBusNode::NotifyParamChanged(SeParamChange& change)
{
    change.handled = true;
    if (change.parameterId == 4 && IsMixingBus())
    {
        if (IsMasterBus())
            LEngine::AddMasterBusVolume(change.value);
        else
            LEngine::AddBusVolume(ID(), change.value);
        return;
    }
    if (!IsActive())
        return;
    const bool throughBusTree = change.throughBusTree;
    change.throughBusTree = true;
    if (change.parameterId == 4 || change.parameterId == 0)
    {
        if (m_volumesValid)
            (change.parameterId == 4 ? m_voiceVolume : m_busChainVolume) += change.value;
        for (CSeHierarchyNode* bus : m_childBuses)
            if (bus->IsActive())
                bus->NotifyParamChanged(change);
    }
    else
    {
        ForEachActiveChild([&](CSeHierarchyNode& child) { child.NotifyParamChanged(change); }, true);
    }
    change.throughBusTree = throughBusTree;
}

void CSeBusNode::PropagateParamChanged(SeParamChange& change)
{
    ForEachActiveChild(
        [&](CSeHierarchyNode& child)
        {
            if (!child.HasFlag(Flag_PriorityOverridesParent))
                child.PropagateParamChanged(change);
        },
        true);
}

void CSeBusNode::NotifyMute(SeReal32 ratio, CSeRegisteredObj* gameObj, const void* key, bool precedence)
{
    ForEachActiveChild([&](CSeHierarchyNode& child) { child.NotifyMute(ratio, gameObj, key, precedence); }, false);
}

void CSeBusNode::NotifyMuteAll(SeReal32 ratio, const void* key)
{
    ForEachActiveChild([&](CSeHierarchyNode& child) { child.NotifyMuteAll(ratio, key); }, true);
}

void CSeBusNode::NotifyEffectBypass(SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj*, const SeRTPCExceptionList*)
{
    if (IsMasterBus())
        LEngine::SetMasterBusEffectBypass(bits, mask);
    else
        LEngine::SetBusEffectBypass(ID(), bits, mask);
}

void CSeBusNode::NotifyEffectChanged(SeUInt32 slot)
{
    if (IsMasterBus())
        LEngine::SetMasterBusEffectSlot(slot);
    else
        LEngine::SetBusEffectSlot(ID(), slot);
}

void CSeBusNode::ForEachPlaybackInstance(InstanceFunction function, CSeRegisteredObj* gameObj, void* context)
{
    ForEachActiveChild(
        [&](CSeHierarchyNode& child) { child.ForEachPlaybackInstance(function, gameObj, context); }, true);
}

void CSeBusNode::RequestParameterRecompute()
{
    if (IsMixingBus())
    {
        const SeReal32 volume = GetAccumulatedProperty(true, SeProp_BusVolume);
        if (IsMasterBus())
            LEngine::SetMasterBusVolume(volume);
        else
            LEngine::SetBusVolume(ID(), volume);
    }
    UpdateVolumes();
    ForEachActiveChild([](CSeHierarchyNode& child) { child.RequestParameterRecompute(); }, true);
}

void CSeBusNode::OnParameterBound(SeUInt32 parameterId)
{
    if (parameterId >= SeParam_BypassEffect0 && parameterId < SeParam_BypassAllEffects)
    {
        const SeUInt32 slot = parameterId - SeParam_BypassEffect0;
        const SeUInt8 bit = static_cast<SeUInt8>(1u << slot);
        NotifyEffectBypass(IsEffectBypassed(slot, nullptr) ? bit : 0, bit, nullptr, nullptr);
    }
    else if (parameterId == SeParam_BypassAllEffects)
    {
        NotifyEffectBypass(GetBypassAllEffects(nullptr) ? SE_BYPASS_ALL_BIT : 0, SE_BYPASS_ALL_BIT, nullptr, nullptr);
    }
}

bool CSeBusNode::GetBypassAllEffects(CSeRegisteredObj*) const
{
    return CSeHierarchyNode::GetBypassAllEffects(nullptr);
}

// Volumes -----------------------------------------------------------------------------------------

SeReal32 CSeBusNode::OwnProperty(SeUInt8 property) const
{
    SeReal32 sum = 0.0f;
    if (HasFlag(Flag_StatesEnabled))
        sum += StateValue(property);
    sum += GetPropertyFloat(property) + RtpcValue(PropertyToParam(property), nullptr);
    if (m_pGlobalModifiers)
        sum += m_pGlobalModifiers->Get(property, 0.0f);
    return sum;
}

SeReal32 CSeBusNode::StoredVolumeBelowEffects() const
{
    SeReal32 sum = 0.0f;
    for (const CSeHierarchyNode* bus = this; bus && !bus->HasAnyEffect(); bus = bus->ParentBus())
        sum += bus->GetPropertyFloat(SeProp_Volume);
    return sum;
}

SeReal32 CSeBusNode::GetAccumulatedProperty(bool stopAtMixingBus, SeUInt8 property) const
{
    SeReal32 sum = OwnProperty(property) + GetDuckSum(property);
    auto* parent = static_cast<const CSeBusNode*>(m_pParentBus);
    if (parent && (!stopAtMixingBus || !parent->IsMixingBus()))
        sum += parent->GetAccumulatedProperty(stopAtMixingBus, property);
    return sum;
}

void CSeBusNode::UpdateVolumes()
{
    m_voiceVolume = IsMixingBus() ? 0.0f : GetAccumulatedProperty(true, SeProp_BusVolume);
    m_busChainVolume = GetAccumulatedProperty(false, SeProp_Volume);
    m_volumesValid = true;
}

void CSeBusNode::InvalidateBusVolume()
{
    m_volumesValid = false;
    UpdateVolumes();
}

SeReal32 CSeBusNode::VoiceVolume()
{
    if (!m_volumesValid)
        UpdateVolumes();
    return m_voiceVolume;
}

SeReal32 CSeBusNode::BusChainVolume()
{
    if (!m_volumesValid)
        UpdateVolumes();
    return m_busChainVolume;
}

SERESULT CSeBusNode::GatherVoiceParameters(SeGatheredParams& params, SeUInt32 request, SeMuteRatioList& mutes,
    CSeRegisteredObj* gameObj, bool drawRandom, SeRandomOffsets& random, bool)
{
    AddStateValues(params, request & (SeGather_Pitch | SeGather_LowPass));
    // Pitch and low-pass whatever the request: a bus's volumes reach the voice as bus volumes.
    AddGatheredProperties(params, SeGather_Pitch | SeGather_LowPass);
    params.pitch += RtpcValue(2, nullptr);
    params.lowPass += RtpcValue(3, nullptr);
    if (m_pGlobalModifiers)
    {
        params.pitch += m_pGlobalModifiers->Get(SeProp_Pitch, 0.0f);
        params.lowPass += m_pGlobalModifiers->Get(SeProp_LowPass, 0.0f);
        const SeReal32 ratio = m_pGlobalModifiers->MuteRatio();
        if (ratio != 1.0f)
            mutes.Set(this, SeMuteRatioList::Flag_AllObjects, ratio);
    }
    if (m_pParentBus)
        m_pParentBus->GatherVoiceParameters(params, request, mutes, gameObj, drawRandom, random, false);
    return SE_Success;
}

SERESULT CSeBusNode::SetPropertyValue(SeUInt8 id, SeReal32 value, SeReal32 rangeMin, SeReal32 rangeMax)
{
    if (id > SeProp_BusVolume)
        return CSeHierarchyNode::SetPropertyValue(id, value, rangeMin, rangeMax);
    const SeReal32 difference = value - GetPropertyFloat(id);
    if (difference != 0.0f)
        NotifyParamChangedIfApplicable(id, difference, nullptr, nullptr);
    SeUInt32 raw;
    std::memcpy(&raw, &value, sizeof(raw));
    m_props.SetRaw(id, raw);
    return SE_Success;
}

// Modifiers: buses keep only the global record ----------------------------------------------------

SeNodeModifiers* CSeBusNode::GetGameObjectModifiers(CSeRegisteredObj*)
{
    const bool created = !m_pGlobalModifiers;
    SeNodeModifiers* record = CSeHierarchyNode::GetGameObjectModifiers(nullptr);
    if (record && created)
    {
        SeUInt8 bits = 0;
        for (SeUInt32 slot = 0; slot < SE_EFFECT_SLOTS; ++slot)
            if (IsEffectBypassed(slot, nullptr))
                bits = static_cast<SeUInt8>(bits | (1u << slot));
        record->bypassBits = bits;
    }
    return record;
}

void CSeBusNode::SetPropertyOffset(
    SeUInt8 id, CSeRegisteredObj*, SeUInt32 mode, SeReal32 value, SeCurveInterpolation curve, SeTimeMs time)
{
    CSeHierarchyNode::SetPropertyOffset(id, nullptr, mode, value, curve, time);
}

void CSeBusNode::ApplyMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time)
{
    if (!gameObj)
        CSeHierarchyNode::ApplyMute(nullptr, curve, time);
}

void CSeBusNode::RemoveMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time)
{
    if (!gameObj)
        CSeHierarchyNode::RemoveMute(nullptr, curve, time);
}

// Counts ------------------------------------------------------------------------------------------

CSeHierarchyNode* CSeBusNode::MotionBusToCount(SeUInt16 propagation) const
{
    const bool wanted = (propagation & SePropagate_Motion) || GetNodeKind() == SeNodeKind_MotionBus;
    return wanted && m_pMotionBus != this ? m_pMotionBus : nullptr;
}

template <class Pass>
void CSeBusNode::PassUp(SePlayCountParams& params, Pass pass)
{
    // The motion bus counts its own limit; the count below finds its motion bus counted.
    if (CSeHierarchyNode* motion = MotionBusToCount(params.propagation))
    {
        const bool handled = params.limitHandled;
        params.propagation = static_cast<SeUInt16>(params.propagation & ~SePropagate_Motion);
        params.limitHandled = false;
        pass(motion);
        params.limitHandled = handled;
    }
    if (m_pParentBus)
        pass(m_pParentBus);
}

SERESULT CSeBusNode::AddPlayCount(SePlayCountParams& params)
{
    if (!AddPlayActivity())
        return SE_InsufficientMemory;
    SERESULT result = SE_Success;
    bool limitedHere = false;
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentBus) && !params.limitHandled)
    {
        CountUp(m_pActivity->limitedCount);
        params.busLimiter = &m_pActivity->globalLimiter;
        result = TrimGlobalLimit(params, params.priority);
        params.limitHandled = true;
        limitedHere = true;
    }
    // What the count went on to, taken back when a later step runs out of memory.
    const SePlayCountParams before = params;
    CSeHierarchyNode* counted[2] = {};
    SeUInt32 countedSteps = 0;
    bool outOfMemory = false;
    PassUp(params,
        [&](CSeHierarchyNode* up)
        {
            if (outOfMemory)
                return;
            const SERESULT upResult = up->AddPlayCount(params);
            if (upResult == SE_InsufficientMemory)
            {
                outOfMemory = true;
                return;
            }
            counted[countedSteps++] = up;
            if (upResult != SE_Success && (upResult != SE_LimitReached || result == SE_Success))
                result = upResult;
        });
    if (outOfMemory)
    {
        SePlayCountParams undo = before;
        PassUp(undo,
            [&](CSeHierarchyNode* up)
            {
                if (std::find(counted, counted + countedSteps, up) != counted + countedSteps)
                    up->RemovePlayCount(undo);
            });
        params = before;
        if (limitedHere)
            CountDown(m_pActivity->limitedCount);
        CountDown(m_pActivity->playCount);
        FreeActivityIfIdle();
        return SE_InsufficientMemory;
    }
    if (m_pActivity->playCount == 1)
        OnPlayCountChanged(0, 1);
    return result;
}

void CSeBusNode::RemovePlayCount(SePlayCountParams& params)
{
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentBus) && !params.limitHandled)
    {
        if (m_pActivity)
            CountDown(m_pActivity->limitedCount);
        params.limitHandled = true;
    }
    PassUp(params, [&](CSeHierarchyNode* up) { up->RemovePlayCount(params); });
    if (!m_pActivity)
        return;
    const SeUInt16 before = m_pActivity->playCount;
    CountDown(m_pActivity->playCount);
    if (before == 1)
        OnPlayCountChanged(1, 0);
    FreeActivityIfIdle();
}

SERESULT CSeBusNode::AddVirtualCount(SePlayCountParams& params)
{
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentBus) && !params.limitHandled)
    {
        if (m_pActivity)
            CountUp(m_pActivity->virtualCount);
        params.limitHandled = true;
    }
    PassUp(params, [&](CSeHierarchyNode* up) { up->AddVirtualCount(params); });
    return SE_Success;
}

void CSeBusNode::RemoveVirtualCount(SePlayCountParams& params)
{
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentBus) && !params.limitHandled)
    {
        if (m_pActivity)
        {
            CountDown(m_pActivity->virtualCount);
            if (params.checkWhenVirtualReturns)
                TrimGlobalLimit(params, 101.0f);
        }
        params.limitHandled = true;
    }
    PassUp(params, [&](CSeHierarchyNode* up) { up->RemoveVirtualCount(params); });
}

bool CSeBusNode::AddActivity(SeUInt16 flags)
{
    if (!GetOrCreateActivity())
        return false;
    CountUp(m_pActivity->activityCount);
    bool ok = true;
    if (CSeHierarchyNode* motion = MotionBusToCount(flags))
        ok = motion->AddActivity(3);
    return m_pParentBus ? m_pParentBus->AddActivity(3) && ok : ok;
}

void CSeBusNode::RemoveActivity(SeUInt16 flags)
{
    if (CSeHierarchyNode* motion = MotionBusToCount(flags))
        motion->RemoveActivity(3);
    if (m_pParentBus)
        m_pParentBus->RemoveActivity(3);
    if (m_pActivity)
        CountDown(m_pActivity->activityCount);
    FreeActivityIfIdle();
}

void CSeBusNode::SetInstanceLimit(SeUInt16 count, CSeRegisteredObj* gameObj, const SeRTPCExceptionList*, bool fromRtpc)
{
    if (gameObj || (fromRtpc && m_maxInstances == 0))
        return;
    if (!fromRtpc)
        m_maxInstances = count;
    if (m_pActivity)
        m_pActivity->globalLimiter.SetMax(count);
}
} // namespace SE
