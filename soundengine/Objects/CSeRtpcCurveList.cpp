#include "Objects/CSeRtpcCurveList.h"

#include "Base/SeRtpcCurveRecords.h"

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
SERESULT CSeRtpcCurveList::Replace(
    SeRtpcID gameParameter, SeUInt32 propertyId, SeUInt32 curveId, SeUInt32 count, SetCurve setCurve)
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
    return ReadRtpcCurveRecords(view,
        [&](const SeRtpcCurveRecord& record)
        {
            return Replace(record.gameParameter, record.propertyId, record.curveId, record.pointCount,
                [&](CSeGraphCurve& curve)
                { return curve.SetFromBytes(record.points, record.pointCount, record.scaling); });
        });
}
} // namespace SE
