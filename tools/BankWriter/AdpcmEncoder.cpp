#include "AdpcmEncoder.h"

#include "LowerEngine/Codecs/SeImaAdpcm.h"

#include <cstdlib>

namespace SE::Tools
{
namespace
{

constexpr unsigned FramesPerBlock = 64;
constexpr unsigned BlockBytes = 36;

// The code whose decoded sample lands nearest the wanted one (decoded exactly as the engine does).
unsigned BestCode(int32_t predicted, int32_t index, int32_t wanted)
{
    unsigned best = 0;
    int32_t bestError = INT32_MAX;
    for (unsigned code = 0; code < 16; ++code)
    {
        const int32_t error = std::abs(ImaAdpcmNextSample(predicted, index, code) - wanted);
        if (error < bestError)
        {
            best = code;
            bestError = error;
        }
    }
    return best;
}

}

std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& interleaved, unsigned channels)
{
    const size_t frames = interleaved.size() / channels;
    const size_t blocks = (frames + FramesPerBlock - 1) / FramesPerBlock;
    std::vector<uint8_t> out(blocks * channels * BlockBytes, 0);
    std::vector<int32_t> indexes(channels, 0);
    for (size_t b = 0; b < blocks; ++b)
    {
        for (unsigned ch = 0; ch < channels; ++ch)
        {
            auto sampleAt = [&](size_t frame)
            { return static_cast<int32_t>(interleaved[(frame < frames ? frame : frames - 1) * channels + ch]); };
            uint8_t* block = out.data() + (b * channels + ch) * BlockBytes;
            int32_t sample = sampleAt(b * FramesPerBlock);
            int32_t index = indexes[ch];
            block[0] = static_cast<uint8_t>(sample);
            block[1] = static_cast<uint8_t>(sample >> 8);
            block[2] = static_cast<uint8_t>(index);
            for (unsigned i = 0; i < FramesPerBlock - 1; ++i)
            {
                const unsigned code = BestCode(sample, index, sampleAt(b * FramesPerBlock + 1 + i));
                sample = ImaAdpcmNextSample(sample, index, code);
                index = ImaAdpcmNextIndex(index, code);
                block[4 + i / 2] |= static_cast<uint8_t>((i & 1) ? code << 4 : code);
            }
            indexes[ch] = index;
        }
    }
    return out;
}

}
