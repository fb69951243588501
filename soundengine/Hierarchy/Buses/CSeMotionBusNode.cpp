#include "Hierarchy/Buses/CSeMotionBusNode.h"

#include "Base/CSeObjectIndex.h"
#include "Hierarchy/Nodes/SeNodeProperties.h"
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

void CSeMotionBusNode::NotifyParamChangedIfApplicable(
    SeUInt32 parameterId, SeReal32 delta, CSeRegisteredObj* gameObj, const SeRTPCExceptionList* exceptions)
{
    if (parameterId == SeParam_Volume)
        parameterId = SeParam_MotionVolume;
    else if (parameterId == SeParam_Pitch)
        parameterId = SeParam_MotionPitch;
    CSeBusNode::NotifyParamChangedIfApplicable(parameterId, delta, gameObj, exceptions);
}

void CSeMotionBusNode::AddMotionLevels(SeReal32& volume, SeReal32& lowPass) const
{
    // Motion buses chain through their own motion bus; a bus naming itself must not spin.
    const CSeHierarchyNode* bus = this;
    for (SeUInt32 depth = 0; bus && bus->GetNodeKind() == SeNodeKind_MotionBus && depth < 32; ++depth)
    {
        const auto* motionBus = static_cast<const CSeMotionBusNode*>(bus);
        volume += motionBus->OwnProperty(SeProp_Volume) + motionBus->GetDuckSum(SeProp_Volume);
        lowPass += motionBus->OwnProperty(SeProp_Pitch);
        if (bus->MotionBus() == bus)
            break;
        bus = bus->MotionBus();
    }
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
