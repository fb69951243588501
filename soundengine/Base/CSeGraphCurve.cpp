#include "Base/CSeGraphCurve.h"

#include "Base/SeCurveInterpolation.h"
#include "Base/SeDbConversion.h"
#include "Memory/SeMemoryMgr.h"

#include <bit>
#include <cstring>
#include <utility>

namespace SE
{
namespace
{
float Scale(float v, uint32_t scaling)
{
    switch (scaling)
    {
    case SeCurveScaling_OffsetToDb:
        if (v <= -1.0f)
            return -4096.0f;
        if (v < 0.0f)
            return LinearToDb(1.0f + v);
        if (v < 1.0f)
            return -LinearToDb(1.0f - v);
        return 4096.0f;
    case SeCurveScaling_Exponent:
        return FastPow10(v); // 0 below -37
    default:
        return v;
    }
}

uint32_t Truncate(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

// Walks from the hint to the segment holding x. Returns the index of the point whose y is the
// value (t < 0), or the segment's left index with t in (0, 1).
struct Position
{
    uint32_t index;
    float t;
};

Position Locate(const SeGraphPoint* points, uint32_t count, float x, uint32_t& hint)
{
    uint32_t i = hint;
    for (;;)
    {
        if (x <= points[i].x)
            return {i, -1.0f};
        if (i + 1 < count && x < points[i + 1].x)
            return {i, (x - points[i].x) / (points[i + 1].x - points[i].x)};
        if (i + 1 >= count)
            return {i, -1.0f};
        hint = ++i;
    }
}
} // namespace

CSeGraphCurve::~CSeGraphCurve()
{
    Unset();
}

CSeGraphCurve::CSeGraphCurve(CSeGraphCurve&& other) noexcept
    : m_points(std::exchange(other.m_points, nullptr)), m_count(std::exchange(other.m_count, 0)),
      m_scaling(other.m_scaling)
{
}

CSeGraphCurve& CSeGraphCurve::operator=(CSeGraphCurve&& other) noexcept
{
    if (this != &other)
    {
        Unset();
        m_points = std::exchange(other.m_points, nullptr);
        m_count = std::exchange(other.m_count, 0);
        m_scaling = other.m_scaling;
    }
    return *this;
}

void CSeGraphCurve::Unset()
{
    if (m_points)
        MemoryMgr::Free(g_DefaultPoolId, m_points);
    m_points = nullptr;
    m_count = 0;
}

SERESULT CSeGraphCurve::SetFromBytes(const void* records, uint32_t count, uint32_t scaling)
{
    Unset();
    if (!records || count == 0)
        return SE_InvalidParameter;
    void* memory = MemoryMgr::Malloc(g_DefaultPoolId, static_cast<size_t>(count) * sizeof(SeGraphPoint));
    if (!memory)
        return SE_InsufficientMemory;
    std::memcpy(memory, records, static_cast<size_t>(count) * sizeof(SeGraphPoint));
    m_points = static_cast<SeGraphPoint*>(memory);
    m_count = count;
    m_scaling = scaling;
    return SE_Success;
}

SERESULT CSeGraphCurve::Set(const SeGraphPoint* points, uint32_t count, uint32_t scaling)
{
    return SetFromBytes(points, count, scaling);
}

float CSeGraphCurve::Evaluate(float x, uint32_t& hint) const
{
    float value;
    if (!m_points || m_count == 0 || hint >= m_count)
        value = x;
    else if (m_count == 1)
        value = m_points[0].y;
    else
    {
        Position at = Locate(m_points, m_count, x, hint);
        const SeGraphPoint& left = m_points[at.index];
        if (at.t < 0.0f)
            value = left.y;
        else
        {
            const SeGraphPoint& right = m_points[at.index + 1];
            switch (left.interpolation)
            {
            case SeCurveInterpolation_Linear:
                value = left.y + (x - left.x) / (right.x - left.x) * (right.y - left.y);
                break;
            case SeCurveInterpolation_Constant:
                value = left.y;
                break;
            default:
                value = Interpolate(at.t, left.y, right.y, left.interpolation);
                break;
            }
        }
    }
    return Scale(value, m_scaling);
}

float CSeGraphCurve::Evaluate(float x) const
{
    uint32_t hint = 0;
    return Evaluate(x, hint);
}

uint32_t CSeGraphCurve::EvaluateInteger(float x, uint32_t& hint) const
{
    if (!m_points || m_count == 0 || hint >= m_count)
        return Truncate(x);
    if (m_count == 1)
        return std::bit_cast<uint32_t>(m_points[0].y);

    Position at = Locate(m_points, m_count, x, hint);
    const SeGraphPoint& left = m_points[at.index];
    const uint32_t leftY = std::bit_cast<uint32_t>(left.y);
    if (at.t < 0.0f)
        return leftY;
    const SeGraphPoint& right = m_points[at.index + 1];
    const float y0 = static_cast<float>(leftY);
    const float y1 = static_cast<float>(std::bit_cast<uint32_t>(right.y));
    switch (left.interpolation)
    {
    case SeCurveInterpolation_Linear:
        return Truncate(y0 + (x - left.x) / (right.x - left.x) * (y1 - y0));
    case SeCurveInterpolation_Constant:
        return leftY;
    default:
        return Truncate(Interpolate(at.t, y0, y1, left.interpolation));
    }
}

uint32_t CSeGraphCurve::EvaluateInteger(float x) const
{
    uint32_t hint = 0;
    return EvaluateInteger(x, hint);
}
} // namespace SE
