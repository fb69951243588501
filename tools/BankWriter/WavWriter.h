#pragma once
// Writes the engine's RIFF media: a format chunk in the extensible wave layout, cue points with
// their labels, a sampler loop, a seek table and the sample data.
#include <cstdint>
#include <string>
#include <vector>

namespace SE::Tools
{

struct WavMarker
{
    uint32_t cueId = 0;
    uint32_t position = 0; // sample frames
    std::string label; // none when empty
};

struct WavDescription
{
    uint16_t formatTag = 0xFFFE; // 0xFFFE PCM, 2 IMA ADPCM, 0xFFFF Vorbis
    uint16_t channels = 2;
    uint32_t sampleRate = 48000;
    uint16_t bitsPerSample = 16; // PCM: 16 integer or 32 float
    uint32_t channelMask = 3;
    std::vector<uint8_t> codecData; // format bytes from offset 24 (Vorbis)
    std::vector<WavMarker> markers;
    bool hasLoop = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0; // inclusive
    std::vector<uint8_t> seekTable; // a "seek" chunk when not empty
    std::vector<uint8_t> data;
};

std::vector<uint8_t> WriteWav(const WavDescription& description);

}
