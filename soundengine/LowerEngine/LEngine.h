#pragma once

#include "Base/SeTypes.h"
#include "Platform/SePlatformInitSettings.h"

namespace SE
{
// Seam: the lower engine's start-up and frame. Until voices, buses and the device output exist it
// renders nothing and paces the audio thread like the null output: one 1024-frame buffer per
// elapsed buffer duration of the system clock.
namespace LEngine
{
// Samples in one audio frame: the buffer rendered per frame, and the unit of frame counters.
inline constexpr SeUInt32 FrameLength = 1024;

// Copies the settings in, raises a refill count below 2 to 4 and writes the result back.
void SetPlatformSettings(SePlatformInitSettings& settings);
SERESULT Init();
void Term();

void StartOutput();
SeUInt32 GetNumBuffersToRender();
void RenderFrame();
bool HasPendingPlayCommands();
void ProcessPlayCommands();
void DestroyAllBuses();

// Milliseconds the audio thread sleeps between wake-ups: half a buffer.
SeUInt32 WaitTimeMs();
SeUInt32 SampleRate();
// The output's speaker channel mask (3: stereo).
SeUInt32 ChannelMask();

SERESULT SetPanningRule(SeUInt32 rule);
SeUInt32 GetPanningRule();
} // namespace LEngine
} // namespace SE
