#include "Events/CSeEventObject.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Hierarchy/CSeEventAction.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeEventObject* CSeEventObject::Create(SeUniqueID id)
{
    return SeNew<CSeEventObject>(g_DefaultPoolId, id);
}

CSeEventObject::~CSeEventObject()
{
    CSeEventAction* action = m_pFirstAction;
    m_pFirstAction = nullptr;
    while (action)
    {
        CSeEventAction* next = action->m_pNextAction;
        action->m_pNextAction = nullptr;
        action->m_bListed = false;
        action->Release();
        action = next;
    }
}

int32_t CSeEventObject::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_Event));
}

int32_t CSeEventObject::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_Event));
}

void CSeEventObject::AddToIndex()
{
    g_pIndex->Table(SeIndexType_Event).Insert(this);
}

SERESULT CSeEventObject::ReadFromBank(const uint8_t* data, uint32_t size)
{
    CSeBankView view(data, size);
    uint32_t id, count;
    if (!view.U32(id) || !view.U32(count))
        return SE_Fail;

    CSeIndexTable& actions = g_pIndex->Table(SeIndexType_Action);
    CSeEventAction* last = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t actionId;
        if (!view.U32(actionId))
            return SE_Fail;
        if (actionId == SE_INVALID_UNIQUE_ID)
            return SE_InvalidID;
        CSeEventAction* action = static_cast<CSeEventAction*>(actions.GetPtrAndAddRef(actionId));
        if (!action)
            return SE_Fail;
        // An action already in a list would tie two lists together (or loop one).
        if (action->m_bListed)
        {
            action->Release();
            return SE_Fail;
        }
        action->m_pNextAction = nullptr;
        action->m_bListed = true;
        if (last)
            last->m_pNextAction = action;
        else
            m_pFirstAction = action;
        last = action;
    }
    return SE_Success;
}
SERESULT CSeEventObject::Prepare()
{
    if (m_prepareCount == 0)
    {
        for (CSeEventAction* action = m_pFirstAction; action; action = action->m_pNextAction)
        {
            const SERESULT result = action->PrepareData();
            if (result != SE_Success)
            {
                UnprepareActions(action);
                return result;
            }
        }
        AddRef();
    }
    ++m_prepareCount;
    return SE_Success;
}

void CSeEventObject::Unprepare(bool allLevels)
{
    if (m_prepareCount == 0)
        return;
    m_prepareCount = allLevels ? 0 : m_prepareCount - 1;
    if (m_prepareCount != 0)
        return;
    UnprepareActions(nullptr);
    Release();
}

void CSeEventObject::UnprepareActions(CSeEventAction* last)
{
    for (CSeEventAction* action = m_pFirstAction; action != last; action = action->m_pNextAction)
        action->UnprepareData();
}
} // namespace SE
