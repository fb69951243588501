#include "Banks/CSeGameSyncSettings.h"

#include "Base/SeGlobalLock.h"
#include "Sync/CSeRTPCMgr.h"
#include "Sync/CSeStateGroupMgr.h"

namespace SE
{
CSeGameSyncSettings& CSeGameSyncSettings::Get()
{
    static CSeGameSyncSettings s_settings;
    return s_settings;
}

SERESULT CSeGameSyncSettings::AddStateGroup(SeStateGroupID group, uint32_t defaultTransitionMs)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    if (!g_pStateGroupMgr)
        return SE_Fail;
    const SERESULT result = g_pStateGroupMgr->AddStateGroup(group);
    if (result != SE_Success)
        return result;
    return g_pStateGroupMgr->SetStateGroupDefaultTransitionTime(group, defaultTransitionMs);
}

SERESULT CSeGameSyncSettings::AddStateTransition(SeStateGroupID group, SeStateID from, SeStateID to, uint32_t timeMs)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return g_pStateGroupMgr ? g_pStateGroupMgr->AddStateTransition(group, from, to, timeMs, false) : SE_Fail;
}

SERESULT CSeGameSyncSettings::AddSwitchMapping(SeSwitchGroupID group, SeRtpcID gameParameter, const SeGraphPoint* points, uint32_t count)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return g_pRTPCMgr ? g_pRTPCMgr->AddSwitchRTPC(group, gameParameter, points, count) : SE_Fail;
}

SERESULT CSeGameSyncSettings::SetGameParameterDefault(SeRtpcID gameParameter, float value)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return g_pRTPCMgr ? g_pRTPCMgr->SetDefaultValue(gameParameter, value) : SE_Fail;
}

SERESULT CSeGameSyncSettings::SetEnvironmentCurve(uint32_t, uint32_t, bool, uint8_t, const SeGraphPoint*, uint32_t)
{
    // Seam: the obstruction and occlusion curves' manager takes these when it exists.
    return SE_Success;
}
} // namespace SE
