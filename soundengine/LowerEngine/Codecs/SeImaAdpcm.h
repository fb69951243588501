#pragma once

// IMA ADPCM as the engine stores it: per channel 36-byte blocks of a first sample, a step index,
// one unused byte and 63 four-bit codes (low nibble first), 64 samples per block.

#include "Base/SeTypes.h"

namespace SE
{
inline constexpr SeUInt32 SE_ADPCM_FRAMES_PER_BLOCK = 64;
inline constexpr SeInt32 SE_ADPCM_MAX_STEP_INDEX = 88;

extern const SeInt16 g_ImaStepTable[SE_ADPCM_MAX_STEP_INDEX + 1];
extern const SeInt8 g_ImaIndexTable[16];

// The sample after one code: step x (2 (c & 7) + 1) / 8, negated for c & 8, saturated.
inline SeInt32 ImaAdpcmNextSample(SeInt32 sample, SeInt32 stepIndex, SeUInt32 code)
{
    const SeInt32 step = g_ImaStepTable[stepIndex];
    SeInt32 diff = step * static_cast<SeInt32>(2 * (code & 7) + 1) / 8;
    if (code & 8)
        diff = -diff;
    sample += diff;
    return sample > 32767 ? 32767 : (sample < -32768 ? -32768 : sample);
}

inline SeInt32 ImaAdpcmNextIndex(SeInt32 stepIndex, SeUInt32 code)
{
    stepIndex += g_ImaIndexTable[code];
    return stepIndex < 0 ? 0 : (stepIndex > SE_ADPCM_MAX_STEP_INDEX ? SE_ADPCM_MAX_STEP_INDEX : stepIndex);
}

// Decodes blockCount blocks of one channel: block b from source + b x sourceStride, its 64 samples
// written outputStep samples apart (the channel count, for interleaved output). A step index above
// 88 in a block header counts as 88.
void DecodeImaAdpcmBlocks(
    const SeUInt8* source, SeInt16* output, SeUInt32 blockCount, SeUInt32 sourceStride, SeUInt32 outputStep);
} // namespace SE
