#include "Music/SeMusicTypes.h"

#include "LowerEngine/LEngine.h"

#include <cmath>

namespace SE
{
SeInt32 SamplesToMs(SeInt64 samples)
{
    const SeInt64 rate = CSeAudioClock::SampleRate();
    const SeInt64 scaled = samples * 1000;
    const SeInt64 half = rate / 2;
    return static_cast<SeInt32>(scaled >= 0 ? (scaled + half) / rate : -((-scaled + half) / rate));
}

bool MsToSamples(SeReal64 ms, SeInt64 min, SeInt64 max, SeInt64& samples)
{
    if (!std::isfinite(ms))
        return false;
    const SeReal64 exact = std::round(ms * CSeAudioClock::SampleRate() * 0.001);
    if (exact < static_cast<SeReal64>(min) || exact > static_cast<SeReal64>(max))
        return false;
    samples = static_cast<SeInt64>(exact);
    return true;
}
} // namespace SE
