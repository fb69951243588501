// Offsets, mutes and bypass bits put on a node for one game object or for all.
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"
#include "Sync/CSeTransitionMgr.h"
#include "Hierarchy/Nodes/SeNodeModifiers.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Memory/SeNew.h"

namespace SE
{
// The record ------------------------------------------------------------------------------------

SeNodeModifiers::~SeNodeModifiers()
{
    EndTransitions();
    values.Term();
}

void SeNodeModifiers::EndTransitions()
{
    for (Value& value : values)
    {
        if (value.transition && g_pTransitionMgr)
            g_pTransitionMgr->RemoveTransitionUser(value.transition, this);
        value.transition = nullptr;
    }
}

SeNodeModifiers::Value* SeNodeModifiers::Find(SeUInt8 id)
{
    for (Value& value : values)
        if (value.id == id)
            return &value;
    return nullptr;
}

const SeNodeModifiers::Value* SeNodeModifiers::Find(SeUInt8 id) const
{
    return const_cast<SeNodeModifiers*>(this)->Find(id);
}

SeNodeModifiers::Value* SeNodeModifiers::FindOrAdd(SeUInt8 id, SeReal32 initial)
{
    if (Value* value = Find(id))
        return value;
    return values.AddLast(Value{id, initial, nullptr});
}

SeReal32 SeNodeModifiers::Get(SeUInt8 id, SeReal32 fallback) const
{
    const Value* value = Find(id);
    return value ? value->value : fallback;
}

SeReal32 SeNodeModifiers::MuteRatio() const
{
    return Get(SeProp_MuteRatio, 1.0f);
}

void SeNodeModifiers::TransUpdateValue(SeUInt32 kind, SeReal32 value, bool done)
{
    const SeUInt8 id = static_cast<SeUInt8>(kind);
    Value* entry = Find(id);
    if (!entry)
        return;
    if (id == SeProp_MuteRatio)
    {
        if (gameObj)
            owner->NotifyMute(value, gameObj, owner, false);
        else
            owner->NotifyMuteAll(value, owner);
    }
    else
    {
        owner->NotifyParamChangedIfApplicable(PropertyToParam(id), value - entry->value, gameObj, nullptr);
    }
    // The owner may have grown the array while being told: find the entry again.
    if ((entry = Find(id)) == nullptr)
        return;
    entry->value = value;
    if (done)
        entry->transition = nullptr;
}

// The node's operations --------------------------------------------------------------------------

namespace
{
// Moves one value of a record to a target, at once or through a transition.
void SetTransition(SeNodeModifiers& record, SeUInt8 id, SeReal32 target, SeValueMeaning meaning, SeReal32 retargetValue,
    SeCurveInterpolation curve, SeTimeMs time, bool dB)
{
    SeNodeModifiers::Value* entry = record.FindOrAdd(id, id == SeProp_MuteRatio ? 1.0f : 0.0f);
    if (!entry)
        return;
    if (entry->transition && g_pTransitionMgr)
    {
        g_pTransitionMgr->ChangeTransitionTarget(entry->transition, id, retargetValue, time, curve, meaning);
        return;
    }
    const SeReal32 current = entry->value;
    if (target != current && time > 0 && g_pTransitionMgr)
    {
        const SeTransitionParameters parameters{
            &record, id, current, target, time, static_cast<SeUInt32>(curve), dB, true};
        if (CSeValueTransition* transition = g_pTransitionMgr->AddTransition(parameters, true))
        {
            entry->transition = transition;
            return;
        }
    }
    record.TransUpdateValue(id, target, true);
}
} // namespace

SeNodeModifiers* CSeHierarchyNode::GetGameObjectModifiers(CSeRegisteredObj* gameObj)
{
    if (gameObj)
        return nullptr;
    if (g_pRegistryMgr)
        g_pRegistryMgr->AddModifiedNode(SeNodeKey{ID(), IsBus()});
    if (!m_pGlobalModifiers)
        m_pGlobalModifiers =
            SeNew<SeNodeModifiers>(g_DefaultPoolId, this, nullptr, m_pEffects ? m_pEffects->bypassBits : SeUInt8{0});
    return m_pGlobalModifiers;
}

void CSeHierarchyNode::SetPropertyOffset(
    SeUInt8 id, CSeRegisteredObj* gameObj, SeUInt32 mode, SeReal32 value, SeCurveInterpolation curve, SeTimeMs time)
{
    SeNodeModifiers* record = GetGameObjectModifiers(gameObj);
    if (!record)
        return;
    const SeNodeModifiers::Value* entry = record->Find(id);
    const SeReal32 current = entry ? entry->value : 0.0f;
    SeReal32 target = 0.0f;
    SeReal32 retarget = 0.0f;
    SeValueMeaning meaning = SeValueMeaning_Independent;
    switch (mode)
    {
    case 0:
        break;
    case 1:
        // Absolute: the offset that brings the node's own value to the given one.
        target = retarget = value - GetPropertyFloat(id);
        break;
    default:
        target = current + value;
        retarget = value;
        meaning = SeValueMeaning_Offset;
        break;
    }
    SetTransition(*record, id, target, meaning, retarget, curve, time, PropertyIsVolume(id));
}

void CSeHierarchyNode::ResetPropertyOffsets(SeUInt8 id, SeCurveInterpolation curve, SeTimeMs time)
{
    if (m_pGlobalModifiers && m_pGlobalModifiers->Get(id, 0.0f) != 0.0f)
        SetPropertyOffset(id, nullptr, 0, 0.0f, curve, time);
}

void CSeHierarchyNode::SetMotionVolume(
    CSeRegisteredObj* gameObj, SeReal32 value, SeUInt32 mode, SeCurveInterpolation curve, SeTimeMs time)
{
    SetPropertyOffset(SeProp_MotionVolume, gameObj, mode, value, curve, time);
}

namespace
{
void SetMute(SeNodeModifiers& record, SeReal32 ratio, SeCurveInterpolation curve, SeTimeMs time)
{
    SetTransition(record, SeProp_MuteRatio, ratio, SeValueMeaning_Independent, ratio, curve, time, false);
}
} // namespace

void CSeHierarchyNode::ApplyMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time)
{
    if (SeNodeModifiers* record = GetGameObjectModifiers(gameObj))
        SetMute(*record, 0.0f, curve, time);
}

void CSeHierarchyNode::RemoveMute(CSeRegisteredObj* gameObj, SeCurveInterpolation curve, SeTimeMs time)
{
    if (!gameObj)
    {
        if (!m_pGlobalModifiers || m_pGlobalModifiers->MuteRatio() == 1.0f)
            return;
        if (SeNodeModifiers* record = GetGameObjectModifiers(nullptr))
            SetMute(*record, 1.0f, curve, time);
        return;
    }
    if (SeNodeModifiers* record = FindObjectModifiers(gameObj))
        SetMute(*record, 1.0f, curve, time);
}

void CSeHierarchyNode::RemoveAllMutes(SeCurveInterpolation curve, SeTimeMs time)
{
    RemoveMute(nullptr, curve, time);
}
} // namespace SE
