#pragma once

#include <cstdint>

namespace SE
{
// Largest value of Rand().
inline constexpr int32_t SE_RAND_MAX = 32767;

// The calling thread's generator state; every thread starts at seed 1.
inline thread_local uint32_t t_randSeed = 1;

// Pseudo-random value in 0 .. 32767 from a per-thread linear congruential generator that starts at
// seed 1 on every thread (the formulas of the engine assume this range). Inline: a playlist pick
// or a randomised property draws one per call, where a call cost as much as the draw.
inline int32_t Rand()
{
    t_randSeed = t_randSeed * 214013u + 2531011u;
    return static_cast<int32_t>((t_randSeed >> 16) & 0x7FFF);
}

// Reseeds the calling thread's generator.
inline void SRand(uint32_t seed)
{
    t_randSeed = seed;
}
} // namespace SE
