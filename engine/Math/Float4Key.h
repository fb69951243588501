#pragma once
// Hashing and equality of four-float hash-map keys (vectors and unaligned float quadruples).
#include "Containers/HashKey.h"
#include "Math/Vector.h"

#include <cstdint>

namespace Orlavane {

// Ordinary float equality per lane: 0 equals -0 and a NaN equals nothing.
bool Float4Equal(const float* a, const float* b);
bool Float4Equal(const Vector& a, const Vector& b);

// Both give the same value for the same four floats; HashFloat4 reads them unaligned.
uint32_t HashVector(const Vector& v);
uint32_t HashFloat4(const float* values);

template <>
struct HashKey<Vector> {
    static uint32_t Hash(const Vector& key) { return HashVector(key); }
    static bool Equal(const Vector& a, const Vector& b) { return Float4Equal(a, b); }
};

}
