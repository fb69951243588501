#pragma once
// The settings the game's audio start-up gives its one streaming device: a blocking disk device
// with 2 MB of I/O memory. Tools and tests that stream as the game does start from them.
#include "Streaming/SeStreamTypes.h"

namespace SE
{

inline SeStreamingDeviceSettings GameStreamingDeviceSettings()
{
    SeStreamingDeviceSettings settings{};
    settings.pIOMemory = nullptr;
    settings.uIOMemorySize = 2097152;
    settings.uIOMemoryAlignment = 4;
    settings.ePoolAttributes = SeVirtualAlloc;
    settings.uGranularity = 16384;
    settings.uSchedulerTypeFlags = SE_SCHEDULER_BLOCKING;
    settings.threadProperties = SeThreadProperties{1, 0, 8192};
    settings.fTargetAutoStmBufferLength = 380.0f;
    settings.uMaxConcurrentIO = 8;
    settings.fMaxCacheRatio = 1.0f;
    return settings;
}

}
