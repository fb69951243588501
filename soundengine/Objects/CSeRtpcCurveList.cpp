#include "Objects/CSeRtpcCurveList.h"

#include "Base/CSeBankView.h"

namespace SE
{
SeUInt32 CSeRtpcCurveList::Find(SeUInt32 propertyId, SeUInt32 curveId) const
{
    SeUInt32 i = 0;
    while (i < m_entries.Length() && !(m_entries[i].propertyId == propertyId && m_entries[i].curveId == curveId))
        ++i;
    return i;
}

bool CSeRtpcCurveList::Remove(SeUInt32 propertyId, SeUInt32 curveId)
{
    const SeUInt32 index = Find(propertyId, curveId);
    if (index == m_entries.Length())
        return false;
    m_entries.Erase(index);
    return true;
}

template <class SetCurve>
SERESULT CSeRtpcCurveList::Replace(SeRtpcID gameParameter, SeUInt32 propertyId, SeUInt32 curveId, SeUInt32 count,
                                   SetCurve setCurve)
{
    Remove(propertyId, curveId);
    SeRtpcCurve* entry = m_entries.AddLast();
    if (!entry)
        return SE_InsufficientMemory;
    entry->gameParameter = gameParameter;
    entry->propertyId = propertyId;
    entry->curveId = curveId;
    if (count != 0 && setCurve(entry->curve) != SE_Success)
    {
        m_entries.Erase(m_entries.Length() - 1);
        return SE_InsufficientMemory;
    }
    return SE_Success;
}

SERESULT CSeRtpcCurveList::Set(SeRtpcID gameParameter, SeUInt32 propertyId, SeUInt32 curveId, SeUInt32 scaling,
                               const SeGraphPoint* points, SeUInt32 count)
{
    return Replace(gameParameter, propertyId, curveId, count,
                   [&](CSeGraphCurve& curve) { return curve.Set(points, count, scaling); });
}

SERESULT CSeRtpcCurveList::ReadFromBank(CSeBankView& view)
{
    SeUInt16 count;
    if (!view.U16(count))
        return SE_Fail;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        SeUInt32 gameParameter, propertyId, curveId;
        SeUInt8 scaling;
        SeUInt16 pointCount;
        if (!view.U32(gameParameter) || !view.U32(propertyId) || !view.U32(curveId) || !view.U8(scaling) ||
            !view.U16(pointCount))
            return SE_Fail;
        const SeUInt8* records = view.Take(12ull * pointCount);
        if (!records && pointCount != 0)
            return SE_Fail;
        const SERESULT result = Replace(gameParameter, propertyId, curveId, pointCount, [&](CSeGraphCurve& curve) {
            return curve.SetFromBytes(records, pointCount, scaling);
        });
        if (result != SE_Success)
            return result;
    }
    return SE_Success;
}
} // namespace SE
