// What a node counts while instances below it play: play, virtual and activity counts up the
// parent and bus chains, and the instance limits those counts are checked against.
#include "Hierarchy/Nodes/CSeAudioNode.h"

#include "Sync/SeRTPCExceptionList.h"
#include "Hierarchy/Playback/CSeVoiceManager.h"
#include "Hierarchy/Nodes/SeNodeActivity.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Memory/SeNew.h"

#include <cmath>

namespace SE
{
// The activity record -----------------------------------------------------------------------------

SeNodeActivity::~SeNodeActivity()
{
    for (SeObjectLimit& entry : objectLimits)
        SeDelete(g_DefaultPoolId, entry.limiter);
    objectLimits.Term();
}

SeObjectLimit* SeNodeActivity::FindObject(const CSeRegisteredObj* gameObj)
{
    for (SeObjectLimit& entry : objectLimits)
        if (entry.gameObj == gameObj)
            return &entry;
    return nullptr;
}

void SeNodeActivity::RemoveObject(const CSeRegisteredObj* gameObj)
{
    for (SeUInt32 i = 0; i < objectLimits.Length(); ++i)
    {
        if (objectLimits[i].gameObj == gameObj)
        {
            SeDelete(g_DefaultPoolId, objectLimits[i].limiter);
            objectLimits.Erase(i);
            return;
        }
    }
}

// Node helpers ------------------------------------------------------------------------------------

SeNodeActivity* CSeHierarchyNode::GetOrCreateActivity()
{
    if (m_pActivity)
        return m_pActivity;
    m_pActivity = SeNew<SeNodeActivity>(g_DefaultPoolId, GetMaxInstances(nullptr), HasFlag(Flag_KillNewest),
        HasFlag(Flag_UseVirtualBehaviour), HasFlag(Flag_GlobalLimit));
    if (m_pActivity)
        InvalidateBusVolume();
    return m_pActivity;
}

bool CSeHierarchyNode::AddPlayActivity()
{
    if (!GetOrCreateActivity())
        return false;
    CountUp(m_pActivity->playCount);
    return true;
}

void CSeHierarchyNode::FreeActivityIfIdle()
{
    if (m_pActivity && m_pActivity->IsIdle())
    {
        SeDelete(g_DefaultPoolId, m_pActivity);
        m_pActivity = nullptr;
    }
}

SeUInt16 CSeHierarchyNode::GetMaxInstances(CSeRegisteredObj* gameObj) const
{
    if (m_maxInstances == 0 || !IsRtpcBound(SeParam_MaxInstances))
        return m_maxInstances;
    const SeReal32 value = std::round(RtpcValue(SeParam_MaxInstances, gameObj));
    return value <= 0.0f ? 0 : value >= 65535.0f ? 65535 : static_cast<SeUInt16>(value);
}

namespace
{
// The limit is passed: more counted than the maximum allows. Signed, so that kills and virtual
// instances never wrap the difference.
bool OverLimit(SeUInt16 maximum, SeUInt16 limited, SeUInt16 virtualCount, SeUInt16 kills)
{
    return static_cast<SeInt32>(maximum) < static_cast<SeInt32>(limited) - virtualCount - kills;
}

// Passes a count up: to the output bus first (which counts its own limit again), then to the
// motion bus unless a bus on the way counted one, then to the parent node with what this node
// decided about the limit. The params come back as they went in.
template <typename Pass>
void PassUpTheChains(
    SePlayCountParams& params, CSeHierarchyNode* bus, CSeHierarchyNode* motionBus, CSeHierarchyNode* parent, Pass pass)
{
    const bool handled = params.limitHandled;
    const SeUInt16 propagation = params.propagation;
    if ((propagation & SePropagate_Bus) && bus)
    {
        params.propagation = static_cast<SeUInt16>(params.propagation & ~SePropagate_Bus);
        params.limitHandled = false;
        pass(bus);
    }
    if ((params.propagation & SePropagate_Motion) && motionBus)
    {
        params.propagation = static_cast<SeUInt16>(params.propagation & ~SePropagate_Motion);
        params.limitHandled = false;
        pass(motionBus);
    }
    if (parent)
    {
        params.limitHandled = handled;
        pass(parent);
    }
    params.propagation = propagation;
    params.limitHandled = handled;
}
} // namespace

SERESULT CSeHierarchyNode::TrimGlobalLimit(SePlayCountParams& params, SeReal32 priority)
{
    const SeUInt16 maximum = GetMaxInstances(nullptr);
    if (maximum == 0 || !OverLimit(maximum, m_pActivity->limitedCount, m_pActivity->virtualCount, params.kills))
        return SE_Success;
    const SERESULT result = CSeVoiceManager::FindLowestPriorityInstance(
        priority, nullptr, this, HasFlag(Flag_KillNewest), HasFlag(Flag_UseVirtualBehaviour), nullptr);
    ++params.kills;
    return result;
}

SERESULT CSeHierarchyNode::TrimObjectLimit(SePlayCountParams& params, const SeObjectLimit& entry, SeReal32 priority)
{
    if (!entry.limiter || entry.limiter->Max() == 0
        || !OverLimit(entry.limiter->Max(), entry.limited, entry.virtualCount, params.kills))
        return SE_Success;
    CSeHierarchyNode* victim = nullptr;
    const SERESULT result = CSeVoiceManager::FindLowestPriorityInstance(
        priority, params.gameObj, this, HasFlag(Flag_KillNewest), HasFlag(Flag_UseVirtualBehaviour), &victim);
    // A victim under another bus limit was not taken from this count.
    if (!victim || victim->FindInstanceLimitBus() == FindInstanceLimitBus())
        ++params.kills;
    return result;
}

SERESULT CSeHierarchyNode::CheckGlobalLimit(SePlayCountParams& params)
{
    CountUp(m_pActivity->limitedCount);
    params.nodeLimiter = &m_pActivity->globalLimiter;
    return TrimGlobalLimit(params, params.priority);
}

SERESULT CSeHierarchyNode::CheckObjectLimit(SePlayCountParams& params)
{
    SeObjectLimit* entry = m_pActivity->FindObject(params.gameObj);
    if (!entry)
    {
        auto* limiter = SeNew<CSeInstanceLimiter>(g_DefaultPoolId, GetMaxInstances(params.gameObj),
            HasFlag(Flag_KillNewest), HasFlag(Flag_UseVirtualBehaviour));
        if (!limiter)
            return SE_InsufficientMemory;
        entry = m_pActivity->objectLimits.AddLast(SeObjectLimit{params.gameObj, limiter, 1, 0});
        if (!entry)
        {
            SeDelete(g_DefaultPoolId, limiter);
            return SE_InsufficientMemory;
        }
        if (limiter->Max() != 0)
            params.nodeLimiter = limiter;
        return SE_Success;
    }
    CountUp(entry->limited);
    if (entry->limiter && entry->limiter->Max() != 0)
        params.nodeLimiter = entry->limiter;
    return TrimObjectLimit(params, *entry, params.priority);
}

void CSeHierarchyNode::UncountLimit(SePlayCountParams& params)
{
    if (!m_pActivity)
        return;
    if (m_pActivity->globalLimit)
    {
        CountDown(m_pActivity->limitedCount);
        return;
    }
    SeObjectLimit* entry = m_pActivity->FindObject(params.gameObj);
    if (!entry)
        return;
    CountDown(entry->limited);
    if (entry->limited == 0 && entry->virtualCount == 0)
        m_pActivity->RemoveObject(params.gameObj);
}

void CSeHierarchyNode::CountVirtual(SePlayCountParams& params, int delta)
{
    if (!m_pActivity)
        return;
    SeUInt16* count = &m_pActivity->virtualCount;
    if (!m_pActivity->globalLimit)
    {
        SeObjectLimit* entry = m_pActivity->FindObject(params.gameObj);
        if (!entry)
            return;
        count = &entry->virtualCount;
    }
    if (delta > 0)
        CountUp(*count);
    else
        CountDown(*count);
}

SERESULT CSeHierarchyNode::CheckLimitOnReturn(SePlayCountParams& params)
{
    // Any instance may be chosen: the returning one takes a place again.
    if (!m_pActivity)
        return SE_Success;
    if (m_pActivity->globalLimit)
        return TrimGlobalLimit(params, 101.0f);
    const SeObjectLimit* entry = m_pActivity->FindObject(params.gameObj);
    return entry ? TrimObjectLimit(params, *entry, 101.0f) : SE_Success;
}

bool CSeHierarchyNode::AddActivity(SeUInt16 flags)
{
    if (!GetOrCreateActivity())
        return false;
    CountUp(m_pActivity->activityCount);
    bool ok = true;
    SeUInt16 remaining = flags;
    if ((flags & SePropagate_Bus) && m_pParentBus)
    {
        ok = m_pParentBus->AddActivity(3) && ok;
        remaining &= static_cast<SeUInt16>(~SePropagate_Bus);
    }
    if ((flags & SePropagate_Motion) && m_pMotionBus)
    {
        ok = m_pMotionBus->AddActivity(3) && ok;
        remaining &= static_cast<SeUInt16>(~SePropagate_Motion);
    }
    if (m_pParentNode)
        ok = m_pParentNode->AddActivity(remaining) && ok;
    return ok;
}

void CSeHierarchyNode::RemoveActivity(SeUInt16 flags)
{
    SeUInt16 remaining = flags;
    if ((flags & SePropagate_Bus) && m_pParentBus)
    {
        m_pParentBus->RemoveActivity(3);
        remaining &= static_cast<SeUInt16>(~SePropagate_Bus);
    }
    if ((flags & SePropagate_Motion) && m_pMotionBus)
    {
        m_pMotionBus->RemoveActivity(3);
        remaining &= static_cast<SeUInt16>(~SePropagate_Motion);
    }
    if (m_pParentNode)
        m_pParentNode->RemoveActivity(remaining);
    if (m_pActivity)
        CountDown(m_pActivity->activityCount);
    FreeActivityIfIdle();
}

void CSeHierarchyNode::SetKillNewest(bool killNewest)
{
    if (HasFlag(Flag_KillNewest) == killNewest)
        return;
    SetFlag(Flag_KillNewest, killNewest);
    if (!m_pActivity)
        return;
    m_pActivity->globalLimiter.SetKillNewest(killNewest);
    for (SeObjectLimit& entry : m_pActivity->objectLimits)
        if (entry.limiter)
            entry.limiter->SetKillNewest(killNewest);
}

void CSeHierarchyNode::SetUseVirtualBehaviour(bool useVirtual)
{
    if (HasFlag(Flag_UseVirtualBehaviour) == useVirtual)
        return;
    SetFlag(Flag_UseVirtualBehaviour, useVirtual);
    if (!m_pActivity)
        return;
    m_pActivity->globalLimiter.SetUseVirtual(useVirtual);
    for (SeObjectLimit& entry : m_pActivity->objectLimits)
        if (entry.limiter)
            entry.limiter->SetUseVirtual(useVirtual);
}

bool CSeHierarchyNode::IsInLimitScope(SeUniqueID nodeId) const
{
    bool leftOverride = false;
    bool busTested = false;
    for (const CSeHierarchyNode* walk = this; walk; walk = walk->m_pParentNode)
    {
        if (!leftOverride && walk->ID() == nodeId)
            return true;
        if (!busTested && walk->m_pParentBus)
        {
            busTested = true;
            for (const CSeHierarchyNode* bus = walk->m_pParentBus; bus; bus = bus->m_pParentBus)
            {
                if (bus->ID() == nodeId)
                    return true;
                if (bus->HasFlag(Flag_LimitOverridesParent))
                    break;
            }
        }
        leftOverride = leftOverride || walk->HasFlag(Flag_LimitOverridesParent);
    }
    return false;
}

// Audio nodes -------------------------------------------------------------------------------------

SERESULT CSeAudioNode::AddPlayCount(SePlayCountParams& params)
{
    if (!AddPlayActivity())
        return SE_InsufficientMemory;
    SERESULT result = SE_Success;
    bool limitedHere = false;
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentNode) && !params.limitHandled)
    {
        result = m_pActivity->globalLimit ? CheckGlobalLimit(params) : CheckObjectLimit(params);
        if (result == SE_InsufficientMemory)
        {
            CountDown(m_pActivity->playCount);
            FreeActivityIfIdle();
            return result;
        }
        params.limitHandled = true;
        limitedHere = true;
    }
    const bool handled = params.limitHandled;
    const SeUInt16 propagation = params.propagation;

    // What the count went on to, so that a later step out of memory can take it back: the chain is
    // never left partly counted.
    CSeHierarchyNode* counted[2] = {};
    SeUInt16 countedWith[2] = {};
    SeUInt32 countedSteps = 0;
    auto undo = [&]
    {
        for (SeUInt32 i = 0; i < countedSteps; ++i)
        {
            SePlayCountParams up = params;
            up.limitHandled = false;
            up.propagation = countedWith[i];
            counted[i]->RemovePlayCount(up);
        }
        if (limitedHere)
            UncountLimit(params);
        if (m_pActivity)
            CountDown(m_pActivity->playCount);
        FreeActivityIfIdle();
        params.propagation = propagation;
        params.limitHandled = handled && !limitedHere;
        return SE_InsufficientMemory;
    };
    // An over-limit answer from above only replaces success; any other failure wins.
    auto countOn = [&](CSeHierarchyNode* up, bool ownLimit)
    {
        params.limitHandled = ownLimit ? false : handled;
        const SeUInt16 with = params.propagation;
        const SERESULT upResult = up->AddPlayCount(params);
        if (upResult == SE_InsufficientMemory)
            return false;
        if (upResult != SE_Success && (upResult != SE_LimitReached || result == SE_Success))
            result = upResult;
        if (countedSteps < 2)
        {
            counted[countedSteps] = up;
            countedWith[countedSteps++] = with;
        }
        return true;
    };

    if ((propagation & SePropagate_Bus) && m_pParentBus)
    {
        params.propagation = static_cast<SeUInt16>(params.propagation & ~SePropagate_Bus);
        if (!countOn(m_pParentBus, true))
            return undo();
    }
    // A bus on the way that has a motion bus counted it already.
    if ((params.propagation & SePropagate_Motion) && m_pMotionBus)
    {
        params.propagation = static_cast<SeUInt16>(params.propagation & ~SePropagate_Motion);
        if (!countOn(m_pMotionBus, true))
            return undo();
    }
    if (m_pParentNode && !countOn(m_pParentNode, false))
        return undo();
    params.propagation = propagation;
    params.limitHandled = handled;
    return result;
}

void CSeAudioNode::RemovePlayCount(SePlayCountParams& params)
{
    if (m_pActivity)
        CountDown(m_pActivity->playCount);
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentNode) && !params.limitHandled)
    {
        UncountLimit(params);
        params.limitHandled = true;
    }
    PassUpTheChains(
        params, m_pParentBus, m_pMotionBus, m_pParentNode, [&](CSeHierarchyNode* up) { up->RemovePlayCount(params); });
    FreeActivityIfIdle();
}

SERESULT CSeAudioNode::AddVirtualCount(SePlayCountParams& params)
{
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentNode) && !params.limitHandled)
    {
        CountVirtual(params, +1);
        params.limitHandled = true;
    }
    PassUpTheChains(
        params, m_pParentBus, m_pMotionBus, m_pParentNode, [&](CSeHierarchyNode* up) { up->AddVirtualCount(params); });
    return SE_Success;
}

void CSeAudioNode::RemoveVirtualCount(SePlayCountParams& params)
{
    if ((HasFlag(Flag_LimitOverridesParent) || !m_pParentNode) && !params.limitHandled)
    {
        CountVirtual(params, -1);
        if (params.checkWhenVirtualReturns)
            CheckLimitOnReturn(params);
        params.limitHandled = true;
    }
    PassUpTheChains(params, m_pParentBus, m_pMotionBus, m_pParentNode,
        [&](CSeHierarchyNode* up) { up->RemoveVirtualCount(params); });
}

void CSeAudioNode::SetInstanceLimit(
    SeUInt16 count, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions, bool fromRtpc)
{
    if (!fromRtpc)
    {
        m_maxInstances = count;
        if (!m_pActivity)
            return;
        m_pActivity->globalLimiter.SetMax(count);
        for (SeObjectLimit& entry : m_pActivity->objectLimits)
            if (entry.limiter)
                entry.limiter->SetMax(count);
        return;
    }
    if (!m_pActivity)
        return;
    if (!gameObj)
    {
        if (m_pActivity->globalLimit)
        {
            m_pActivity->globalLimiter.SetMax(count);
            return;
        }
        for (SeObjectLimit& entry : m_pActivity->objectLimits)
            if (entry.limiter && !(exceptions && exceptions->Contains(entry.gameObj)))
                entry.limiter->SetMax(count);
        return;
    }
    if (!m_pActivity->globalLimit && (HasFlag(Flag_LimitOverridesParent) || !m_pParentNode))
        if (SeObjectLimit* entry = m_pActivity->FindObject(gameObj))
            if (entry->limiter)
                entry->limiter->SetMax(count);
}
} // namespace SE
