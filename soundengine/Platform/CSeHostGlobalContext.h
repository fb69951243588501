#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// The registers one cpuid leaf answers.
struct SeCpuidLeaf
{
    SeUInt32 eax = 0;
    SeUInt32 ebx = 0;
    SeUInt32 ecx = 0;
    SeUInt32 edx = 0;
};

using SeCpuidFunc = SeCpuidLeaf (*)(SeUInt32 leaf);

// What plug-ins may ask about the processor: its features and its cache.
class CSeHostGlobalContext
{
public:
    static constexpr SeUInt32 FeatureSSE = 1;
    static constexpr SeUInt32 FeatureSSE2 = 2;
    static constexpr SeUInt32 FeatureSSE3 = 4;
    static constexpr SeUInt32 FeatureSSSE3 = 8;

    // The process's context, read from this processor on first use.
    static CSeHostGlobalContext& Get();

    // Reads the features and the cache through cpuid (tests hand their own leaves).
    explicit CSeHostGlobalContext(SeCpuidFunc cpuid);
    virtual ~CSeHostGlobalContext() = default;

    // True when any bit of the mask is a feature of the processor.
    virtual bool HasFeature(SeUInt32 mask) const { return (m_features & mask) != 0; }
    // Kilobytes.
    virtual SeUInt32 GetL2CacheSize() const { return m_l2CacheKb; }
    virtual SeUInt32 GetFeatureFlags() const { return m_features; }
    SeUInt32 GetCacheLineSize() const { return m_cacheLineBytes; }

private:
    SeUInt32 m_features = 0;
    SeUInt32 m_l2CacheKb = 0;
    SeUInt32 m_cacheLineBytes = 0;
};
} // namespace SE
