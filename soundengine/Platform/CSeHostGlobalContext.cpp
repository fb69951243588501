#include "Platform/CSeHostGlobalContext.h"

#include <cpuid.h>

namespace SE
{
namespace
{
SeCpuidLeaf ProcessorLeaf(SeUInt32 leaf)
{
    SeCpuidLeaf registers;
    __cpuid(leaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return registers;
}

constexpr SeUInt32 CacheLeaf = 0x80000006;
// Processors that do not describe their cache are taken to have this one.
constexpr SeUInt32 DefaultL2Kb = 1024;
constexpr SeUInt32 DefaultLineBytes = 64;
} // namespace

CSeHostGlobalContext& CSeHostGlobalContext::Get()
{
    static CSeHostGlobalContext context(&ProcessorLeaf);
    return context;
}

CSeHostGlobalContext::CSeHostGlobalContext(SeCpuidFunc cpuid)
{
    SeUInt32 ecx = 0;
    SeUInt32 edx = 0;
    if (cpuid(0).eax > 0)
    {
        const SeCpuidLeaf features = cpuid(1);
        ecx = features.ecx & 0xFFFF;
        edx = features.edx;
    }
    m_features = ((edx >> 25) & 1 ? FeatureSSE : 0) | ((edx >> 26) & 1 ? FeatureSSE2 : 0) | (ecx & 1 ? FeatureSSE3 : 0)
        | ((ecx >> 9) & 1 ? FeatureSSSE3 : 0);

    if (cpuid(0x80000000).eax < CacheLeaf)
    {
        m_l2CacheKb = DefaultL2Kb;
        m_cacheLineBytes = DefaultLineBytes;
        return;
    }
    const SeCpuidLeaf cache = cpuid(CacheLeaf);
    m_cacheLineBytes = cache.ecx & 0xFF;
    m_l2CacheKb = cache.ecx >> 16;
}
} // namespace SE
