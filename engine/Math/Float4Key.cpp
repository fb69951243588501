#include "Math/Float4Key.h"

#include <cstring>

namespace Orlavane {

namespace {

// The first four steps of the integer hash on a float's bit pattern; the final fold is applied
// once to the combination of the four lanes. -0 hashes as 0 because the two compare equal.
uint32_t MixLane(float value)
{
    if (value == 0.0f) {
        value = 0.0f;
    }
    uint32_t k;
    std::memcpy(&k, &value, sizeof k);
    uint32_t h = ((k ^ 61u) ^ (k >> 16)) * 9u;
    h ^= h >> 4;
    return h * 0x27D4EB2Du;
}

}

bool Float4Equal(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

bool Float4Equal(const Vector& a, const Vector& b)
{
    return a == b;
}

uint32_t HashFloat4(const float* values)
{
    float lanes[4];
    std::memcpy(lanes, values, sizeof lanes);
    const uint32_t x = MixLane(lanes[0]) ^ MixLane(lanes[1]) ^ MixLane(lanes[2]) ^ MixLane(lanes[3]);
    return x ^ (x >> 15);
}

uint32_t HashVector(const Vector& v)
{
    const uint32_t x = MixLane(v.x) ^ MixLane(v.y) ^ MixLane(v.z) ^ MixLane(v.w);
    return x ^ (x >> 15);
}

}
