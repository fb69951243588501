#pragma once
// How a voice's block reaches the motion devices: a motion voice (of a motion node) feeds its own
// device, an audio voice whose sound routes to a motion bus feeds every device (through its motion
// low-pass when it has one), each for the players whose listener hears the voice's game object.
// The devices follow the shape of the voice's panning: each player's gains are scaled so that the
// busiest speaker gets the motion level. Audio thread under the global lock.
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
class ISeVoiceOwner;

namespace SeMotionVoiceFeed
{
// The voice's block after its filter, with the frame's input gains (its dry volumes per channel).
// Does nothing without devices, a motion bus or the voice's motion data.
void Mix(ISeVoiceOwner& voice, SeSampleBuffer& buffer, const SeSpeakerVector* inputGains);
} // namespace SeMotionVoiceFeed
} // namespace SE
