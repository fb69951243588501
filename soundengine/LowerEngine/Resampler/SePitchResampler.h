#pragma once

// Converts a source's samples (16-bit interleaved or float planar) into the pipeline's float planar
// format, changing the speed by pitch and rate ratio with linear interpolation in 16.16 fixed
// point, and ramping the step over 1024 outputs at 48000 Hz whenever the pitch changes.

#include "Base/SeTypes.h"
#include "Base/SeAudioFormat.h"

namespace SE
{
struct SeSampleBuffer;

inline constexpr SeUInt32 SE_RESAMPLER_UNITY_STEP = 0x10000;
inline constexpr SeUInt32 SE_RESAMPLER_RAMP_LENGTH = 1024;
inline constexpr SeUInt8 SE_RESAMPLER_NO_KERNEL = 255;

enum SeResamplerState : SeUInt8
{
    SeResampler_Bypass = 0, // step exactly 1.0, no ramp
    SeResampler_Fixed = 1,
    SeResampler_Ramp = 2,
};

struct SePitchResampler
{
    union
    {
        SeInt16 i16[6];
        SeReal32 f32[6];
    } lastFrame{}; // left neighbour of the next buffer's first frame
    SeUInt32 inputOffset = 0; // frames of the current input consumed
    SeUInt32 outputOffset = 0; // frames written into the current output
    SeUInt32 position = SE_RESAMPLER_UNITY_STEP; // 16.16, relative to the last input frame
    SeUInt32 currentStep = 0;
    SeUInt32 targetStep = 0;
    SeUInt32 rampPosition = 0; // 0 .. 1024
    SeUInt32 rampIncrement = 1; // per output frame: 48000 / voice rate
    SeUInt16 framesWanted = 0;
    SeUInt8 state = SeResampler_Bypass;
    SeReal32 rateRatio = 1.0f; // source rate / voice rate
    SeReal32 lastPitch = 0.0f; // cents
    SeUInt8 kernelIndex = SE_RESAMPLER_NO_KERNEL;
    SeUInt8 channels = 0;
    SeUInt8 blockAlign = 0;
    bool first = true;

    // 31 for a source or voice rate of 0 or above 384000 (the resampler then stays unusable);
    // sources other than 16-bit integer or 32-bit float with 1 to 6 channels get no kernel.
    SERESULT Init(const SeAudioFormat& format, SeUInt32 voiceRate);
    // Clamps to -2400..2400 cents (NaN as -2400) and starts a ramp when the pitch changed.
    SeUInt32 SetPitch(SeReal32 cents);
    // The same without a ramp, only on the first call or after a change.
    void SetPitchImmediate(SeReal32 cents);
    // Runs the kernels from input (validFrames still to consume, from inputOffset) into output
    // (framesWanted frames): 45 output full, 43 more input needed, 17 input empty, 2 no kernel.
    SERESULT Execute(SeSampleBuffer& input, SeSampleBuffer& output);
    // The speed change due to pitch alone.
    SeReal32 GetPitchRatio() const;
    // Bypassed 16-bit sources of 3 or more channels are written interleaved.
    bool NeedsDeinterleave() const;
    // Offsets and position back to the start of a buffer, the saved frame kept.
    void ResetOffsets();

    // The step of a clamped pitch at this rate ratio, rounded.
    SeUInt32 StepFor(SeReal32 cents) const;
};

// The kernel that reads the format: 0-3 for 16-bit integer and 4-7 for 32-bit float sources of 1,
// 2, 3-4 and 5-6 channels; SE_RESAMPLER_NO_KERNEL for any other.
SeUInt8 ResamplerKernelIndex(const SeAudioFormat& format);

// Chooses the SSE2 forms of the 16-bit bypass kernels when the processor has them.
void InstallResamplerKernels(bool useSse2);

// Interleaved float frames (mask-bit order) into planes with the low-frequency channel last.
void DeinterleaveToPlanes(const SeReal32* interleaved, SeUInt32 frames, SeUInt32 channelMask, SeSampleBuffer& output);
} // namespace SE
