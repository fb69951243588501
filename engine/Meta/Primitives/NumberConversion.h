#pragma once
// How a double becomes each number type. The integer types truncate toward zero the way the
// processor's conversion does: a value out of range gives the most negative integer of the
// conversion's width, whose low bits are then stored.
#include "Meta/PrimitiveTypes.h"

#include <type_traits>

namespace Orlavane {

// Truncation to a signed 32-bit integer; -2147483648 for NaN and values outside the range.
inline i32 TruncateToI32(double number)
{
    if (number > -2147483649.0 && number < 2147483648.0)
        return static_cast<i32>(number);
    return static_cast<i32>(0x80000000u);
}

// Truncation to a signed 64-bit integer; the most negative value for NaN and values outside.
inline i64 TruncateToI64(double number)
{
    if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
        return static_cast<i64>(number);
    return static_cast<i64>(0x8000000000000000ull);
}

template <typename T>
T NumberFromDouble(double number)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(number);
    } else if constexpr (sizeof(T) == 8) {
        return static_cast<T>(TruncateToI64(number));
    } else if constexpr (std::is_same_v<T, u32>) {
        // Through 64 bits, so that -1.0 stores 4294967295.
        return static_cast<T>(static_cast<u64>(TruncateToI64(number)));
    } else {
        return static_cast<T>(static_cast<u32>(TruncateToI32(number)));
    }
}

}
