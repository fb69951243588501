#include "Hierarchy/Buses/CSeMotionBusNode.h"

#include "Base/CSeObjectIndex.h"
#include "Memory/SeNew.h"
#include "Platform/CSeAutoLock.h"

namespace SE
{
namespace
{
CSeMotionBusNode* s_pMasterMotionBus = nullptr;
}

CSeMotionBusNode* CSeMotionBusNode::Create(SeUniqueID id)
{
    auto* bus = SeNew<CSeMotionBusNode>(g_DefaultPoolId, id);
    if (!bus)
        return nullptr;
    bus->FinishBusCreate(false);
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    if (!s_pMasterMotionBus)
        s_pMasterMotionBus = bus;
    return bus;
}

CSeMotionBusNode::~CSeMotionBusNode()
{
    if (s_pMasterMotionBus == this)
        s_pMasterMotionBus = nullptr;
}

CSeMotionBusNode* CSeMotionBusNode::GetMasterMotionBus()
{
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    if (s_pMasterMotionBus)
        s_pMasterMotionBus->AddRef();
    return s_pMasterMotionBus;
}

CSeMotionBusNode* CSeMotionBusNode::DetachMasterMotionBus()
{
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    CSeMotionBusNode* bus = s_pMasterMotionBus;
    s_pMasterMotionBus = nullptr;
    return bus;
}

void CSeMotionBusNode::RestoreMasterMotionBus(CSeMotionBusNode* bus)
{
    CSeAutoLock<CSeLock> guard(g_pIndex->GetNodeTable(true).Lock());
    if (!s_pMasterMotionBus)
        s_pMasterMotionBus = bus;
}
} // namespace SE
