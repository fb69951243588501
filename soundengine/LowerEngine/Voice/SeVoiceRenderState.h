#pragma once
// One voice's pass through its pipeline in one frame: the buffer being pulled, the status the
// stages hand along, the volumes it is mixed with and what the pass decided. Built on the mixing
// pass's stack.
#include "LowerEngine/ISeVoiceOwner.h"
#include "LowerEngine/Mixer/SeMixKernels.h"
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
inline constexpr SeUInt32 SE_MAX_VOICE_CHANNELS = 6;

// One aux send of the frame: its gain ramps from start to end.
struct SeAuxSendFrame
{
    SeUniqueID auxBusId = 0; // 0 ends the list
    SeReal32 endGain = 0.0f;
    SeReal32 startGain = 0.0f;
};

struct SeVoiceRenderState
{
    SeSampleBuffer buffer; // maxFrames: the frames wanted this pass
    SERESULT status = SE_DataNeeded;
    // Per input channel: the volumes at the end (next) and the start (previous) of the frame, for
    // the dry path and the aux sends' base.
    SeSpeakerVector dryNext[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVector dryPrevious[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVector wetNext[SE_MAX_VOICE_CHANNELS];
    SeSpeakerVector wetPrevious[SE_MAX_VOICE_CHANNELS];
    SeReal32 lowPass = 0.0f;
    SeReal32 dryLowPass = 0.0f;
    bool pauseAfterPass = false;
    bool stopAfterPass = false;
    bool hasAuxSends = false;
    SeAuxSendFrame auxSends[SE_MAX_VOICE_AUX_SENDS];

    // An empty buffer wanting frames, status 43.
    void Begin(SeUInt16 frames)
    {
        buffer = SeSampleBuffer{};
        buffer.maxFrames = frames;
        status = SE_DataNeeded;
    }
};
} // namespace SE
