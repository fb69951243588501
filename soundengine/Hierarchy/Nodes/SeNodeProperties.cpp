#include "Hierarchy/Nodes/SeNodeProperties.h"

#include "LowerEngine/LEngine.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace SE
{
namespace
{
constexpr SeReal32 g_PropertyDefaults[SeProp_Count] = {
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    50.0f,
    -10.0f,
    0.0f /* loop count, integer below */,
    0.0f,
    0.0f,
    1.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    100.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
    0.0f,
};

constexpr SeUInt8 g_NodePropertyToParam[SeProp_Count] = {
    0,
    1,
    2,
    3,
    4,
    8,
    32,
    32,
    29,
    30,
    32,
    20,
    21,
    11,
    32,
    32,
    32,
    32,
    15,
    16,
    17,
    18,
    19,
    22,
    23,
};

constexpr bool g_PropertyIsVolume[SeProp_Count] = {
    true,
    true,
    false,
    false,
    true,
    false,
    false,
    false,
    true,
    false,
    false,
    false,
    false,
    false,
    false,
    false,
    false,
    false,
    true,
    true,
    true,
    true,
    true,
    true,
    false,
};
} // namespace

SeUInt32 PropertyDefaultRaw(SeUInt8 id)
{
    if (id == SeProp_LoopCount)
        return 1;
    SeUInt32 raw = 0;
    if (id < SeProp_Count)
        std::memcpy(&raw, &g_PropertyDefaults[id], sizeof(raw));
    return raw;
}

SeReal32 PropertyDefault(SeUInt8 id)
{
    return id < SeProp_Count ? g_PropertyDefaults[id] : 0.0f;
}

SeUInt32 PropertyToParam(SeUInt8 id)
{
    return id < SeProp_Count ? g_NodePropertyToParam[id] : static_cast<SeUInt32>(SeParam_None);
}

bool PropertyIsVolume(SeUInt8 id)
{
    return id < SeProp_Count && g_PropertyIsVolume[id];
}

SeInt32 RoundToInt32(SeReal64 value)
{
    if (std::isnan(value))
        return 0;
    const SeReal64 rounded = std::round(value);
    if (rounded >= static_cast<SeReal64>(std::numeric_limits<SeInt32>::max()))
        return std::numeric_limits<SeInt32>::max();
    if (rounded <= static_cast<SeReal64>(std::numeric_limits<SeInt32>::min()))
        return std::numeric_limits<SeInt32>::min();
    return static_cast<SeInt32>(rounded);
}

SeInt32 MsToSampleCount(SeReal64 ms)
{
    return RoundToInt32(static_cast<SeReal64>(CSeAudioClock::SampleRate()) * ms * 0.001);
}
} // namespace SE
