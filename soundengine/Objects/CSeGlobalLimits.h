#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// The volume threshold and the voice limit. Each remembers the rank of whoever set it last; a
// caller of a higher rank than the stored one is ignored, so the game's own values outlive those
// of banks loaded later. Set under the engine's global lock: the audio thread reads them holding it.
class CSeGlobalLimits
{
public:
    static constexpr SeUInt32 RankGame = 0;
    static constexpr SeUInt32 RankBank = 2;
    static constexpr SeUInt32 RankUnset = 3;

    static constexpr SeReal32 MinVolumeThresholdDb = -96.3f;

    static void ResetRanks();

    // 31 unless -96.3 <= dB <= 0; 1 otherwise, also when the rank makes the call be ignored.
    static SERESULT SetVolumeThreshold(SeReal32 dB, SeUInt32 rank);
    // SE_InvalidParameter for 0.
    static SERESULT SetMaxNumVoices(SeUInt16 maxVoices, SeUInt32 rank);

    static SeReal32 VolumeThresholdDb() { return s_thresholdDb; }
    static SeReal32 VolumeThresholdLinear() { return s_thresholdLinear; }
    static SeUInt16 MaxNumVoices() { return s_maxVoices; }

private:
    static SeReal32 s_thresholdDb;
    static SeReal32 s_thresholdLinear;
    static SeUInt32 s_thresholdRank;
    static SeUInt16 s_maxVoices;
    static SeUInt32 s_maxVoicesRank;
};
} // namespace SE
