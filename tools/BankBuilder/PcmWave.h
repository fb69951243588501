#pragma once
// Reads the 16-bit PCM WAV files that sox writes: channels, rate and the sample bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace Content {

struct PcmWave {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    std::vector<uint8_t> data; // interleaved little-endian 16-bit samples
};

// An empty string, or why the bytes are not a 16-bit PCM WAV file.
std::string ReadPcmWave(const std::vector<uint8_t>& bytes, PcmWave& wave);

}
