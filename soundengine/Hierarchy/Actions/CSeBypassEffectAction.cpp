#include "Hierarchy/Actions/CSeBypassEffectAction.h"

#include "Base/CSeBankView.h"
#include "Events/CSeDelayedAction.h"
#include "Base/CSeObjectIndex.h"
#include "Objects/CSeRegistryMgr.h"
#include "Hierarchy/Nodes/CSeHierarchyNode.h"

namespace SE
{
SERESULT CSeBypassEffectAction::ReadParamsFromBank(CSeBankView& view)
{
    SeUInt8 bypass;
    if (!view.U8(bypass) || !view.U8(m_mask))
        return SE_Fail;
    m_bypass = bypass != 0;
    return ReadExceptionsFromBank(view);
}

SERESULT CSeBypassEffectAction::Execute(CSeDelayedAction& delayed)
{
    CSeRegisteredObj* gameObj = delayed.GameObj();
    const SeUInt16 type = ActionType();
    const SeExceptionList exceptions = Exceptions();
    auto onTarget = [&](auto operation)
    {
        if (CSeHierarchyNode* node = GetTargetNode())
        {
            operation(node);
            node->Release();
        }
    };
    auto resetOn = [&](const CSePooledList<SeNodeKey>& list, CSeRegisteredObj* object, bool skipExcepted)
    {
        for (auto* item = list.First(); item; item = item->pNext)
        {
            auto* node = static_cast<CSeHierarchyNode*>(g_pIndex->GetNodeByKeyAndAddRef(item->value));
            if (!node)
                continue;
            if (!(skipExcepted && node->IsInExceptionList(&exceptions)))
                node->ResetObjectBypassBits(m_mask, object);
            node->Release();
        }
    };
    switch (type)
    {
    case 0x1A02:
    case 0x1A03:
        onTarget([&](CSeHierarchyNode* node)
            { node->SetObjectBypassBits(m_bypass ? m_mask : 0, m_mask, type == 0x1A03 ? gameObj : nullptr); });
        break;
    case 0x1B02:
    case 0x1B03:
        onTarget(
            [&](CSeHierarchyNode* node) { node->ResetObjectBypassBits(m_mask, type == 0x1B03 ? gameObj : nullptr); });
        break;
    case 0x1B04:
    case 0x1B08:
        resetOn(g_pRegistryMgr->ModifiedNodes(), nullptr, type == 0x1B08);
        g_pRegistryMgr->ForEachObject(
            [&](CSeRegisteredObj* object) { resetOn(object->ModifiedNodes(), nullptr, type == 0x1B08); });
        break;
    case 0x1B05:
    case 0x1B09:
        if (gameObj)
            resetOn(gameObj->ModifiedNodes(), gameObj, type == 0x1B09);
        break;
    default:
        break;
    }
    return SE_Success;
}
} // namespace SE
