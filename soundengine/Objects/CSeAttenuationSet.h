#pragma once
// The distance curves and the cone that 3D sounds share: four curve slots, the curve each
// attenuated property uses, and the game-parameter curves on the set's own values.
#include "Base/CSeGraphCurve.h"
#include "Base/CSeIndexedObject.h"
#include "Objects/CSeRtpcCurveList.h"

namespace SE
{
class CSeBankView;

class CSeAttenuationSet : public CSeIndexedObject
{
public:
    static constexpr SeUInt32 CurveSlots = 4;
    static constexpr SeUInt32 AttenuatedProperties = 4;
    static constexpr SeUInt8 NoCurve = 255;

    // A new set with one reference, already in the index; null when memory runs out.
    static CSeAttenuationSet* Create(SeUniqueID id);

    int32_t AddRef() override;
    int32_t Release() override;

    // The whole body of a bank item (the id first). SE_InvalidFile for a truncated body or more
    // curves than slots; SE_Fail for a set with neither curves nor game-parameter curves;
    // SE_InvalidParameter for a curve without points; SE_InsufficientMemory.
    SERESULT ReadFromBank(const SeUInt8* body, SeUInt32 size);

    SERESULT SetRTPC(SeRtpcID gameParameter, SeUInt32 propertyId, SeUInt32 curveId, SeUInt32 scaling,
        const SeGraphPoint* points, SeUInt32 count)
    {
        return m_rtpcs.Set(gameParameter, propertyId, curveId, scaling, points, count);
    }

    // The curve of an attenuated property, or null when it is not attenuated.
    const CSeGraphCurve* PropertyCurve(SeUInt32 property) const;

    bool IsConeEnabled() const { return m_coneEnabled; }
    // Radians, half of the cone's angles.
    SeReal32 ConeInsideHalfAngle() const { return m_coneInsideHalfAngle; }
    SeReal32 ConeOutsideHalfAngle() const { return m_coneOutsideHalfAngle; }
    SeReal32 ConeMaxAttenuation() const { return m_coneMaxAttenuation; }
    SeReal32 ConeLowPass() const { return m_coneLowPass; }
    const CSeRtpcCurveList& Rtpcs() const { return m_rtpcs; }

private:
    SERESULT Read(CSeBankView& view);

    explicit CSeAttenuationSet(SeUniqueID id) : CSeIndexedObject(id) {}
    template <class T, class... TArgs>
    friend T* SeNew(SeMemPoolId, TArgs&&...);

    SeReal32 m_coneInsideHalfAngle = 0.0f;
    SeReal32 m_coneOutsideHalfAngle = 0.0f;
    SeReal32 m_coneMaxAttenuation = 0.0f;
    SeReal32 m_coneLowPass = 0.0f;
    CSeGraphCurve m_curves[CurveSlots];
    SeUInt8 m_curveCount = 0;
    SeUInt8 m_propertyCurve[AttenuatedProperties] = {NoCurve, NoCurve, NoCurve, NoCurve};
    bool m_coneEnabled = false;
    CSeRtpcCurveList m_rtpcs;
};
} // namespace SE
