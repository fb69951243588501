#pragma once

// The RIFF header every media starts with: the format chunk, cue points with labels, the first
// sampler loop, the seek table and where the sample data lies.

#include "Base/SeTypes.h"

namespace SE
{
class CSeMarkerTable;

struct SeMediaChunk
{
    SeUInt32 size = 0;
    const SeUInt8* data = nullptr;
};

// Format tags of the engine's media.
inline constexpr SeUInt16 SE_FORMAT_TAG_PCM = 0xFFFE;
inline constexpr SeUInt16 SE_FORMAT_TAG_IMA_ADPCM = 0x0002;
inline constexpr SeUInt16 SE_FORMAT_TAG_VORBIS = 0xFFFF;

// The fields of a format chunk (the extensible wave layout); codec data starts at offset 24.
struct SeMediaFormat
{
    SeUInt16 formatTag = 0;
    SeUInt16 channels = 0;
    SeUInt32 sampleRate = 0;
    SeUInt32 avgBytesPerSec = 0;
    SeUInt16 blockAlign = 0;
    SeUInt16 bitsPerSample = 0;
    SeUInt16 extraSize = 0;
    SeUInt16 validBits = 0;
    SeUInt32 channelMask = 0;
};

inline constexpr SeUInt32 SE_MEDIA_FORMAT_MIN_SIZE = 24;
inline constexpr SeUInt32 SE_VORBIS_FORMAT_SIZE = 66;
inline constexpr SeUInt32 SE_ADPCM_BLOCK_BYTES = 36;
// Highest sample rate a media may have; the resampler refuses anything above it too.
inline constexpr SeUInt32 SE_MAX_MEDIA_RATE = 384000;

// 1; 7 malformed; 31 null or empty media; 52 no memory for the markers. Loop start and end are 0
// without a sampler loop (the end is inclusive). Nothing is read past a chunk's end.
SERESULT ParseRiffMediaHeader(const void* media, SeUInt32 size, SeMediaChunk& format, CSeMarkerTable* markers,
    SeUInt32& loopStart, SeUInt32& loopEnd, SeUInt32& dataSize, SeUInt32& dataOffset, SeMediaChunk* seek);

// The fields of a format chunk of at least SE_MEDIA_FORMAT_MIN_SIZE bytes.
SeMediaFormat ReadMediaFormat(const SeMediaChunk& format);

// The one check of a format chunk before a source trusts it: SE_Success, or SE_InvalidFile for a
// short chunk, an unknown tag, 0 or more than 6 channels, a channel mask naming another count of
// speakers, a block align of 0 or one that does not fit the codec, a rate of 0 or above 384000, PCM
// other than 16-bit integer or 32-bit float.
SERESULT ValidateFormat(const SeMediaChunk& format);
} // namespace SE
