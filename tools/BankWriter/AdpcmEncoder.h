#pragma once
// Encodes 16-bit frames into the engine's IMA ADPCM: per 64 frames, each channel's 36-byte block
// (first sample, step index, an unused byte of 0, 63 codes), channels one after another.
#include <cstdint>
#include <vector>

namespace SE::Tools
{

// interleaved holds frames x channels samples; a last partial block is padded with its last frame.
std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& interleaved, unsigned channels);

}
