#pragma once

// The time-stretch effect's four parameters from a 16-byte bank block or set one by one; the
// effect reads all of them every buffer.

#include "Base/ISePlugin.h"

namespace SE
{
enum SeTimeStretchParamID : SePluginParamID
{
    SeTimeStretch_WindowSize = 0, // FFT size in samples: a power of two in 256 .. 8192
    SeTimeStretch_Stretch = 1, // percent: 200 plays twice as long
    SeTimeStretch_OutputGain = 2, // dB, held linear
    SeTimeStretch_RandomRange = 3, // percent, drawn once per instance
};

struct SeTimeStretchValues
{
    SeUInt32 windowSize = 2048;
    SeReal32 stretch = 0.0f;
    SeReal32 outputGain = 1.0f;
    SeReal32 randomRange = 0.0f;
};

inline constexpr SeUInt32 SE_TIME_STRETCH_BLOCK_SIZE = 16;

class CSeTimeStretchParams final : public ISePluginParam
{
public:
    static ISePluginParam* Create(ISePluginMemAlloc* allocator);

    SERESULT SetParameter(SePluginParamID id, const void* value, SeUInt32 size) override;
    ISePluginParam* Duplicate(ISePluginMemAlloc* allocator) override;
    SERESULT Init(ISePluginMemAlloc* allocator, const void* block, SeUInt32 size) override;
    SERESULT Term(ISePluginMemAlloc* allocator) override;
    // A block shorter than 16 bytes leaves the defaults and answers SE_InvalidParameter.
    SERESULT SetParameterBlock(const void* block, SeUInt32 size) override;

    const SeTimeStretchValues& Values() const { return m_values; }

private:
    SeTimeStretchValues m_values;
};
} // namespace SE
