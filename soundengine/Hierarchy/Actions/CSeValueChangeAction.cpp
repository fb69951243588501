#include "Hierarchy/Actions/CSeValueChangeAction.h"

#include "Base/CSeBankView.h"
#include "Events/CSeDelayedAction.h"
#include "Base/CSeObjectIndex.h"
#include "Sync/CSeRTPCMgr.h"
#include "Objects/CSeRegistryMgr.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"
#include "Platform/SeRandom.h"

namespace SE
{
template <class Visit>
void CSeValueChangeAction::ForEachModifiedNode(CSeRegisteredObj* gameObj, bool includeGlobal, Visit visit)
{
    auto visitList = [&](const CSePooledList<SeNodeKey>& list)
    {
        for (auto* item = list.First(); item;)
        {
            auto* next = item->pNext;
            if (CSeIndexedObject* node = g_pIndex->GetNodeByKeyAndAddRef(item->value))
            {
                visit(static_cast<CSeHierarchyNode*>(node));
                node->Release();
            }
            item = next;
        }
    };
    if (gameObj)
    {
        visitList(gameObj->ModifiedNodes());
        return;
    }
    if (includeGlobal)
        visitList(g_pRegistryMgr->ModifiedNodes());
    g_pRegistryMgr->ForEachObject([&](CSeRegisteredObj* object) { visitList(object->ModifiedNodes()); });
}

void CSeValueChangeAction::RemoveValueUnlessExcepted(CSeHierarchyNode* node, CSeRegisteredObj* gameObj)
{
    const SeExceptionList exceptions = Exceptions();
    if (!node->IsInExceptionList(&exceptions))
        RemoveValueExcepted(node, gameObj);
}

void CSeValueChangeAction::RemoveAllValuesUnlessExcepted(CSeHierarchyNode* node)
{
    const SeExceptionList exceptions = Exceptions();
    if (!node->IsInExceptionList(&exceptions))
        RemoveAllValuesExcepted(node);
}

SERESULT CSeValueChangeAction::Execute(CSeDelayedAction& delayed)
{
    CSeRegisteredObj* gameObj = delayed.GameObj();
    const SeUInt8 kind = Kind();
    const SeUInt8 scope = Scope();
    if (kind == 0x13 || kind == 0x14)
    {
        if (scope == 0x02 || scope == 0x03)
            kind == 0x13 ? ApplyValue(nullptr, gameObj) : RemoveValue(nullptr, gameObj);
        return SE_Success;
    }
    const bool isSet = (kind & 1) == 0;
    const bool busVolume = kind == 0x0C || kind == 0x0D;
    auto onTarget = [&](auto operation)
    {
        if (CSeHierarchyNode* node = GetTargetNode())
        {
            operation(node);
            node->Release();
        }
    };
    switch (scope)
    {
    case 0x02:
        onTarget([&](CSeHierarchyNode* node) { isSet ? ApplyValueToAll(node) : RemoveValueAllObjects(node); });
        break;
    case 0x03:
        // A bus volume is the same for every game object: one object's value has no meaning.
        if (!busVolume)
            onTarget([&](CSeHierarchyNode* node) { isSet ? ApplyValue(node, gameObj) : RemoveValue(node, gameObj); });
        break;
    case 0x04:
        if (!isSet)
            ForEachModifiedNode(nullptr, true, [&](CSeHierarchyNode* node) { RemoveAllValues(node); });
        break;
    case 0x05:
        if (!isSet && !busVolume && gameObj)
            ForEachModifiedNode(gameObj, false, [&](CSeHierarchyNode* node) { RemoveValue(node, gameObj); });
        break;
    case 0x08:
        if (!isSet)
            ForEachModifiedNode(nullptr, true, [&](CSeHierarchyNode* node) { RemoveAllValuesUnlessExcepted(node); });
        break;
    case 0x09:
        if (!isSet && !busVolume && gameObj)
            ForEachModifiedNode(
                gameObj, false, [&](CSeHierarchyNode* node) { RemoveValueUnlessExcepted(node, gameObj); });
        break;
    default:
        break;
    }
    return SE_Success;
}

// Mute --------------------------------------------------------------------------------------------

SERESULT CSeMuteAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 curve;
    if (!view.U8(curve))
        return SE_Fail;
    SetCurve(curve);
    return ReadExceptionsFromBank(view);
}

void CSeMuteAction::ApplyValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj)
{
    node->ApplyMute(gameObj, Curve(), GetTransitionTime());
}

void CSeMuteAction::ApplyValueToAll(CSeHierarchyNode* node)
{
    node->ApplyMute(nullptr, Curve(), GetTransitionTime());
}

void CSeMuteAction::RemoveValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj)
{
    node->RemoveMute(gameObj, Curve(), GetTransitionTime());
}

void CSeMuteAction::RemoveValueAllObjects(CSeHierarchyNode* node)
{
    node->RemoveMute(nullptr, Curve(), GetTransitionTime());
}

void CSeMuteAction::RemoveAllValues(CSeHierarchyNode* node)
{
    node->RemoveAllMutes(Curve(), GetTransitionTime());
}

// Values ------------------------------------------------------------------------------------------

SERESULT CSeSetValueAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 curve;
    if (!view.U8(curve) || !view.U8(m_meaning) || !view.F32(m_base) || !view.F32(m_min) || !view.F32(m_max))
        return SE_Fail;
    SetCurve(curve);
    return ReadExceptionsFromBank(view);
}

SeReal32 CSeSetValueAction::RandomizedValue() const
{
    SeReal32 value = m_base + m_min;
    if (m_max != m_min)
        value += static_cast<SeReal32>(Rand()) / SE_RAND_MAX * (m_max - m_min);
    return value;
}

void CSeSetPropertyAction::ApplyValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj)
{
    node->SetPropertyOffset(m_property, gameObj, m_meaning == SeValueMeaning_Offset ? 2 : 1, RandomizedValue(), Curve(),
        GetTransitionTime());
}

void CSeSetPropertyAction::ApplyValueToAll(CSeHierarchyNode* node)
{
    ApplyValue(node, nullptr);
}

void CSeSetPropertyAction::RemoveValue(CSeHierarchyNode* node, CSeRegisteredObj* gameObj)
{
    node->SetPropertyOffset(m_property, gameObj, 0, 0.0f, Curve(), GetTransitionTime());
}

void CSeSetPropertyAction::RemoveValueAllObjects(CSeHierarchyNode* node)
{
    node->ResetPropertyOffsets(m_property, Curve(), GetTransitionTime());
}

void CSeSetGameParameterAction::ApplyValue(CSeHierarchyNode*, CSeRegisteredObj* gameObj)
{
    if (g_pRTPCMgr)
        g_pRTPCMgr->SetRTPCInternal(TargetID(), RandomizedValue(), gameObj, Transition(),
            m_meaning == SeValueMeaning_Offset ? SeValueMeaning_Offset : SeValueMeaning_Independent);
}

void CSeSetGameParameterAction::RemoveValue(CSeHierarchyNode*, CSeRegisteredObj* gameObj)
{
    if (g_pRTPCMgr)
        g_pRTPCMgr->ResetRTPCInternal(TargetID(), gameObj, Transition());
}
} // namespace SE
