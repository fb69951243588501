#pragma once

#include "Base/SeTypes.h"
#include "LowerEngine/LEngine.h"

namespace SE
{
class CSeLoadedBank;

// Seam: the live playback instances and their limits. Holds none yet; its start-up and shut-down
// bracket the lower engine's.
class CSeVoiceManager
{
public:
    static SERESULT Init() { return LEngine::Init(); }
    static void Term() { LEngine::Term(); }

    static void ApplyInstanceLimits() {}
    static void ProcessDeferredCommands() {}
    static void StopVoicesUsingBank(CSeLoadedBank* /*bank*/) {}
};
} // namespace SE
