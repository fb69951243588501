#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Seam: the processor features that plug-ins query; for now only the SSE bit that start-up tests.
class CSeHostGlobalContext
{
public:
    static constexpr SeUInt32 FeatureSSE = 1;

    static CSeHostGlobalContext& Get()
    {
        static CSeHostGlobalContext context;
        return context;
    }

    bool HasFeature(SeUInt32 mask) const { return (m_features & mask) != 0; }

private:
    CSeHostGlobalContext() : m_features(__builtin_cpu_supports("sse") ? FeatureSSE : 0) {}

    SeUInt32 m_features;
};
} // namespace SE
