#include "Platform/SeRandom.h"

namespace SE
{
namespace
{
thread_local uint32_t t_seed = 1;
}

int32_t Rand()
{
    t_seed = t_seed * 214013u + 2531011u;
    return static_cast<int32_t>((t_seed >> 16) & 0x7FFF);
}

void SRand(uint32_t seed)
{
    t_seed = seed;
}
} // namespace SE
