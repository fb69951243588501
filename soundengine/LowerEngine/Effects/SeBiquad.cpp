#include "LowerEngine/Effects/SeBiquad.h"

#include <cmath>
#include <numbers>

namespace SE
{
namespace
{
SeBiquadCoefficients Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    SeBiquadCoefficients c;
    c.b0 = static_cast<SeReal32>(b0 / a0);
    c.b1 = static_cast<SeReal32>(b1 / a0);
    c.b2 = static_cast<SeReal32>(b2 / a0);
    c.a1 = static_cast<SeReal32>(a1 / a0);
    c.a2 = static_cast<SeReal32>(a2 / a0);
    return c;
}
} // namespace

SeBiquadCoefficients ComputeBiquad(SeUInt32 type, SeReal32 sampleRate, SeReal32 frequency, SeReal32 gainDb, SeReal32 q)
{
    const double fs = sampleRate;
    double f = frequency == frequency ? frequency : 1000.0;
    f = f < 1.0 ? 1.0 : (f > 0.45 * fs ? 0.45 * fs : f);
    const double w0 = 2 * std::numbers::pi * f / fs;
    const double cosine = std::cos(w0);
    const double alpha = std::sin(w0) / (2 * q);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double shelf = std::sin(w0) / 2 * std::sqrt(2.0);
    const double root = 2 * std::sqrt(a) * shelf;
    switch (type > SeBiquad_Notch ? SeBiquad_LowPass : type)
    {
    case SeBiquad_LowShelf:
        return Normalised(a * ((a + 1) - (a - 1) * cosine + root), 2 * a * ((a - 1) - (a + 1) * cosine),
            a * ((a + 1) - (a - 1) * cosine - root), (a + 1) + (a - 1) * cosine + root,
            -2 * ((a - 1) + (a + 1) * cosine), (a + 1) + (a - 1) * cosine - root);
    case SeBiquad_Peaking:
        return Normalised(1 + alpha * a, -2 * cosine, 1 - alpha * a, 1 + alpha / a, -2 * cosine, 1 - alpha / a);
    case SeBiquad_HighShelf:
        return Normalised(a * ((a + 1) + (a - 1) * cosine + root), -2 * a * ((a - 1) + (a + 1) * cosine),
            a * ((a + 1) + (a - 1) * cosine - root), (a + 1) - (a - 1) * cosine + root,
            2 * ((a - 1) - (a + 1) * cosine), (a + 1) - (a - 1) * cosine - root);
    case SeBiquad_LowPass:
    {
        const double k = 1 / std::tan(std::numbers::pi * f / fs);
        const double b0 = 1 / (1 + std::sqrt(2.0) * k + k * k);
        return Normalised(b0, 2 * b0, b0, 1, 2 * b0 * (1 - k * k), b0 * (1 - std::sqrt(2.0) * k + k * k));
    }
    case SeBiquad_HighPass:
    {
        const double t = std::tan(std::numbers::pi * f / fs);
        const double b0 = 1 / (1 + std::sqrt(2.0) * t + t * t);
        return Normalised(b0, -2 * b0, b0, 1, 2 * b0 * (t * t - 1), b0 * (1 - std::sqrt(2.0) * t + t * t));
    }
    case SeBiquad_BandPass:
        return Normalised(alpha, 0, -alpha, 1 + alpha, -2 * cosine, 1 - alpha);
    case SeBiquad_Notch:
        return Normalised(1, -2 * cosine, 1, 1 + alpha, -2 * cosine, 1 - alpha);
    default:
        return SeBiquadCoefficients{};
    }
}

void ProcessBiquad(const SeBiquadCoefficients& c, SeBiquadState& s, SeReal32* samples, SeUInt32 frames)
{
    SeReal32 x1 = s.x1, x2 = s.x2, y1 = s.y1, y2 = s.y2;
    for (SeUInt32 i = 0; i < frames; ++i)
    {
        const SeReal32 x = samples[i];
        const SeReal32 y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = y;
    }
    if (!std::isfinite(y1) || !std::isfinite(y2) || !std::isfinite(x1) || !std::isfinite(x2))
        x1 = x2 = y1 = y2 = 0.0f;
    s = SeBiquadState{x1, x2, y1, y2};
}
} // namespace SE
