#pragma once

#include "Base/SeGraphPoint.h"
#include "Base/SeTypes.h"

namespace SE
{
// What a graph curve does with its interpolated value.
enum SeCurveScaling : uint32_t
{
    SeCurveScaling_None = 0,
    SeCurveScaling_OffsetToDb = 2, // v in (-1, 1) to dB, clamped to +-4096
    SeCurveScaling_Exponent = 3, // 10^v
};

// Piecewise curve mapping a game parameter, a distance or an obstruction level onto a value.
// The points are a copy in the default pool, owned by the curve.
class CSeGraphCurve
{
public:
    CSeGraphCurve() = default;
    ~CSeGraphCurve();
    CSeGraphCurve(const CSeGraphCurve&) = delete;
    CSeGraphCurve& operator=(const CSeGraphCurve&) = delete;
    CSeGraphCurve(CSeGraphCurve&& other) noexcept;
    CSeGraphCurve& operator=(CSeGraphCurve&& other) noexcept;

    // Replaces the points with a copy: SE_InvalidParameter for no points (the curve is left empty),
    // SE_InsufficientMemory when memory runs out (empty), else SE_Success.
    SERESULT Set(const SeGraphPoint* points, uint32_t count, uint32_t scaling);

    // The same from count packed 12-byte little-endian records as banks store them.
    SERESULT SetFromBytes(const void* records, uint32_t count, uint32_t scaling);

    void Unset();

    // Value at x; the walk starts at the hint and leaves it at the segment it used.
    float Evaluate(float x, uint32_t& hint) const;
    float Evaluate(float x) const;

    // Switch curves: y read as u32 state ids.
    uint32_t EvaluateInteger(float x, uint32_t& hint) const;
    uint32_t EvaluateInteger(float x) const;

    const SeGraphPoint* Points() const { return m_points; }
    uint32_t Count() const { return m_count; }
    uint32_t Scaling() const { return m_scaling; }

private:
    SeGraphPoint* m_points = nullptr;
    uint32_t m_count = 0;
    uint32_t m_scaling = SeCurveScaling_None;
};
} // namespace SE
