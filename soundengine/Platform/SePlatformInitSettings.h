#pragma once

#include "Base/SeTypes.h"
#include "Platform/CSeThread.h"

namespace SE
{
// Platform part of the start-up settings (defaults from SE::SoundEngine::GetDefaultPlatformInitSettings).
struct SePlatformInitSettings
{
    void* windowHandle; // window the output attaches to; none on this platform by default
    SeThreadProperties audioThread; // "SE::EventManager"
    SeThreadProperties bankThread; // "SE::BankManager"
    SeUInt32 lowerEnginePoolSize; // bytes; 64 or less means 16 MB
    SeReal32 lowerEnginePoolLowMemoryRatio;
    SeUInt16 refillCount; // 1024-frame buffers the output holds; below 2 becomes 4
    SeUInt32 sampleRateSelector; // 1 selects 24000 Hz, anything else 48000 Hz
    SeUInt32 channelMask; // 0 asks the device; 3 stereo, 63 for 5.1
    bool globalFocus; // keep playing while the window has no focus
    SeThreadProperties reservedThread; // not read
};
} // namespace SE
