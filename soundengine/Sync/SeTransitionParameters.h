#pragma once

#include "Base/SeCurveInterpolation.h"
#include "Base/SeTypes.h"

namespace SE
{
class CSeTransitionUser;

// Kind tags of transitions, passed back to their users with every value.
inline constexpr SeUInt32 SeTransitionKind_GameParameter = 0x10000000u;
inline constexpr SeUInt32 SeTransitionKind_Unused = 0x20000000u;
// Kinds with one of these bits keep the time they had left when retargeted to a longer time.
inline constexpr SeUInt32 SeTransitionKind_KeepsRemainingTime = 0x0F000000u;

// What a new transition does.
struct SeTransitionParameters
{
    CSeTransitionUser* user; // the first user to call back
    SeUInt32 kind;
    SeReal32 start;
    SeReal32 target;
    SeTimeMs durationMs;
    SeUInt32 curve; // SeCurveInterpolation
    bool dB; // start and target in dB; runs on linear gain, reports dB
    bool mirror; // mirror the curve when the value does not increase
};
} // namespace SE
