#include "Objects/CSeGlobalLimits.h"

#include "Base/SeDbConversion.h"
#include "Base/SeGlobalLock.h"

#include <algorithm>
#include <cmath>

namespace SE
{
SeReal32 CSeGlobalLimits::s_thresholdDb = CSeGlobalLimits::MinVolumeThresholdDb;
SeReal32 CSeGlobalLimits::s_thresholdLinear = std::pow(10.0f, CSeGlobalLimits::MinVolumeThresholdDb / 20.0f);
SeUInt32 CSeGlobalLimits::s_thresholdRank = CSeGlobalLimits::RankUnset;
SeUInt16 CSeGlobalLimits::s_maxVoices = 0xFFFF;
SeUInt32 CSeGlobalLimits::s_maxVoicesRank = CSeGlobalLimits::RankUnset;

void CSeGlobalLimits::ResetRanks()
{
    s_thresholdRank = RankUnset;
    s_maxVoicesRank = RankUnset;
}

SERESULT CSeGlobalLimits::SetVolumeThreshold(SeReal32 dB, SeUInt32 rank)
{
    if (!(dB >= MinVolumeThresholdDb && dB <= 0.0f))
        return SE_InvalidParameter;
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    if (rank <= s_thresholdRank)
    {
        s_thresholdRank = rank;
        s_thresholdDb = dB;
        s_thresholdLinear = std::max(std::pow(10.0f, dB / 20.0f), DbToLinear(dB));
    }
    return SE_Success;
}

SERESULT CSeGlobalLimits::SetMaxNumVoices(SeUInt16 maxVoices, SeUInt32 rank)
{
    if (maxVoices == 0)
        return SE_InvalidParameter;
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    if (rank <= s_maxVoicesRank)
    {
        s_maxVoicesRank = rank;
        s_maxVoices = maxVoices;
    }
    return SE_Success;
}
} // namespace SE
