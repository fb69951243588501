#pragma once
// Receives what the initialisation bank carries for the managers of game syncs and environment
// curves ("STMG", "ENVS"). Those managers implement it when they exist; until one is installed the
// bank manager checks the chunks and drops their values.
#include "Base/SeGraphPoint.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeBankSettingsSink
{
public:
    virtual ~CSeBankSettingsSink() = default;

    virtual SERESULT AddStateGroup(SeStateGroupID group, uint32_t defaultTransitionMs) = 0;
    virtual SERESULT AddStateTransition(SeStateGroupID group, SeStateID from, SeStateID to, uint32_t timeMs) = 0;
    // Points in file order; y holds the bits of a switch state id.
    virtual SERESULT AddSwitchMapping(
        SeSwitchGroupID group, SeRtpcID gameParameter, const SeGraphPoint* points, uint32_t count) = 0;
    virtual SERESULT SetGameParameterDefault(SeRtpcID gameParameter, float value) = 0;
    // Curve kind 0 obstruction, 1 occlusion; target 0 volume, 1 low-pass.
    virtual SERESULT SetEnvironmentCurve(
        uint32_t kind, uint32_t target, bool enabled, uint8_t scaling, const SeGraphPoint* points, uint32_t count) = 0;
};
} // namespace SE
