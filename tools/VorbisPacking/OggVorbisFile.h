#pragma once
// Ogg Vorbis in and out for the tools and tests: libvorbisenc encodes, libogg splits pages into
// packets, and the stream becomes the engine's media (seek table, setup packet, audio packets).
#include "WavWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SE::Tools
{

struct OggVorbisStream
{
    unsigned channels = 0;
    uint32_t sampleRate = 0;
    unsigned shortLog2 = 0, longLog2 = 0;
    std::vector<uint8_t> setupPacket;
    std::vector<std::vector<uint8_t>> audioPackets;
    int64_t finalGranule = 0;
};

// Encodes interleaved float frames at a VBR quality (-0.1 .. 1.0) into an Ogg Vorbis file.
std::vector<uint8_t> EncodeOggVorbis(
    const std::vector<float>& interleaved, unsigned channels, uint32_t sampleRate, float quality);

// The setup packet alone of libvorbisenc's encoder for a mode (the harvester's source of books).
std::vector<uint8_t> EncoderSetupPacket(unsigned channels, uint32_t sampleRate, float quality);

// Splits an Ogg Vorbis file into its headers and audio packets; an empty string on success.
std::string ReadOggVorbis(const std::vector<uint8_t>& file, OggVorbisStream& stream);

struct EngineMediaOptions
{
    bool hasLoop = false;
    uint32_t loopStart = 0; // frames
    uint32_t loopEnd = 0; // frames, inclusive
    uint32_t seekSpacing = 8192; // frames between seek entries, at least
    std::vector<WavMarker> markers;
};

struct EngineMedia
{
    std::vector<uint8_t> riff; // the whole media
    uint32_t totalFrames = 0;
    uint32_t setupId = 0;
    uint32_t setupMemorySize = 0;
    uint32_t maxPacketSize = 0;
    uint32_t seekEntries = 0;
};

// The engine's media for a stream: codebooks found in the built-in library (an error names one
// that is missing), the setup measured by the engine's own unpacker. Empty string on success.
std::string ConvertToEngineMedia(const OggVorbisStream& stream, const EngineMediaOptions& options, EngineMedia& media);

}
