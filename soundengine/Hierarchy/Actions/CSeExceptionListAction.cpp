#include "Hierarchy/Actions/CSeExceptionListAction.h"

#include "Base/CSeBankView.h"

namespace SE
{
SERESULT CSeExceptionListAction::AddExceptedNode(SeUniqueID id, bool isBus)
{
    if (Exceptions().Contains(id, isBus))
        return SE_Success;
    return m_exceptions.AddLast(SeExceptionEntry{id, static_cast<SeUInt8>(isBus ? 1 : 0)}) ? SE_Success : SE_Fail;
}

SERESULT CSeExceptionListAction::RemoveExceptedNode(SeUniqueID id, bool isBus)
{
    for (SeUInt32 i = 0; i < m_exceptions.Length(); ++i)
    {
        if (m_exceptions[i].id == id && (m_exceptions[i].isBus != 0) == isBus)
        {
            m_exceptions.Erase(i);
            return SE_Success;
        }
    }
    return SE_Fail;
}

SERESULT CSeExceptionListAction::ReadExceptionsFromBank(CSeBankView& view)
{
    m_exceptions.RemoveAll();
    SeUInt32 count;
    if (!view.U32(count) || !view.Has(5ull * count))
        return SE_Fail;
    if (count != 0 && !m_exceptions.Reserve(count))
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeExceptionEntry entry{};
        view.U32(entry.id);
        view.U8(entry.isBus);
        entry.isBus = entry.isBus != 0 ? 1 : 0;
        m_exceptions.AddLast(entry);
    }
    return SE_Success;
}
} // namespace SE
