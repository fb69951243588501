#include "Sync/SeRTPCBankCurves.h"

#include "Base/SeRtpcCurveRecords.h"
#include "Memory/SeMemoryMgr.h"
#include "Sync/CSeRTPCMgr.h"

#include <cstring>

namespace SE
{
SERESULT ReadRTPCCurvesFromBank(CSeBankView& view, CSeRTPCSubscriber* subscriber, SeRTPCSubscriberKind kind,
    SeUInt32& mask, void (*bound)(CSeRTPCSubscriber* subscriber, SeUInt32 propertyId))
{
    return ReadRtpcCurveRecords(view,
        [&](const SeRtpcCurveRecord& record)
        {
            if (record.propertyId < 32)
                mask |= 1u << record.propertyId;
            if (!g_pRTPCMgr)
                return SE_Success;
            // Graph points lie in the bank as they lie in memory: three 4-byte fields.
            SeGraphPoint* copy = nullptr;
            if (record.pointCount != 0)
            {
                copy = static_cast<SeGraphPoint*>(
                    MemoryMgr::Malloc(g_DefaultPoolId, sizeof(SeGraphPoint) * record.pointCount));
                if (!copy)
                    return SE_InsufficientMemory;
                std::memcpy(copy, record.points, sizeof(SeGraphPoint) * record.pointCount);
            }
            const SERESULT result = g_pRTPCMgr->SubscribeRTPC(subscriber, record.gameParameter, record.propertyId,
                record.curveId, record.scaling, copy, record.pointCount, nullptr, kind);
            if (copy)
                MemoryMgr::Free(g_DefaultPoolId, copy);
            if (result == SE_InsufficientMemory)
                return result;
            if (bound)
                bound(subscriber, record.propertyId);
            return SE_Success;
        });
}
} // namespace SE
