#include "Base/SeCurveInterpolation.h"

namespace SE
{
namespace
{
constexpr float HalfPi = 1.5707964f;
constexpr float Pi = 3.1415927f;

// sin(x) / 2 on [0, pi/2].
float HalfSine(float x)
{
    float y = x * x;
    return (((-0.00009181827f * y + 0.0041531627f) * y - 0.08332414f) * y + 0.4999983f) * x;
}
} // namespace

float Interpolate(float t, float start, float end, uint32_t shape)
{
    switch (shape)
    {
    case SeCurveInterpolation_Log3:
    {
        float u = 1.0f - t;
        return end + (start - end) * (u * u * u);
    }
    case SeCurveInterpolation_Sine:
    {
        float x = t * HalfPi;
        float y = x * x;
        float f = (((-0.00018363654f * y + 0.008306325f) * y - 0.16664828f) * y + 0.9999966f) * x;
        return start + (end - start) * f;
    }
    case SeCurveInterpolation_Log1:
        return start + (end - start) * (t * (3.0f - t) * 0.5f);
    case SeCurveInterpolation_InvSCurve:
    {
        float f = t <= 0.5f ? HalfSine(t * Pi) : 1.0f - HalfSine(Pi - t * Pi);
        return start + (end - start) * f;
    }
    case SeCurveInterpolation_Linear:
        return start + (end - start) * t;
    case SeCurveInterpolation_SCurve:
    {
        float x = t * Pi;
        float y = x * x;
        float f = ((0.00048483399f * y - 0.01961384f) * y + 0.24767479f) * y + 0.00069670216f;
        return start + (end - start) * f;
    }
    case SeCurveInterpolation_Exp1:
        return start + (end - start) * (t * (t + 1.0f) * 0.5f);
    case SeCurveInterpolation_SineRecip:
    {
        float x = t * HalfPi;
        float y = x * x;
        float c = ((0.04148775f - 0.0012712094f * y) * y - 0.49991244f) * y + 0.9999933f;
        return end + (start - end) * c;
    }
    case SeCurveInterpolation_Exp3:
        return start + (end - start) * (t * t * t);
    default:
        return 0.0f;
    }
}
} // namespace SE
