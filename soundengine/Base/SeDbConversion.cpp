#include "Base/SeDbConversion.h"

#include <bit>
#include <cstdint>

namespace SE
{
namespace
{
// 2^23 log2(10), rounded to f32.
float Log2Of10Scaled()
{
    static const float s_scale = std::bit_cast<float>(0x4BD49A78u);
    return s_scale;
}

// Above this exponent the result's exponent field would overflow into the sign.
constexpr float MaxExponent = 38.5f;
} // namespace

float FastPow10(float y)
{
    // Not a number reads as silence rather than as an integer cast of it.
    if (!(y >= -37.0f))
        return 0.0f;
    if (y > MaxExponent)
        y = MaxExponent;
    const double scaled = static_cast<double>(y) * Log2Of10Scaled() + 1065353216.0;
    const uint32_t c = static_cast<uint32_t>(static_cast<int64_t>(scaled));
    const float m = std::bit_cast<float>((c & 0x007FFFFFu) | 0x3F800000u);
    const float e = std::bit_cast<float>(c & 0xFF800000u);
    return ((0.32518977f * m + 0.020805772f) * m + 0.65304345f) * e;
}

float FastLn(float v)
{
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    const int e = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const float z = (m - 1.0f) / (m + 1.0f);
    return 2.0f * z * (1.0f + 0.33333334f * z * z) + static_cast<float>(e) * 0.6931472f;
}

float DbToLinear(float dB)
{
    return FastPow10(dB * 0.05f);
}

float LinearToDb(float v)
{
    return FastLn(v) * 0.4342945f * 20.0f;
}
} // namespace SE
