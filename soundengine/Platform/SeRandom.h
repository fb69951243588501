#pragma once

#include <cstdint>

namespace SE
{
// Largest value of Rand().
inline constexpr int32_t SE_RAND_MAX = 32767;

// Pseudo-random value in 0 .. 32767 from a per-thread linear congruential generator that starts at
// seed 1 on every thread (the formulas of the engine assume this range).
int32_t Rand();

// Reseeds the calling thread's generator.
void SRand(uint32_t seed);
} // namespace SE
