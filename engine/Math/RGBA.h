#pragma once
// 8-bit colour whose bytes, read as one little-endian 32-bit number, are 0xAARRGGBB.
#include "Meta/MetaOf.h"

#include <cstdint>

namespace Orlavane {

struct RGBA {
    uint8_t b = 0; // byte 0
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 0; // byte 3

    constexpr RGBA() = default;
    // From the 32-bit form 0xAARRGGBB.
    constexpr explicit RGBA(uint32_t argb)
        : b(static_cast<uint8_t>(argb)), g(static_cast<uint8_t>(argb >> 8)), r(static_cast<uint8_t>(argb >> 16)),
          a(static_cast<uint8_t>(argb >> 24))
    {
    }

    constexpr uint32_t ToARGB() const
    {
        return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
    }

    friend constexpr bool operator==(const RGBA&, const RGBA&) = default;
};

// Reflected as plain data (registered in MathMeta.cpp).
LF_META_DECLARE(RGBA)

}
