#pragma once
// The game-parameter curve records of bank items: u16 count, then per curve u32 game parameter,
// u32 property, u32 curve id, u8 scaling, u16 point count and the 12-byte points.
#include "Base/CSeBankView.h"

namespace SE
{
struct SeRtpcCurveRecord
{
    SeRtpcID gameParameter;
    SeUInt32 propertyId;
    SeUInt32 curveId;
    SeUInt8 scaling;
    SeUInt16 pointCount;
    const SeUInt8* points; // where they lie in the body
};

// visit(const SeRtpcCurveRecord&) for each record; its first failure is returned. SE_Fail when
// the body ends early.
template <class Visit>
SERESULT ReadRtpcCurveRecords(CSeBankView& view, Visit visit)
{
    SeUInt16 count;
    // A record takes at least 15 bytes: a count beyond what is left is refused before anything.
    if (!view.U16(count) || !view.Has(15ull * count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeRtpcCurveRecord record;
        if (!view.U32(record.gameParameter) || !view.U32(record.propertyId) || !view.U32(record.curveId)
            || !view.U8(record.scaling) || !view.U16(record.pointCount))
            return SE_Fail;
        record.points = view.Take(12ull * record.pointCount);
        if (!record.points && record.pointCount != 0)
            return SE_Fail;
        const SERESULT result = visit(static_cast<const SeRtpcCurveRecord&>(record));
        if (result != SE_Success)
            return result;
    }
    return SE_Success;
}
} // namespace SE
