#pragma once
// 16-bit half floats as the mesh vertices store them: 1 sign, 5 exponent and 10 mantissa bits,
// with no infinities and no NaN (exponent 31 is an ordinary exponent, so the largest magnitude is
// 131008). No table.
#include "Meta/PrimitiveTypes.h"

#include <bit>

namespace Orlavane {

// Rounds to the nearest half, ties to even; magnitudes above 131039.99 (infinities and NaN
// included) saturate to 0x7FFF with the input's sign. Inline: meshes convert every vertex.
//
// Every case is computed and the answer picked by masks, without a branch or a shift by a
// varying count, so that a loop over an array of floats compiles to vector code.
inline u16 FloatToHalf(float value)
{
    const u32 bits = std::bit_cast<u32>(value);
    const u32 sign = (bits >> 16) & 0x8000u;
    const u32 magnitude = bits & 0x7FFFFFFFu;

    // Below the smallest normal half the value is denormalised against the hidden bit: the
    // mantissa shifted right by 113 less the exponent, the bits shifted out dropped. That is the
    // magnitude times 2^37 (exact: a power of two) rounded down to a whole number; adding 2^23
    // puts the nearest whole number in the low mantissa bits, one too many when it rounded up.
    // A float denormal gives 0, as its shift of 113 does.
    const float scaled = std::bit_cast<float>(magnitude) * 0x1p37f;
    const float nearest = scaled + 0x1p23f;
    const u32 denormal = std::bit_cast<u32>(nearest) - 0x4B000000u - static_cast<u32>(nearest - 0x1p23f > scaled);
    // Otherwise the exponent is rebiased from 127 to 15.
    const u32 small = 0u - static_cast<u32>(magnitude < 0x38800000u);
    const u32 m = (denormal & small) | ((magnitude - 0x38000000u) & ~small);
    const u32 rounded = (m + 0x0FFFu + ((m >> 13) & 1u)) >> 13;
    const u32 saturated = 0u - static_cast<u32>(magnitude > 0x47FFEFFFu);
    return static_cast<u16>(((rounded | saturated) & 0x7FFFu) | sign);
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
