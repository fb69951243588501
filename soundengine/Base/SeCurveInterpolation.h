#pragma once

#include <cstdint>

namespace SE
{
// Shape of a fade or of a graph-curve segment. Shapes s and 8 - s mirror each other.
enum SeCurveInterpolation : uint32_t
{
    SeCurveInterpolation_Log3 = 0, // cubic, fast start
    SeCurveInterpolation_Sine = 1, // sine, fast start
    SeCurveInterpolation_Log1 = 2, // quadratic, fast start
    SeCurveInterpolation_InvSCurve = 3, // inverse S
    SeCurveInterpolation_Linear = 4,
    SeCurveInterpolation_SCurve = 5,
    SeCurveInterpolation_Exp1 = 6, // quadratic, slow start
    SeCurveInterpolation_SineRecip = 7, // sine, slow start
    SeCurveInterpolation_Exp3 = 8, // cubic, slow start
    SeCurveInterpolation_Constant = 9, // graph curves only: the segment keeps its left value
};

// The shape that runs the same way backwards (used when a value decreases).
inline constexpr uint32_t MirrorCurve(uint32_t shape)
{
    return 8 - shape;
}

// start + (end - start) * f(t) for shapes 0-8; any other shape, 9 included, gives 0. t is not clamped.
float Interpolate(float t, float start, float end, uint32_t shape);
} // namespace SE
