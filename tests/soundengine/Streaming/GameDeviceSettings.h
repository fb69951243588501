#pragma once
// The settings the game's audio start-up gives its one streaming device, for the tests and the
// benchmarks.
#include "Streaming/SeStreamTypes.h"

namespace StreamingTestEnv {

inline SE::SeStreamingDeviceSettings GameDeviceSettings()
{
    SE::SeStreamingDeviceSettings settings{};
    settings.pIOMemory = nullptr;
    settings.uIOMemorySize = 2097152;
    settings.uIOMemoryAlignment = 4;
    settings.ePoolAttributes = SE::SeVirtualAlloc;
    settings.uGranularity = 16384;
    settings.uSchedulerTypeFlags = SE::SE_SCHEDULER_BLOCKING;
    settings.threadProperties = SE::SeThreadProperties{1, 0, 8192};
    settings.fTargetAutoStmBufferLength = 380.0f;
    settings.uMaxConcurrentIO = 8;
    settings.fMaxCacheRatio = 1.0f;
    return settings;
}

}
