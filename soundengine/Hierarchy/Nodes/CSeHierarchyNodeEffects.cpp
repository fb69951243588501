// A node's four effect slots and their bypass bits.
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

#include "Sync/CSeRTPCMgr.h"
#include "Objects/CSeRegistryMgr.h"
#include "Hierarchy/Nodes/SeNodeModifiers.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Memory/SeNew.h"

namespace SE
{
SeNodeEffects* CSeHierarchyNode::GetOrCreateEffects()
{
    if (!m_pEffects)
        m_pEffects = SeNew<SeNodeEffects>(g_DefaultPoolId);
    return m_pEffects;
}

bool CSeHierarchyNode::HasAnyEffect() const
{
    if (!m_pEffects)
        return false;
    for (const SeNodeEffects::Slot& slot : m_pEffects->slots)
        if (slot.effectId != 0)
            return true;
    return false;
}

SERESULT CSeHierarchyNode::SetEffect(SeUInt32 slot, SeUniqueID effectId, bool isShareSet)
{
    // Banks and calls may name any slot: only four exist.
    if (slot >= SE_EFFECT_SLOTS)
        return SE_InvalidParameter;
    SeNodeEffects* effects = GetOrCreateEffects();
    if (!effects)
        return SE_InsufficientMemory;
    SeNodeEffects::Slot& entry = effects->slots[slot];
    if (entry.effectId == effectId && entry.isShareSet == isShareSet)
        return SE_Success;
    entry.effectId = effectId;
    entry.isShareSet = isShareSet;
    RequestParameterRecompute();
    NotifyEffectChanged(slot);
    return SE_Success;
}

SERESULT CSeHierarchyNode::ClearEffect(SeUInt32 slot)
{
    if (slot >= SE_EFFECT_SLOTS)
        return SE_InvalidParameter;
    if (!m_pEffects)
        return SE_Fail;
    SeNodeEffects::Slot& entry = m_pEffects->slots[slot];
    if (entry.effectId == 0)
        return SE_Success;
    entry.effectId = 0;
    entry.isShareSet = false;
    RequestParameterRecompute();
    NotifyEffectChanged(slot);
    return SE_Success;
}

SERESULT CSeHierarchyNode::SetRenderedEffect(SeUInt32 slot, bool rendered)
{
    if (slot >= SE_EFFECT_SLOTS)
        return SE_InvalidParameter;
    if (!m_pEffects && !rendered)
        return SE_Success;
    SeNodeEffects* effects = GetOrCreateEffects();
    if (!effects)
        return SE_InsufficientMemory;
    effects->slots[slot].rendered = rendered;
    if (rendered && effects->slots[slot].effectId != 0)
        return ClearEffect(slot);
    return SE_Success;
}

void CSeHierarchyNode::SetBypassBits(SeUInt8 bits, SeUInt8 mask)
{
    if (!m_pEffects && bits == 0)
        return;
    SeNodeEffects* effects = GetOrCreateEffects();
    if (!effects)
        return;
    effects->bypassBits = static_cast<SeUInt8>((effects->bypassBits & ~mask) | (bits & mask));
    SetEffectBypassBits(bits, mask);
    NotifyEffectBypass(bits, mask, nullptr, nullptr);
}

void CSeHierarchyNode::SetObjectBypassBits(SeUInt8 bits, SeUInt8 mask, CSeRegisteredObj* gameObj)
{
    SeNodeModifiers* modifiers = GetGameObjectModifiers(gameObj);
    if (!modifiers)
        return;
    modifiers->bypassBits = static_cast<SeUInt8>((modifiers->bypassBits & ~mask) | (bits & mask));
    if (!gameObj)
        SetEffectBypassBits(bits, mask);
    NotifyEffectBypass(bits, mask, gameObj, nullptr);
}

void CSeHierarchyNode::ResetObjectBypassBits(SeUInt8 mask, CSeRegisteredObj* gameObj)
{
    SetObjectBypassBits(m_pEffects ? m_pEffects->bypassBits : 0, mask, gameObj);
}

bool CSeHierarchyNode::IsEffectBypassed(SeUInt32 slot, CSeRegisteredObj* gameObj) const
{
    if (!m_pEffects || slot >= SE_EFFECT_SLOTS)
        return false;
    const SeUInt8 bit = static_cast<SeUInt8>(1u << slot);
    if (m_pEffects->slots[slot].effectId != 0 && IsRtpcBound(24 + slot))
        return RtpcValue(24 + slot, gameObj) != 0.0f;
    if (SeNodeModifiers* modifiers = gameObj ? FindObjectModifiers(gameObj) : nullptr)
        return (modifiers->bypassBits & bit) != 0;
    if (m_pGlobalModifiers)
        return (m_pGlobalModifiers->bypassBits & bit) != 0;
    return (m_pEffects->bypassBits & bit) != 0;
}

bool CSeHierarchyNode::GetBypassAllEffects(CSeRegisteredObj* gameObj) const
{
    if (!m_pEffects)
        return false;
    if (IsRtpcBound(SeParam_BypassAllEffects))
        return RtpcValue(SeParam_BypassAllEffects, gameObj) != 0.0f;
    if (SeNodeModifiers* modifiers = gameObj ? FindObjectModifiers(gameObj) : nullptr)
        return (modifiers->bypassBits & SE_BYPASS_ALL_BIT) != 0;
    if (m_pGlobalModifiers)
        return (m_pGlobalModifiers->bypassBits & SE_BYPASS_ALL_BIT) != 0;
    return (m_pEffects->bypassBits & SE_BYPASS_ALL_BIT) != 0;
}
} // namespace SE
