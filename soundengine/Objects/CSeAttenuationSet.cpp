#include "Objects/CSeAttenuationSet.h"

#include "Base/CSeBankView.h"
#include "Base/CSeObjectIndex.h"
#include "Memory/SeNew.h"

namespace SE
{
namespace
{
// Half the angle, in radians. Angles outside a whole turn are clamped to it.
SeReal32 HalfAngleRadians(SeReal32 degrees)
{
    if (!(degrees > 0.0f))
        degrees = 0.0f;
    else if (degrees > 360.0f)
        degrees = 360.0f;
    return degrees * 0.017453292f * 0.5f;
}
} // namespace

CSeAttenuationSet* CSeAttenuationSet::Create(SeUniqueID id)
{
    CSeAttenuationSet* set = SeNew<CSeAttenuationSet>(g_DefaultPoolId, id);
    if (set)
        g_pIndex->Table(SeIndexType_Attenuation).Insert(set);
    return set;
}

int32_t CSeAttenuationSet::AddRef()
{
    return AddRefIn(g_pIndex->Table(SeIndexType_Attenuation));
}

int32_t CSeAttenuationSet::Release()
{
    return ReleaseIn(g_pIndex->Table(SeIndexType_Attenuation));
}

SERESULT CSeAttenuationSet::ReadFromBank(const SeUInt8* body, SeUInt32 size)
{
    CSeBankView view(body, size);
    const SERESULT result = Read(view);
    return view.Overrun() ? SE_InvalidFile : result;
}

SERESULT CSeAttenuationSet::Read(CSeBankView& view)
{
    SeUInt8 coneEnabled;
    if (!view.Skip(4) || !view.U8(coneEnabled))
        return SE_Fail;
    m_coneEnabled = coneEnabled != 0;
    if (m_coneEnabled)
    {
        SeReal32 inside, outside;
        if (!view.F32(inside) || !view.F32(outside) || !view.F32(m_coneMaxAttenuation) || !view.F32(m_coneLowPass))
            return SE_Fail;
        m_coneInsideHalfAngle = HalfAngleRadians(inside);
        m_coneOutsideHalfAngle = HalfAngleRadians(outside);
    }
    for (SeUInt8& index : m_propertyCurve)
        if (!view.U8(index))
            return SE_Fail;

    SeUInt8 curveCount;
    if (!view.U8(curveCount))
        return SE_Fail;
    if (curveCount > CurveSlots)
        return SE_InvalidFile;
    for (SeUInt32 i = 0; i < curveCount; ++i)
    {
        SeUInt8 scaling;
        SeUInt16 pointCount;
        if (!view.U8(scaling) || !view.U16(pointCount))
            return SE_Fail;
        const SeUInt8* records = view.Take(12ull * pointCount);
        if (!records && pointCount != 0)
            return SE_Fail;
        const SERESULT result = m_curves[i].SetFromBytes(records, pointCount, scaling);
        if (result != SE_Success)
            return result;
    }
    m_curveCount = curveCount;
    // An index naming a slot the bank did not fill attenuates nothing.
    for (SeUInt8& index : m_propertyCurve)
        if (index >= m_curveCount)
            index = NoCurve;

    const SERESULT result = m_rtpcs.ReadFromBank(view);
    if (result != SE_Success)
        return result;
    return m_curveCount == 0 && m_rtpcs.Length() == 0 ? SE_Fail : SE_Success;
}

const CSeGraphCurve* CSeAttenuationSet::PropertyCurve(SeUInt32 property) const
{
    if (property >= AttenuatedProperties || m_propertyCurve[property] == NoCurve)
        return nullptr;
    return &m_curves[m_propertyCurve[property]];
}
} // namespace SE
