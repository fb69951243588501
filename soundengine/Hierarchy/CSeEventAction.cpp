#include "Hierarchy/CSeEventAction.h"

#include "Base/CSeObjectIndex.h"

namespace SE
{
int32_t CSeEventAction::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_Action));
}

int32_t CSeEventAction::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_Action));
}

void CSeEventAction::SetTarget(SeUniqueID id, bool isBus)
{
    m_ulTargetID = id;
    m_flags = static_cast<SeUInt8>(isBus ? m_flags | FlagTargetIsBus : m_flags & ~FlagTargetIsBus);
}

CSeIndexedObject* CSeEventAction::GetTargetNode() const
{
    return g_pIndex->GetNodePtrAndAddRef(m_ulTargetID, TargetIsBus());
}

SeInt32 CSeEventAction::GetDelay() const
{
    SeInt32 delay = 0;
    m_props.GetInt(PropDelay, delay);
    return delay;
}

SERESULT CSeEventAction::Execute(CSeDelayedAction&)
{
    return SE_Success;
}
} // namespace SE
