#pragma once
// How a voice's block reaches the motion devices: a motion voice (of a motion node) feeds its own
// device, an audio voice whose sound routes to a motion bus feeds every device, each for the
// players whose listener hears the voice's game object. The devices follow the shape of the voice's
// panning, not its loudness: the gains are scaled so that the busiest speaker gets 1. Audio thread
// under the global lock.
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
class ISeVoiceOwner;

namespace SeMotionVoiceFeed
{
// The gains of the channels of the mask scaled by 1 / the largest of the front-left, front-right,
// LFE and back-left sums over the channels; all 0 when that largest is 0.
void Normalize(SeUInt32 channelMask, const SeSpeakerVector* gains, SeSpeakerVector* normalized);

// Does nothing without devices, a motion bus, a listening player or memory for the mix.
void Mix(const ISeVoiceOwner& voice, SeSampleBuffer& buffer, const SeSpeakerVector* previous, const SeSpeakerVector* next);
} // namespace SeMotionVoiceFeed
} // namespace SE
