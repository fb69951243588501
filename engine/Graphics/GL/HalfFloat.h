#pragma once
// 16-bit half floats as the mesh vertices store them: 1 sign, 5 exponent and 10 mantissa bits,
// with no infinities and no NaN (exponent 31 is an ordinary exponent, so the largest magnitude is
// 131008). Plain integer operations, no table.
#include "Meta/PrimitiveTypes.h"

#include <bit>

namespace Orlavane {

// Rounds to the nearest half, ties to even; magnitudes above 131039.99 (infinities and NaN
// included) saturate to 0x7FFF with the input's sign. Inline: meshes convert every vertex.
inline u16 FloatToHalf(float value)
{
    u32 bits = std::bit_cast<u32>(value);
    u16 sign = static_cast<u16>((bits >> 16) & 0x8000u);
    u32 magnitude = bits & 0x7FFFFFFFu;

    u32 m;
    if (magnitude >= 0x38800000u) [[likely]] {
        if (magnitude > 0x47FFEFFFu)
            return static_cast<u16>(0x7FFFu | sign);
        m = magnitude - 0x38000000u;
    } else {
        // Below the smallest normal half: denormalise against the hidden bit.
        u32 shift = 113u - (magnitude >> 23);
        if (shift >= 32u)
            return sign;
        m = ((magnitude & 0x7FFFFFu) | 0x800000u) >> shift;
    }
    return static_cast<u16>(((m + 0x0FFFu + ((m >> 13) & 1u)) >> 13) | sign);
}

inline float HalfToFloat(u16 half)
{
    u32 mantissa = half & 0x3FFu;
    i32 exponent;
    if (half & 0x7C00u) {
        exponent = (half >> 10) & 31;
    } else if (mantissa) {
        exponent = 1;
        do {
            mantissa <<= 1;
            --exponent;
        } while (!(mantissa & 0x400u));
        mantissa &= 0x3FFu;
    } else {
        exponent = -112;
    }
    u32 bits = (static_cast<u32>(half & 0x8000u) << 16) | (static_cast<u32>(exponent + 112) << 23) | (mantissa << 13);
    return std::bit_cast<float>(bits);
}

}
