#pragma once

// Process-wide state of the engine that SE::SoundEngine::Init sets up and other parts read.

#include "Base/SeEngineHooks.h"
#include "Base/SeInitSettings.h"
#include "Platform/SePlatformInitSettings.h"

namespace SE
{
// The effective settings of the last Init.
extern SeInitSettings g_Settings;
extern SePlatformInitSettings g_PlatformSettings;

// Performance-counter ticks per millisecond.
extern SeReal32 g_TicksPerMs;

// Set by the music engine.
extern SeStateChangeHook g_pStateChangeHook;
extern SeHircItemHook g_pHircItemHook;

// The next playing id of the process (the first is 1); never reset, so ids stay unique across
// restarts.
SePlayingID NextPlayingID();
} // namespace SE
