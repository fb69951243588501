#pragma once

// The resampler's kernels: one per (source layout, state), chosen by kernel index + 8 x state.

#include "Base/SeTypes.h"

namespace SE
{
struct SePitchResampler;
struct SeSampleBuffer;

using SeResamplerKernel = SERESULT (*)(SePitchResampler& resampler, SeSampleBuffer& input, SeSampleBuffer& output);

inline constexpr SeUInt32 SE_RESAMPLER_KERNEL_COUNT = 24;

SeResamplerKernel ResamplerKernel(SeUInt32 kernelIndex, SeUInt32 state);

// 16-bit bypass, scalar and SSE2: the flat form converts every sample in place order (mono, and
// 3 to 6 channels kept interleaved); the stereo form writes two planes.
SERESULT BypassInt16Flat(SePitchResampler& resampler, SeSampleBuffer& input, SeSampleBuffer& output);
SERESULT BypassInt16Stereo(SePitchResampler& resampler, SeSampleBuffer& input, SeSampleBuffer& output);
SERESULT BypassInt16FlatSse2(SePitchResampler& resampler, SeSampleBuffer& input, SeSampleBuffer& output);
SERESULT BypassInt16StereoSse2(SePitchResampler& resampler, SeSampleBuffer& input, SeSampleBuffer& output);

// The plane each interleaved channel of a mask goes to: mask order, the low-frequency channel last.
void PipelinePlanes(SeUInt32 channelMask, SeUInt32 channels, SeUInt8 (&planes)[6]);

// Shared by the bypass forms: frames to move, and the bookkeeping after them.
SeUInt32 BypassFrames(const SePitchResampler& resampler, const SeSampleBuffer& input);
SERESULT FinishBypassInt16(SePitchResampler& resampler, SeSampleBuffer& input, SeUInt32 frames);
} // namespace SE
