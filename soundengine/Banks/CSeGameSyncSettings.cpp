#include "Banks/CSeGameSyncSettings.h"

#include "Base/SeGlobalLock.h"
#include "Sync/CSeEnvCurveMgr.h"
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

SERESULT CSeGameSyncSettings::AddSwitchMapping(
    SeSwitchGroupID group, SeRtpcID gameParameter, const SeGraphPoint* points, uint32_t count)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return g_pRTPCMgr ? g_pRTPCMgr->AddSwitchRTPC(group, gameParameter, points, count) : SE_Fail;
}

SERESULT CSeGameSyncSettings::SetGameParameterDefault(SeRtpcID gameParameter, float value)
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return g_pRTPCMgr ? g_pRTPCMgr->SetDefaultValue(gameParameter, value) : SE_Fail;
}

SERESULT CSeGameSyncSettings::SetEnvironmentCurve(
    uint32_t kind, uint32_t target, bool enabled, uint8_t scaling, const SeGraphPoint* points, uint32_t count)
{
    // The audio thread reads the curves while it renders: they change only between its passes.
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    return g_pEnvCurveMgr ? g_pEnvCurveMgr->SetCurve(kind, target, enabled, points, count, scaling) : SE_Fail;
}
} // namespace SE
