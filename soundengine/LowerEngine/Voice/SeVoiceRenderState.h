#pragma once
// One voice's pass through its pipeline in one frame: the buffer being pulled and the status the
// stages hand along. Built on the mixing pass's stack.
#include "LowerEngine/SeSampleBuffer.h"

namespace SE
{
struct SeVoiceRenderState
{
    SeSampleBuffer buffer;  // maxFrames: the frames wanted this pass
    SERESULT status = SE_DataNeeded;

    // An empty buffer wanting frames, status 43.
    void Begin(SeUInt16 frames)
    {
        buffer = SeSampleBuffer{};
        buffer.maxFrames = frames;
        status = SE_DataNeeded;
    }
};
} // namespace SE
