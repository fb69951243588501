// fuzz-target-of: soundengine
// IMA ADPCM blocks: any bytes decode (the first byte picks the channel count) into exactly the
// samples they hold, without reading past the last whole block.
#include "FuzzTarget.h"
#include "LowerEngine/Codecs/SeImaAdpcm.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace SeAdpcmBlocksCases {

using namespace SE;

LF_FUZZ_TARGET(SeAdpcmBlocks, const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const SeUInt32 channels = data[0] % 6 + 1;
    const SeUInt32 blockBytes = 36 * channels;
    const SeUInt32 blocks = static_cast<SeUInt32>((size - 1) / blockBytes);
    std::vector<uint8_t> input(data + 1, data + 1 + static_cast<size_t>(blocks) * blockBytes);
    // One guard sample past the end must stay untouched.
    std::vector<int16_t> output(static_cast<size_t>(blocks) * 64 * channels + 1, 0x5A5A);
    for (SeUInt32 ch = 0; ch < channels; ++ch)
        DecodeImaAdpcmBlocks(input.data() + 36 * ch, output.data() + ch, blocks, blockBytes, channels);
    if (output.back() != 0x5A5A)
        std::abort();
    return 0;
}

} // namespace SeAdpcmBlocksCases
