#pragma once

#include "Base/SeTypes.h"

namespace SE
{
// Called by the engine's checks with the failed expression, the source file and the line.
using SeAssertHook = void (*)(const char* expression, const char* fileName, int lineNumber);

// Settings the game fills before start-up (defaults from SE::SoundEngine::GetDefaultInitSettings).
struct SeInitSettings
{
    SeAssertHook assertHook; // copied into g_pAssertHook
    SeUInt32 maxNumPaths; // running 3D position paths
    SeUInt32 maxNumTransitions; // running value transitions
    SeUInt32 defaultPoolSize; // bytes; 64 or less means 16 MB
    SeReal32 defaultPoolLowMemoryRatio; // used / total above which new voices must win a priority contest
    SeUInt32 commandQueueSize; // bytes; the command ring holds at most this / 2048 chunks
    SeMemPoolId preparePoolId; // pool of prepared media; -1 uses the default pool
    bool enableGameSyncPreparation;
    SeUInt32 lookAheadFrames; // frames a play-and-continue action may start early
    SeUInt32 reservedPoolSizeA; // not read
    SeUInt32 reservedPoolSizeB; // not read
};
} // namespace SE
