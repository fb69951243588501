#pragma once

#include "Banks/CSeBankSettingsSink.h"

namespace SE
{
// Hands what the initialisation bank carries to the state manager (state groups, their default
// and explicit transition times) and the game-parameter manager (switch groups bound to game
// parameters, game-parameter defaults), under the engine's global lock.
class CSeGameSyncSettings final : public CSeBankSettingsSink
{
public:
    static CSeGameSyncSettings& Get();

    SERESULT AddStateGroup(SeStateGroupID group, uint32_t defaultTransitionMs) override;
    SERESULT AddStateTransition(SeStateGroupID group, SeStateID from, SeStateID to, uint32_t timeMs) override;
    SERESULT AddSwitchMapping(
        SeSwitchGroupID group, SeRtpcID gameParameter, const SeGraphPoint* points, uint32_t count) override;
    SERESULT SetGameParameterDefault(SeRtpcID gameParameter, float value) override;
    SERESULT SetEnvironmentCurve(uint32_t kind, uint32_t target, bool enabled, uint8_t scaling,
        const SeGraphPoint* points, uint32_t count) override;
};
} // namespace SE
