#pragma once

// Speaker gains of a panning position, and the volumes of a voice's input channels spread over
// the speakers for 2D and 3D positioning. Gains and volumes are SeSpeakerVector records in the
// speaker order (front left, front right, centre, back left, back right, low frequency); the
// low-frequency entry stays 0 here. The rule is SE_PANNING_SPEAKERS or SE_PANNING_HEADPHONES.

#include "LowerEngine/Mixer/SeMixKernels.h"

namespace SE::SpeakerPanning
{
// Steps of a full circle: for the speakers rule 0 is the front-right speaker, 128 the front-left,
// 256 the back-left and 384 the back-right one.
inline constexpr SeUInt32 CircleSteps = 512;

// sin^2(i x pi / 256), the table that stands for trigonometry in the inner loops.
SeReal32 AngleTable(SeUInt32 index);

// Adds the energies (squared gains) of the direction at step 0..511 to the record.
void AccumulateAnglePanGains(SeUInt32 step, SeReal32 centre, SeUInt32 rule, SeSpeakerVector& energies);
// 2D balance: x 0 full left .. 1 full right, y 0 full back .. 1 full front.
void Compute2DPanGains(SeReal32 x, SeReal32 y, SeReal32 centre, SeUInt32 rule, SeSpeakerVector& gains);
// 2D balance for layouts with a centre and back speakers; the centre takes a third of the front.
void Compute2DSurroundPanGains(SeReal32 x, SeReal32 y, SeSpeakerVector& gains);
// Gains of a direction in the listener's panning coordinates (+y front-left, +x front-right for
// speakers; +x right, +y front for headphones).
void Compute3DPanGains(SeReal32 x, SeReal32 y, SeReal32 centre, SeUInt32 rule, SeSpeakerVector& gains);

// One vector per input channel of the mask (without the low-frequency bit, in mask order). Masks
// 4, 3, 7, 51 and 55 are panned as a whole; any other layout sends each channel to its own
// speaker (headphones fold centre and backs onto the fronts).
void Compute2DVolumes(SeReal32 x, SeReal32 y, SeReal32 centre, bool panning, SeUInt32 channelMask, SeUInt32 rule,
    SeSpeakerVector* volumes);
// One vector per channel: the direction (x, y) alone for spread 0, else the channels share out an
// arc of spread percent of the circle, each its slice sampled at equal energy.
void Compute3DSpreadVolumes(SeReal32 x, SeReal32 y, SeReal32 centre, SeReal32 spreadPercent, SeUInt32 rule,
    SeSpeakerVector* volumes, SeUInt32 channels);
} // namespace SE::SpeakerPanning
