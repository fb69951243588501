#pragma once

// The lower engine's start-up, its frame and its global state: plain functions over globals,
// used on the audio thread under the engine's global lock (and by start-up and shut-down).

#include "Base/CSeAudioClock.h"
#include "Base/SeTypes.h"
#include "Platform/SePlatformInitSettings.h"

namespace SE
{
class CSeAudioOutput;
struct SeSampleBuffer;

// Makes the output the engine opens at start and retries after a failure; null when it cannot.
using SeOutputFactory = CSeAudioOutput* (*)(const SePlatformInitSettings& settings);

namespace LEngine
{
// Wake-ups the null output serves after a failure before the device is tried again, and the
// spacing of those tries.
inline constexpr SeUInt32 OutputRetryWakeUps = 200;
inline constexpr SeUInt32 OutputRetrySpacing = 20;

// Copies the settings in, raises a refill count below 2 to 4 and writes the result back.
void SetPlatformSettings(SePlatformInitSettings& settings);
void GetDefaultPlatformSettings(SePlatformInitSettings& settings);
const SePlatformInitSettings& PlatformSettings();

SERESULT Init();
void Term();

void StartOutput();
SeUInt32 GetNumBuffersToRender();
void RenderFrame();
void DestroyAllBuses();

// Gives the audio clock the output's rate and derives the frame's durations from it.
void SetSampleRate(SeUInt32 rate);
// Frame duration in whole milliseconds: 21 at 48000 Hz, 42 at 24000 Hz.
SeUInt32 FrameDurationMs();
// Milliseconds the audio thread sleeps between wake-ups: half a frame.
SeUInt32 WaitTimeMs();
// Frames of one low-pass glide step: 127 at 48000 Hz, 63 at 24000 Hz.
SeUInt32 LowPassRampLength();

SERESULT CreatePool();
void DestroyPool();

// The current output's speaker channel mask (3 stereo, 63 for 5.1); 3 before start-up.
SeUInt32 ChannelMask();
CSeAudioOutput* CurrentOutput();
// The interleaved final mix the master mixer writes each frame.
SeSampleBuffer& FinalMixBuffer();

SERESULT SetPanningRule(SeUInt32 rule);
SeUInt32 GetPanningRule();
// Changes whenever the panning rule or the output changes, so that voices recompute their volumes.
SeUInt32 SpeakerLayoutSerial();

// 16-byte-aligned memory of at least size bytes from the 1 KB size classes; null when the pool
// is exhausted. Requests above the largest class come straight from the pool.
void* GetCachedBuffer(SeUInt32 size);
void ReleaseCachedBuffer(SeUInt32 size, void* buffer);

// Tools and tests: the output made at start and on each retry (null: the platform device).
void SetOutputFactory(SeOutputFactory factory);
CSeAudioOutput* CreateDeviceRingOutput(const SePlatformInitSettings& settings);
CSeAudioOutput* CreateNullOutput(const SePlatformInitSettings& settings);
// Stops and frees an output made by one of the factories above.
void DestroyOutput(CSeAudioOutput* output);

void StartDeviceChangeDetection();
void StopDeviceChangeDetection();
// Set from any thread when the default device may have changed; the next wake-up switches.
void SignalDeviceChange();
// Tests: the retry counter.
SeUInt32 OutputRetryCounter();
// Waits for a retry running on its helper thread (Term, tests).
void WaitForOutputRetry();
} // namespace LEngine
} // namespace SE
