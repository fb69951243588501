#pragma once
// Pair of signed 32-bit integers: pixel positions and sizes.
#include "Meta/MetaOf.h"

#include <cstdint>

namespace Orlavane {

struct IVector2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr IVector2() = default;
    constexpr IVector2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const IVector2&, const IVector2&) = default;
};

constexpr IVector2 operator+(const IVector2& a, const IVector2& b)
{
    return IVector2(a.x + b.x, a.y + b.y);
}
constexpr IVector2 operator-(const IVector2& a, const IVector2& b)
{
    return IVector2(a.x - b.x, a.y - b.y);
}

// Reflected as plain data (registered in MathMeta.cpp).
LF_META_DECLARE(IVector2)

}
