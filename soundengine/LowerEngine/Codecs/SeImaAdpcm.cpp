#include "LowerEngine/Codecs/SeImaAdpcm.h"

namespace SE
{
const SeInt16 g_ImaStepTable[SE_ADPCM_MAX_STEP_INDEX + 1] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28,
    31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337,
    371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499,
    2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899,
    15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const SeInt8 g_ImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

void DecodeImaAdpcmBlocks(
    const SeUInt8* source, SeInt16* output, SeUInt32 blockCount, SeUInt32 sourceStride, SeUInt32 outputStep)
{
    for (SeUInt32 block = 0; block < blockCount; ++block, source += sourceStride)
    {
        SeInt32 sample = static_cast<SeInt16>(source[0] | source[1] << 8);
        SeInt32 index = source[2] > SE_ADPCM_MAX_STEP_INDEX ? SE_ADPCM_MAX_STEP_INDEX : source[2];
        *output = static_cast<SeInt16>(sample);
        output += outputStep;
        const SeUInt8* codes = source + 4;
        for (SeUInt32 i = 0; i < SE_ADPCM_FRAMES_PER_BLOCK - 1; ++i)
        {
            const SeUInt32 code = (i & 1) ? codes[i >> 1] >> 4 : codes[i >> 1] & 0xF;
            sample = ImaAdpcmNextSample(sample, index, code);
            index = ImaAdpcmNextIndex(index, code);
            *output = static_cast<SeInt16>(sample);
            output += outputStep;
        }
    }
}
} // namespace SE
