// Ducking: a bus that plays lowers the volume of other buses, and restores it after its
// recovery time once it falls silent.
#include "Hierarchy/Buses/CSeBusNode.h"

#include "Events/CSeDelayedAction.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Actions/CSeDelayedActionQueue.h"
#include "Sync/CSeTransitionMgr.h"
#include "Hierarchy/Actions/CSeDuckRecoveryAction.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
constexpr SeUInt32 MaxDuckItems = 100;

SeUInt32 Count(const CSePooledList<SeDuckItem>& list)
{
    SeUInt32 count = 0;
    for (auto* item = list.First(); item; item = item->pNext)
        ++count;
    return count;
}
} // namespace

void SeDuckItem::TransUpdateValue(SeUInt32, SeReal32 value, bool done)
{
    owner->OnDuckStep(*this, value, done);
}

SeReal32 CSeBusNode::GetDuckSum(SeUInt8 property) const
{
    if (property != 0 && property != 4)
        return 0.0f;
    SeReal32 sum = 0.0f;
    for (auto* item = DuckList(property).First(); item; item = item->pNext)
        sum += item->value.current;
    return sum < m_maxDuckVolume ? m_maxDuckVolume : sum;
}

SeDuckItem* CSeBusNode::FindDuck(SeUniqueID source, SeUInt8 property)
{
    for (auto* item = DuckList(property).First(); item; item = item->pNext)
        if (item->value.sourceBusId == source)
            return &item->value;
    return nullptr;
}

void CSeBusNode::OnDuckStep(SeDuckItem& item, SeReal32 value, bool done)
{
    const SeReal32 before = GetDuckSum(item.property);
    item.current = value;
    const SeReal32 after = GetDuckSum(item.property);
    if (done)
        item.transition = nullptr;
    if (after != before)
        NotifyParamChangedIfApplicable(item.property, after - before, nullptr, nullptr);
}

void CSeBusNode::SetDuckTarget(SeDuckItem& item, SeReal32 value, SeUInt32 mode, SeUInt32 timeMs, SeUInt32 curve)
{
    const SeReal32 target = mode == 0 ? 0.0f : value;
    if (item.transition && g_pTransitionMgr)
    {
        // Absolute: a duck that is still fading towards its volume keeps that volume as its end.
        g_pTransitionMgr->ChangeTransitionTarget(
            item.transition, item.property, target, static_cast<SeTimeMs>(timeMs), curve, SeValueMeaning_Independent);
        return;
    }
    if (target != item.current && timeMs != 0 && g_pTransitionMgr)
    {
        const SeTransitionParameters parameters{
            &item, item.property, item.current, target, static_cast<SeTimeMs>(timeMs), curve, true, true};
        if ((item.transition = g_pTransitionMgr->AddTransition(parameters, true)) != nullptr)
            return;
    }
    OnDuckStep(item, target, true);
}

void CSeBusNode::DuckBy(SeUniqueID source, SeReal32 volume, SeUInt32 fadeOutMs, SeUInt32 curve, SeUInt8 property)
{
    if (property != 0 && property != 4)
        return;
    SeDuckItem* item = FindDuck(source, property);
    if (!item)
    {
        if (Count(DuckList(property)) >= MaxDuckItems)
            return;
        item = DuckList(property).AddLast(source, this, property);
        if (!item)
            return;
    }
    SetDuckTarget(*item, volume, 1, fadeOutMs, curve);
}

void CSeBusNode::ReleaseDuck(SeUniqueID source, SeUInt32 fadeInMs, SeUInt32 curve, SeUInt8 property)
{
    if (property != 0 && property != 4)
        return;
    if (SeDuckItem* item = FindDuck(source, property))
        SetDuckTarget(*item, 0.0f, 0, fadeInMs, curve);
}

void CSeBusNode::HoldDuck(SeUniqueID source)
{
    for (SeUInt8 property : {SeUInt8{0}, SeUInt8{4}})
    {
        SeDuckItem* item = FindDuck(source, property);
        if (!item)
            continue;
        if (item->transition && g_pTransitionMgr)
            g_pTransitionMgr->ChangeTransitionTarget(
                item->transition, property, item->current, 0, SeCurveInterpolation_Linear, SeValueMeaning_Independent);
        else
            OnDuckStep(*item, item->current, true);
    }
}

void CSeBusNode::UpdateDucks()
{
    for (auto* entry = m_duckTargets.First(); entry; entry = entry->pNext)
    {
        const SeDuckTarget& duck = entry->value;
        auto* target = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(duck.targetBusId, true));
        if (!target)
            continue;
        auto* bus = static_cast<CSeBusNode*>(target);
        const SeUInt8 property = static_cast<SeUInt8>(duck.targetProperty);
        switch (m_duckState)
        {
        case Duck_Released:
            bus->ReleaseDuck(ID(), duck.fadeInMs, duck.curve, property);
            break;
        case Duck_Ducking:
            bus->DuckBy(ID(), duck.volume, duck.fadeOutMs, duck.curve, property);
            break;
        default:
            bus->HoldDuck(ID());
            break;
        }
        target->Release();
    }
}

bool CSeBusNode::PostDuckRecovery()
{
    if (!g_pDelayedActions)
        return false;
    CSeDuckRecoveryAction* action = CSeDuckRecoveryAction::Create(ID(), m_recoverySamples, m_recoverySerial);
    if (!action)
        return false;
    auto* delayed = SeNew<CSeDelayedAction>(g_DefaultPoolId, nullptr);
    if (!delayed)
    {
        action->Release();
        return false;
    }
    delayed->m_pAction = action;
    g_pDelayedActions->EnqueueDelayedAction(delayed);
    action->Release();
    return true;
}

void CSeBusNode::OnPlayCountChanged(SeUInt16 before, SeUInt16 after)
{
    if (before == 0 && after != 0)
    {
        m_duckState = Duck_Ducking;
        UpdateDucks();
        return;
    }
    if (after != 0)
        return;
    if (m_recoverySamples != 0 && !m_duckTargets.IsEmpty())
    {
        // Holding first: a recovery shorter than a frame runs inside the post.
        m_duckState = Duck_Holding;
        ++m_recoverySerial;
        UpdateDucks();
        if (PostDuckRecovery())
            return;
    }
    m_duckState = Duck_Released;
    UpdateDucks();
}

void CSeBusNode::EndDuckRecovery(SeUInt32 serial)
{
    // Only the recovery of the latest stop ends the hold: one left from an earlier stop does not.
    if (m_duckState != Duck_Holding || serial != m_recoverySerial)
        return;
    m_duckState = Duck_Released;
    UpdateDucks();
}
} // namespace SE
