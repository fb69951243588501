#pragma once

// The lower engine's global state, shared by the files of LEngine. Audio thread under the
// global lock, or start-up and shut-down, unless a field says otherwise.

#include "Platform/SePlatformInitSettings.h"
#include "LowerEngine/Bus/CSeBusMixer.h"
#include "LowerEngine/LEngine.h"
#include "LowerEngine/SeSampleBuffer.h"

#include <atomic>

namespace SE
{
namespace LEngine
{
struct State
{
    SePlatformInitSettings settings{};
    SeUInt32 frameDurationMs = 21;
    SeUInt32 waitTimeMs = 10;
    SeUInt32 lowPassRampLength = 127;

    CSeAudioOutput* output = nullptr;
    SeUInt32 retryCounter = 0;
    std::atomic<SeUInt8> deviceChanged{0}; // set by any thread, read and cleared by the audio thread
    SeOutputFactory outputFactory = nullptr;

    SeSampleBuffer finalMix;
    // The master bus: what the buses mix into it is interleaved into the final mix.
    CSeBusMixer master;
    std::atomic<SeUInt32> panningRule{0};
    // Grows whenever voices' 2D speaker volumes must be computed afresh: a new panning rule or a
    // new output.
    std::atomic<SeUInt32> speakerLayoutSerial{0};
};

State& Globals();

// Output switching (LEngineOutputs.cpp).
SERESULT CreateInitialOutput();
void TermOutputs();
// Buffer cache (LEngineBufferCache.cpp).
void FreeCachedBuffers();
} // namespace LEngine
} // namespace SE
