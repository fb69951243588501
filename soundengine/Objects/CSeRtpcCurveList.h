#pragma once
// The game-parameter curves a shared object carries for the properties of what uses it: one entry
// per (property, curve id), each with a copy of its points.
#include "Base/CSeArray.h"
#include "Base/CSeGraphCurve.h"

namespace SE
{
class CSeBankView;

struct SeRtpcCurve
{
    SeRtpcID gameParameter = 0;
    SeUInt32 propertyId = 0;
    SeUInt32 curveId = 0;
    CSeGraphCurve curve;
};

class CSeRtpcCurveList
{
public:
    // Replaces the entry of the same property and curve id (an entry without points keeps no
    // curve). SE_InsufficientMemory when the list or the points cannot grow: the list then lacks
    // the entry.
    SERESULT Set(SeRtpcID gameParameter, SeUInt32 propertyId, SeUInt32 curveId, SeUInt32 scaling,
        const SeGraphPoint* points, SeUInt32 count);
    // u16 count, then per entry: u32 game parameter, u32 property, u32 curve id, u8 scaling,
    // u16 point count, the 12-byte points. SE_Fail when the body ends early.
    SERESULT ReadFromBank(CSeBankView& view);
    // True when an entry was removed.
    bool Remove(SeUInt32 propertyId, SeUInt32 curveId);

    const SeRtpcCurve* begin() const { return m_entries.begin(); }
    const SeRtpcCurve* end() const { return m_entries.end(); }
    SeUInt32 Length() const { return m_entries.Length(); }

private:
    SeUInt32 Find(SeUInt32 propertyId, SeUInt32 curveId) const;
    template <class SetCurve>
    SERESULT Replace(SeRtpcID gameParameter, SeUInt32 propertyId, SeUInt32 curveId, SeUInt32 count, SetCurve setCurve);

    CSeArray<SeRtpcCurve, 2> m_entries;
};
} // namespace SE
