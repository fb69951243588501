#include "Hierarchy/Nodes/CSeAudioNode.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Containers/CSeBlendLayer.h"
#include "Objects/CSeRegisteredObj.h"
#include "Objects/CSeRegistryMgr.h"
#include "Hierarchy/Positioning/CSePositioning3D.h"
#include "Hierarchy/Nodes/SeNodeModifiers.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
#include "Memory/SeNew.h"

#include <cstring>

namespace SE
{
CSeAudioNode::~CSeAudioNode()
{
    for (ObjectModifiers& entry : m_objectModifiers)
        SeDelete(g_DefaultPoolId, entry.modifiers);
    m_objectModifiers.Term();
    SetFlag(Flag_PositioningOverridesParent, false);
    SeDelete(g_DefaultPoolId, m_pPositioning);
    m_pPositioning = nullptr;
    if (m_pAuxBusIds)
        MemoryMgr::Free(g_DefaultPoolId, m_pAuxBusIds);
    m_pAuxBusIds = nullptr;
    m_ranges.Term();
    m_layers.Term();
}

bool CSeAudioNode::AddLayer(CSeBlendLayer* layer)
{
    if (!m_layers.AddLast(layer))
        return false;
    RequestParameterRecompute();
    return true;
}

void CSeAudioNode::RemoveLayer(CSeBlendLayer* layer)
{
    const SeUInt32 index = m_layers.IndexOf(layer);
    if (index == m_layers.Length())
        return;
    m_layers.Erase(index);
    RequestParameterRecompute();
}

// Bank reading ------------------------------------------------------------------------------------

SERESULT CSeAudioNode::ReadEffectsFromBank(CSeBankView& view, bool updateOnly)
{
    SeUInt8 overrides, count;
    if (!view.U8(overrides) || !view.U8(count))
        return SE_Fail;
    if (!updateOnly)
        SetFlag(Flag_EffectsOverrideParent, overrides != 0);
    if (count == 0)
        return SE_Success;
    SeUInt8 bypass;
    if (!view.U8(bypass) || !view.Has(7ull * count))
        return SE_Fail;
    SERESULT result = SE_Success;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUInt8 slot = 0, shareSet = 0, rendered = 0;
        SeUInt32 effectId = 0;
        view.U8(slot);
        view.U32(effectId);
        view.U8(shareSet);
        view.U8(rendered);
        result = SetRenderedEffect(slot, rendered != 0);
        if (result == SE_Success && !rendered && effectId != 0 && !updateOnly)
            result = SetEffect(slot, effectId, shareSet != 0);
        if (result != SE_Success)
        {
            // The entries left are not applied, but the block goes on after them.
            view.Skip(7ull * (count - i - 1));
            break;
        }
    }
    if (!updateOnly)
        SetBypassBits(bypass, 0xFF);
    return result;
}

SERESULT CSeAudioNode::AttachTo(CSeHierarchyNode* parent)
{
    // The attach consumes a reference on the child: this node takes one for it.
    AddRef();
    const SERESULT result = parent->AttachChild(this);
    parent->Release();
    return result;
}

SERESULT CSeAudioNode::ReadPropertiesFromBank(CSeBankView& view)
{
    if (ReadPropertyBundle(view) != SE_Success)
        return SE_Fail;
    if (m_ranges.ReadFromBank(view) != SE_Success)
        return SE_Fail;
    SetFlag(Flag_StatesEnabled, true);
    return SE_Success;
}

SERESULT CSeAudioNode::ReadPositioningFromBank(CSeBankView& view)
{
    SeUInt8 overrides;
    if (!view.U8(overrides))
        return SE_Fail;
    SetFlag(Flag_PositioningOverridesParent, overrides != 0);
    if (!overrides)
        return SE_Success;
    SeUInt8 is3D;
    if (!view.U8(is3D))
        return SE_Fail;
    if (!is3D)
    {
        SeUInt8 panning;
        if (!view.U8(panning))
            return SE_Fail;
        SetFlag(Flag_Panning2D, panning != 0);
        return SE_Success;
    }
    if (!m_pPositioning)
    {
        m_pPositioning = SeNew<CSePositioning3D>(g_DefaultPoolId, ID());
        if (!m_pPositioning)
            return SE_InsufficientMemory;
    }
    CSePositioning3D& p = *m_pPositioning;
    SeUInt8 spatialize;
    if (!view.U32(p.m_kind) || !view.U32(p.m_attenuationId) || !view.U8(spatialize))
        return SE_Fail;
    p.m_flags = static_cast<SeUInt8>(
        (p.m_flags & ~CSePositioning3D::Flag_Spatialize) | (spatialize ? CSePositioning3D::Flag_Spatialize : 0));
    if (p.m_kind == 3)
    {
        SeUInt8 everyFrame;
        if (!view.U8(everyFrame))
            return SE_Fail;
        if (everyFrame)
            p.m_flags |= CSePositioning3D::Flag_UpdateEveryFrame;
        return SE_Success;
    }
    if (p.m_kind != 2)
        return SE_Success;
    SeUInt8 looping, relative;
    SeUInt32 vertexCount, itemCount;
    if (!view.U32(p.m_pathMode) || !view.U8(looping) || !view.U32(p.m_transitionMs) || !view.U8(relative)
        || !view.U32(vertexCount))
        return SE_Fail;
    if (looping)
        p.m_flags |= CSePositioning3D::Flag_LoopingPath;
    if (relative)
        p.m_flags |= CSePositioning3D::Flag_ListenerRelative;
    const SeUInt8* vertices = view.Take(16ull * vertexCount);
    if ((!vertices && vertexCount != 0) || !view.U32(itemCount))
        return SE_Fail;
    const SeUInt8* items = view.Take(8ull * itemCount);
    const SeUInt8* ranges = view.Take(8ull * itemCount);
    if (itemCount != 0 && (!items || !ranges))
        return SE_Fail;
    if (vertexCount == 0 || itemCount == 0)
        return SE_Success;
    const SERESULT result = p.SetPathVertices(vertices, vertexCount, items, itemCount);
    if (result != SE_Success)
        return result;
    CSeBankView rangeView(ranges, 8ull * itemCount);
    for (SeUInt32 i = 0; i < itemCount; ++i)
    {
        rangeView.F32(p.m_pItems[i].rangeX);
        rangeView.F32(p.m_pItems[i].rangeY);
    }
    return SE_Success;
}

SERESULT CSeAudioNode::ReadAuxSendsFromBank(CSeBankView& view)
{
    SeUInt8 overrideGame, useGame, overrideUser, hasUser;
    if (!view.U8(overrideGame) || !view.U8(useGame) || !view.U8(overrideUser) || !view.U8(hasUser))
        return SE_Fail;
    m_overridesGameAux = overrideGame != 0;
    m_usesGameAux = useGame != 0;
    m_overridesUserAux = overrideUser != 0;
    SeUInt32 ids[4] = {0, 0, 0, 0};
    if (hasUser && (!view.U32(ids[0]) || !view.U32(ids[1]) || !view.U32(ids[2]) || !view.U32(ids[3])))
        return SE_Fail;
    for (SeUInt32 i = 0; i < 4; ++i)
    {
        if (!m_pAuxBusIds)
        {
            if (ids[i] == 0)
                continue;
            m_pAuxBusIds = static_cast<SeUniqueID*>(MemoryMgr::Malloc(g_DefaultPoolId, 4 * sizeof(SeUniqueID)));
            if (!m_pAuxBusIds)
                return SE_InsufficientMemory;
            std::memset(m_pAuxBusIds, 0, 4 * sizeof(SeUniqueID));
        }
        m_pAuxBusIds[i] = ids[i];
        RequestParameterRecompute();
    }
    return SE_Success;
}

SERESULT CSeAudioNode::ReadAdvancedSettingsFromBank(CSeBankView& view)
{
    SeUInt8 resumeMode, killNewest, useVirtual, global, behaviour, limitOverrides, virtualOverrides;
    SeUInt16 maxInstances;
    if (!view.U8(resumeMode) || !view.U8(killNewest) || !view.U8(useVirtual) || !view.U16(maxInstances)
        || !view.U8(global) || !view.U8(behaviour) || !view.U8(limitOverrides) || !view.U8(virtualOverrides))
        return SE_Fail;
    m_virtualResumeMode = resumeMode;
    m_virtualBehaviour = behaviour;
    SetKillNewest(killNewest != 0);
    SetUseVirtualBehaviour(useVirtual != 0);
    m_maxInstances = maxInstances;
    SetFlag(Flag_GlobalLimit, global != 0);
    SetFlag(Flag_LimitOverridesParent, limitOverrides != 0);
    SetFlag(Flag_VirtualOverridesParent, virtualOverrides != 0);
    return SE_Success;
}

SERESULT CSeAudioNode::ReadBaseParams(CSeBankView& view, bool updateOnly, bool feedback)
{
    SERESULT result = ReadEffectsFromBank(view, updateOnly);
    if (result != SE_Success || updateOnly)
        return result;

    SeUInt32 busId, parentId;
    if (!view.U32(busId))
        return SE_Fail;
    if (busId != 0)
    {
        auto* bus = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(busId, true));
        if (!bus)
            return SE_Fail;
        if ((result = AttachTo(bus)) != SE_Success)
            return result;
    }
    if (!view.U32(parentId))
        return SE_Fail;
    if (parentId != 0)
    {
        // A parent the index does not hold is left out: banks list children before parents.
        if (auto* parent = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodePtrAndAddRef(parentId, false)))
            if ((result = AttachTo(parent)) != SE_Success)
                return result;
    }

    SeUInt8 priorityOverrides, distanceOffset;
    if (!view.U8(priorityOverrides) || !view.U8(distanceOffset))
        return SE_Fail;
    const bool changed = HasFlag(Flag_PriorityOverridesParent) != (priorityOverrides != 0)
        || HasFlag(Flag_ApplyDistanceOffset) != (distanceOffset != 0);
    SetFlag(Flag_PriorityOverridesParent, priorityOverrides != 0);
    SetFlag(Flag_ApplyDistanceOffset, distanceOffset != 0);
    if (changed)
        RequestParameterRecompute();

    if ((result = ReadPropertiesFromBank(view)) != SE_Success || (result = ReadPositioningFromBank(view)) != SE_Success
        || (result = ReadAuxSendsFromBank(view)) != SE_Success
        || (result = ReadAdvancedSettingsFromBank(view)) != SE_Success
        || (result = ReadStateGroupsFromBank(view)) != SE_Success || (result = ReadRTPCsFromBank(view)) != SE_Success)
        return result;
    if (feedback)
        return ReadFeedbackBusFromBank(view);
    return SE_Success;
}

// Parameters -------------------------------------------------------------------------------------

SERESULT CSeAudioNode::GatherVoiceParameters(SeGatheredParams& params, SeUInt32 request, SeMuteRatioList& mutes,
    CSeRegisteredObj* gameObj, bool drawRandom, SeRandomOffsets& random, bool includeOutputBus)
{
    AddStateValues(params, request);
    AddGatheredProperties(params, request);
    if (request & SeGather_Volume)
        params.volume += RtpcValue(0, gameObj, params.parameterValues);
    if (request & SeGather_Pitch)
        params.pitch += RtpcValue(2, gameObj, params.parameterValues);
    if (request & SeGather_LowPass)
        params.lowPass += RtpcValue(3, gameObj, params.parameterValues);

    auto addModifiers = [&](const SeNodeModifiers* record, SeUInt32 flags)
    {
        if (!record)
            return;
        params.volume += record->Get(SeProp_Volume, 0.0f);
        params.pitch += record->Get(SeProp_Pitch, 0.0f);
        params.lowPass += record->Get(SeProp_LowPass, 0.0f);
        const SeReal32 ratio = record->MuteRatio();
        if (ratio != 1.0f)
            mutes.Set(this, flags, ratio);
    };
    addModifiers(m_pGlobalModifiers, SeMuteRatioList::Flag_AllObjects);
    if (gameObj)
        addModifiers(FindObjectModifiers(gameObj), 0);

    if (drawRandom)
    {
        SeReal32 offset;
        if (m_ranges.DrawFloat(SeProp_Volume, offset))
            random.volume += offset;
        if (m_ranges.DrawFloat(SeProp_Pitch, offset))
            random.pitch += offset;
        if (m_ranges.DrawFloat(SeProp_LowPass, offset))
            random.lowPass += offset;
    }

    if (!params.userSendsResolved && (m_overridesUserAux || !m_pParentNode))
    {
        params.userSendsResolved = true;
        if (m_pAuxBusIds)
        {
            for (SeUInt32 i = 0; i < 4; ++i)
            {
                params.userSendVolume[i] += GetPropertyFloat(static_cast<SeUInt8>(SeProp_UserAuxSend0 + i))
                    + RtpcValue(15 + i, gameObj, params.parameterValues);
                params.userSendBus[i] = m_pAuxBusIds[i];
            }
        }
    }
    if (!params.gameSendsResolved && (m_overridesGameAux || !m_pParentNode))
    {
        params.gameSendsResolved = true;
        params.gameSendVolume += GetPropertyFloat(SeProp_GameAuxSend) + RtpcValue(19, gameObj, params.parameterValues);
        params.usesGameDefinedSends = m_usesGameAux;
    }

    if (includeOutputBus && m_pParentBus)
    {
        params.outputBusVolume +=
            GetPropertyFloat(SeProp_OutputBusVolume) + RtpcValue(22, gameObj, params.parameterValues);
        params.outputBusLowPass +=
            GetPropertyFloat(SeProp_OutputBusLowPass) + RtpcValue(23, gameObj, params.parameterValues);
        if (m_pParentNode)
            m_pParentNode->GatherVoiceParameters(params, request, mutes, gameObj, drawRandom, random, false);
        m_pParentBus->GatherVoiceParameters(params, request, mutes, gameObj, drawRandom, random, false);
    }
    else if (m_pParentNode)
    {
        m_pParentNode->GatherVoiceParameters(params, request, mutes, gameObj, drawRandom, random, includeOutputBus);
    }
    for (const CSeBlendLayer* layer : m_layers)
        layer->GatherCrossfade(*this, params, request, mutes, gameObj);
    return SE_Success;
}

void CSeAudioNode::GatherMotionLevels(
    CSeRegisteredObj* gameObj, SeReal32& volume, SeReal32& lowPass, bool drawRandom, SeRandomOffsets& random) const
{
    for (const CSeAudioNode* node = this; node; node = static_cast<const CSeAudioNode*>(node->m_pParentNode))
    {
        volume += node->GetMotionVolume(gameObj);
        lowPass += node->GetMotionLowPass(gameObj);
        if (const SeNodeModifiers* global = node->GlobalModifiers())
            volume += global->Get(SeProp_MotionVolume, 0.0f);
        if (const SeNodeModifiers* record = gameObj ? node->FindObjectModifiers(gameObj) : nullptr)
            volume += record->Get(SeProp_MotionVolume, 0.0f);
        if (drawRandom)
        {
            SeReal32 offset;
            if (node->m_ranges.DrawFloat(SeProp_MotionVolume, offset))
                random.volume += offset;
            if (node->m_ranges.DrawFloat(SeProp_MotionLowPass, offset))
                random.lowPass += offset;
        }
    }
}

SeUInt16 CSeAudioNode::GetVirtualVoiceSettings(SeUInt16& resumeMode) const
{
    const CSeAudioNode* node = this;
    while (!node->HasFlag(Flag_VirtualOverridesParent) && node->m_pParentNode)
        node = static_cast<const CSeAudioNode*>(node->m_pParentNode);
    resumeMode = node->m_virtualResumeMode;
    return node->m_virtualBehaviour;
}

SeUInt16 CSeAudioNode::GetLoopCount() const
{
    SeInt64 offset = 0;
    m_ranges.DrawInt(SeProp_LoopCount, offset);
    return static_cast<SeUInt16>(static_cast<SeInt32>(GetPropertyRaw(SeProp_LoopCount)) + offset);
}

bool CSeAudioNode::OverridesProperty(SeUInt32 parameterId) const
{
    if (parameterId >= 15 && parameterId <= 18)
        return m_overridesUserAux || !m_pParentNode;
    if (parameterId == 19)
        return m_overridesGameAux || !m_pParentNode;
    if (parameterId == 22 || parameterId == 23)
        return m_pParentBus != nullptr;
    return false;
}

bool CSeAudioNode::AcceptsParentProperty(SeUInt32 parameterId) const
{
    if ((parameterId >= 15 && parameterId <= 19) || parameterId == 22 || parameterId == 23)
        return OverridesProperty(parameterId);
    return true;
}

SERESULT CSeAudioNode::SetPropertyValue(SeUInt8 id, SeReal32 value, SeReal32 rangeMin, SeReal32 rangeMax)
{
    SeReal32 current = 0.0f;
    m_props.GetFloat(id, current);
    const bool gathered = id <= 4 || id == 8 || id == 9 || (id >= 18 && id <= 24);
    if (gathered)
    {
        if (value - current != 0.0f)
        {
            NotifyParamChangedIfApplicable(PropertyToParam(id), value - current, nullptr, nullptr);
            SeUInt32 raw;
            std::memcpy(&raw, &value, sizeof(raw));
            m_props.SetRaw(id, raw);
        }
    }
    else if (id >= 11 && id <= 13)
    {
        if (value != current)
        {
            SeUInt32 raw;
            std::memcpy(&raw, &value, sizeof(raw));
            m_props.SetRaw(id, raw);
        }
    }
    else
    {
        CSeHierarchyNode::SetPropertyValue(id, value, rangeMin, rangeMax);
    }
    if (!(rangeMin == 0.0f && rangeMax == 0.0f && !m_ranges.Find(id)))
    {
        SeUInt32 minRaw, maxRaw;
        std::memcpy(&minRaw, &rangeMin, 4);
        std::memcpy(&maxRaw, &rangeMax, 4);
        m_ranges.Set(id, minRaw, maxRaw);
    }
    return SE_Success;
}

SERESULT CSeAudioNode::SetPropertyWithRange(SeUInt8 id, SeUInt32 raw, SeUInt32 rawMin, SeUInt32 rawMax)
{
    CSeHierarchyNode::SetPropertyWithRange(id, raw, rawMin, rawMax);
    if (!(rawMin == 0 && rawMax == 0 && !m_ranges.Find(id)))
        m_ranges.Set(id, rawMin, rawMax);
    return SE_Success;
}

// Modifiers ---------------------------------------------------------------------------------------

SeNodeModifiers* CSeAudioNode::FindObjectModifiers(const CSeRegisteredObj* gameObj) const
{
    for (const ObjectModifiers& entry : m_objectModifiers)
        if (entry.gameObj == gameObj)
            return entry.modifiers;
    return nullptr;
}

SeNodeModifiers* CSeAudioNode::GetGameObjectModifiers(CSeRegisteredObj* gameObj)
{
    if (!gameObj)
        return CSeHierarchyNode::GetGameObjectModifiers(nullptr);
    if (SeNodeModifiers* existing = FindObjectModifiers(gameObj))
        return existing;
    auto* record =
        SeNew<SeNodeModifiers>(g_DefaultPoolId, this, gameObj, m_pEffects ? m_pEffects->bypassBits : SeUInt8{0});
    if (!record)
        return nullptr;
    if (!m_objectModifiers.AddLast(ObjectModifiers{gameObj, record}))
    {
        SeDelete(g_DefaultPoolId, record);
        return nullptr;
    }
    if (gameObj->AddModifiedNode(SeNodeKey{ID(), false}) != SE_Success)
    {
        m_objectModifiers.Erase(m_objectModifiers.Length() - 1);
        SeDelete(g_DefaultPoolId, record);
        return nullptr;
    }
    return record;
}

void CSeAudioNode::ClearGameObjectModifiers(CSeRegisteredObj* gameObj)
{
    for (SeUInt32 i = 0; i < m_objectModifiers.Length(); ++i)
    {
        if (m_objectModifiers[i].gameObj == gameObj)
        {
            SeDelete(g_DefaultPoolId, m_objectModifiers[i].modifiers);
            m_objectModifiers.Erase(i);
            return;
        }
    }
}

void CSeAudioNode::ResetPropertyOffsets(SeUInt8 id, SeCurveInterpolation curve, SeTimeMs time)
{
    // The objects' own offsets go at once; only the offset of every object fades.
    for (SeUInt32 i = 0; i < m_objectModifiers.Length(); ++i)
        if (m_objectModifiers[i].modifiers->Get(id, 0.0f) != 0.0f)
            SetPropertyOffset(id, m_objectModifiers[i].gameObj, 0, 0.0f, SeCurveInterpolation_Linear, 0);
    CSeHierarchyNode::ResetPropertyOffsets(id, curve, time);
}

void CSeAudioNode::RemoveAllMutes(SeCurveInterpolation curve, SeTimeMs time)
{
    RemoveMute(nullptr, curve, time);
    RemoveGameObjectMutes(curve, time);
}

void CSeAudioNode::RemoveGameObjectMutes(SeCurveInterpolation curve, SeTimeMs time)
{
    for (SeUInt32 i = 0; i < m_objectModifiers.Length(); ++i)
        if (m_objectModifiers[i].modifiers->MuteRatio() != 1.0f)
            RemoveMute(m_objectModifiers[i].gameObj, curve, time);
}

void CSeAudioNode::SetEffectBypassBits(SeUInt8 bits, SeUInt8 mask)
{
    if (m_pGlobalModifiers)
        m_pGlobalModifiers->bypassBits = static_cast<SeUInt8>((m_pGlobalModifiers->bypassBits & ~mask) | (bits & mask));
    for (ObjectModifiers& entry : m_objectModifiers)
        entry.modifiers->bypassBits = static_cast<SeUInt8>((entry.modifiers->bypassBits & ~mask) | (bits & mask));
}

bool CSeAudioNode::GetBypassAllEffects(CSeRegisteredObj* gameObj) const
{
    if (!HasFlag(Flag_EffectsOverrideParent) && m_pParentNode)
        return m_pParentNode->GetBypassAllEffects(gameObj);
    return CSeHierarchyNode::GetBypassAllEffects(gameObj);
}
} // namespace SE
