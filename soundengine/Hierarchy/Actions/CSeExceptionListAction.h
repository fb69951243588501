#pragma once

#include "Base/CSeArray.h"
#include "Events/SeExceptionList.h"
#include "Hierarchy/CSeEventAction.h"

namespace SE
{
// An action that can leave some nodes alone: the nodes of its exception list.
class CSeExceptionListAction : public CSeEventAction
{
public:
    using CSeEventAction::CSeEventAction;
    ~CSeExceptionListAction() override { m_exceptions.Term(); }

    // An equal entry is not added twice; 2 when the list cannot grow.
    SERESULT AddExceptedNode(SeUniqueID id, bool isBus);
    // 2 when the entry is not there.
    SERESULT RemoveExceptedNode(SeUniqueID id, bool isBus);
    void ClearExceptedNodes() { m_exceptions.RemoveAll(); }
    SeExceptionList Exceptions() const { return SeExceptionList{m_exceptions.begin(), m_exceptions.Length()}; }

protected:
    // u32 count, count {u32 id, u8 is bus}: replaces the list.
    SERESULT ReadExceptionsFromBank(CSeBankView& view);

private:
    CSeArray<SeExceptionEntry, 4> m_exceptions;
};
} // namespace SE
