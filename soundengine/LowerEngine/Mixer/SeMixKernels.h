#pragma once

// The kernels that add voices into bus planes with per-sample linear volume ramps, fold voices
// into stereo buses, mix buses into their parents and interleave the master into the final mix.

#include "Base/SeTypes.h"

namespace SE
{
struct SeSampleBuffer;

// Volumes of one input channel per speaker: front left, front right, centre, back left, back
// right, low frequency, and two entries that stay 0.
struct SeSpeakerVector
{
    SeReal32 volumes[8] = {};
};

enum SeSpeakerEntry : SeUInt32
{
    SeSpeaker_FrontLeft = 0,
    SeSpeaker_FrontRight = 1,
    SeSpeaker_Center = 2,
    SeSpeaker_BackLeft = 3,
    SeSpeaker_BackRight = 4,
    SeSpeaker_LowFrequency = 5,
};

inline constexpr SeUInt32 SE_PANNING_SPEAKERS = 0;
inline constexpr SeUInt32 SE_PANNING_HEADPHONES = 1;

// destination[k] += source[k] x (start + k x step) for k < frames; start and step 0 add nothing.
// The gain of each of four lanes advances by 4 x step, in both forms, so they give equal bits.
using SeMixRampKernel = void (*)(
    const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames);
void MixChannelRampScalar(
    const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames);
void MixChannelRampSse2(const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames);
// The kernel in use: the SSE2 one unless InstallMixKernels asked for the scalar one.
void MixChannelRamp(const SeReal32* source, SeReal32* destination, SeReal32 start, SeReal32 step, SeUInt32 frames);

// One source into two planes, each with its own ramp: the same bits in each plane as the ramp kernel
// of the same form gives it, with the source read once and the two gains' additions interleaved.
using SeMixRampPairKernel = void (*)(const SeReal32* source, SeReal32* first, SeReal32* second, SeReal32 firstStart,
    SeReal32 firstStep, SeReal32 secondStart, SeReal32 secondStep, SeUInt32 frames);
void MixChannelRampPairScalar(const SeReal32* source, SeReal32* first, SeReal32* second, SeReal32 firstStart,
    SeReal32 firstStep, SeReal32 secondStart, SeReal32 secondStep, SeUInt32 frames);
void MixChannelRampPairSse2(const SeReal32* source, SeReal32* first, SeReal32* second, SeReal32 firstStart,
    SeReal32 firstStep, SeReal32 secondStart, SeReal32 secondStep, SeUInt32 frames);
void InstallMixKernels(bool useSse2);

// A voice (planes in pipeline order) into a bus, channel j ramping from previous[j] to next[j] over
// the bus's frames. Stereo, four-channel and 5.1 buses take their speakers' entries (stereo folds
// by the panning rule); a bus of any other layout takes each of its speakers' entries, with the
// centre and backs it lacks folded onto its fronts as on stereo.
void MixVoiceIntoBus(const SeSampleBuffer& voice, const SeSpeakerVector* previous, const SeSpeakerVector* next,
    SeSampleBuffer& bus, SeUInt32 panningRule);
// A child bus into its parent (or the master): each plane into the parent's plane of the same
// speaker with that speaker's ramp; a speaker the parent lacks folds at half power (centre onto
// both fronts, a back onto its front, a front onto the centre), the low frequency is dropped.
void MixBusIntoParent(
    const SeSampleBuffer& child, const SeSpeakerVector& previous, const SeSpeakerVector& next, SeSampleBuffer& parent);
// The master bus into the interleaved final mix: stereo, or 5.1 as FL, FR, C, LFE, BL, BR.
void MixMasterIntoFinal(const SeSampleBuffer& master, const SeSpeakerVector& previous, const SeSpeakerVector& next,
    SeSampleBuffer& finalMix);
} // namespace SE
