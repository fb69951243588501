#include "LowerEngine/Media/SeRiffMediaHeader.h"

#include "LowerEngine/Media/SeMediaMarkers.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr SeUInt32 FourCC(const char (&text)[5])
{
    return static_cast<SeUInt32>(text[0]) | static_cast<SeUInt32>(text[1]) << 8 | static_cast<SeUInt32>(text[2]) << 16
        | static_cast<SeUInt32>(text[3]) << 24;
}

SeUInt32 U32(const SeUInt8* at)
{
    return static_cast<SeUInt32>(at[0]) | static_cast<SeUInt32>(at[1]) << 8 | static_cast<SeUInt32>(at[2]) << 16
        | static_cast<SeUInt32>(at[3]) << 24;
}

SeUInt16 U16(const SeUInt8* at)
{
    return static_cast<SeUInt16>(at[0] | at[1] << 8);
}

constexpr SeUInt32 CueSize = 24;

// Cue points into the table, in file order, labels null.
SERESULT ReadCues(const SeUInt8* chunk, SeUInt32 chunkSize, CSeMarkerTable& markers)
{
    if (chunkSize < 4)
        return SE_InvalidFile;
    const SeUInt32 count = U32(chunk);
    if (count > (chunkSize - 4) / CueSize)
        return SE_InvalidFile;
    if (count == 0)
        return SE_Success;
    if (markers.Allocate(count) != SE_Success)
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        const SeUInt8* cue = chunk + 4 + i * CueSize;
        markers[i].cueId = U32(cue);
        markers[i].position = U32(cue + 4);
    }
    return SE_Success;
}

SERESULT ReadLabel(const SeUInt8* chunk, SeUInt32 chunkSize, CSeMarkerTable& markers)
{
    if (chunkSize < 4)
        return SE_InvalidFile;
    const SeUInt32 cueId = U32(chunk);
    for (SeUInt32 i = 0; i < markers.Count(); ++i)
    {
        if (markers[i].cueId == cueId)
        {
            markers.SetLabel(i, reinterpret_cast<const char*>(chunk + 4), chunkSize - 4);
            break;
        }
    }
    return SE_Success;
}

SERESULT ReadSamplerLoop(const SeUInt8* chunk, SeUInt32 chunkSize, SeUInt32& loopStart, SeUInt32& loopEnd)
{
    if (chunkSize < 36)
        return SE_InvalidFile;
    if (U32(chunk + 28) == 0)
        return SE_Success;
    const SeUInt64 samplerData = U32(chunk + 32);
    if (52 + samplerData > chunkSize)
        return SE_InvalidFile;
    loopStart = U32(chunk + 44 + samplerData);
    loopEnd = U32(chunk + 48 + samplerData);
    return SE_Success;
}

SERESULT Parse(const SeUInt8* media, SeUInt32 size, SeMediaChunk& format, CSeMarkerTable* markers, SeUInt32& loopStart,
    SeUInt32& loopEnd, SeUInt32& dataSize, SeUInt32& dataOffset, SeMediaChunk* seek)
{
    if (size < 12 || U32(media) != FourCC("RIFF")
        || (U32(media + 8) != FourCC("WAVE") && U32(media + 8) != FourCC("XWMA")))
        return SE_InvalidFile;
    bool haveFormat = false;
    bool haveCues = false;
    SeUInt32 at = 12;
    while (size - at >= 8)
    {
        const SeUInt32 id = U32(media + at);
        const SeUInt32 chunkSize = U32(media + at + 4);
        at += 8;
        const SeUInt8* chunk = media + at;
        if (chunkSize > size - at && id != FourCC("data"))
            return SE_InvalidFile;

        SERESULT result = SE_Success;
        if (id == FourCC("fmt "))
        {
            if (!haveFormat)
                format = SeMediaChunk{chunkSize, chunk};
            haveFormat = true;
        }
        else if (id == FourCC("cue "))
        {
            if (!haveFormat)
                return SE_InvalidFile;
            if (!haveCues && markers)
                result = ReadCues(chunk, chunkSize, *markers);
            haveCues = true;
        }
        else if (id == FourCC("LIST"))
        {
            // The sub-chunks are read as if they stood at the top level.
            if (chunkSize < 4)
                return SE_InvalidFile;
            at += 4;
            continue;
        }
        else if (id == FourCC("labl"))
        {
            if (haveCues && markers)
                result = ReadLabel(chunk, chunkSize, *markers);
        }
        else if (id == FourCC("smpl"))
            result = ReadSamplerLoop(chunk, chunkSize, loopStart, loopEnd);
        else if (id == FourCC("seek"))
        {
            if (seek)
                *seek = SeMediaChunk{chunkSize, chunk};
        }
        else if (id == FourCC("data"))
        {
            if (!haveFormat)
                return SE_InvalidFile;
            dataSize = chunkSize;
            dataOffset = at;
            return SE_Success;
        }
        if (result != SE_Success)
            return result;

        at += chunkSize;
        if (chunkSize & 1)
        {
            if (at >= size)
                return SE_InvalidFile;
            // A non-zero byte after an odd chunk is taken as the next chunk's first byte.
            if (media[at] == 0)
                ++at;
        }
    }
    return SE_InvalidFile;
}
} // namespace

SERESULT ParseRiffMediaHeader(const void* media, SeUInt32 size, SeMediaChunk& format, CSeMarkerTable* markers,
    SeUInt32& loopStart, SeUInt32& loopEnd, SeUInt32& dataSize, SeUInt32& dataOffset, SeMediaChunk* seek)
{
    if (!media || size == 0)
        return SE_InvalidParameter;
    loopStart = 0;
    loopEnd = 0;
    const SERESULT result = Parse(
        static_cast<const SeUInt8*>(media), size, format, markers, loopStart, loopEnd, dataSize, dataOffset, seek);
    // A refused header keeps nothing.
    if (result != SE_Success && markers)
        markers->Free();
    return result;
}

SeMediaFormat ReadMediaFormat(const SeMediaChunk& chunk)
{
    const SeUInt8* at = chunk.data;
    SeMediaFormat format;
    format.formatTag = U16(at);
    format.channels = U16(at + 2);
    format.sampleRate = U32(at + 4);
    format.avgBytesPerSec = U32(at + 8);
    format.blockAlign = U16(at + 12);
    format.bitsPerSample = U16(at + 14);
    format.extraSize = U16(at + 16);
    format.validBits = U16(at + 18);
    format.channelMask = U32(at + 20);
    return format;
}

SERESULT ValidateFormat(const SeMediaChunk& chunk)
{
    if (!chunk.data || chunk.size < SE_MEDIA_FORMAT_MIN_SIZE)
        return SE_InvalidFile;
    const SeMediaFormat format = ReadMediaFormat(chunk);
    if (format.channels == 0 || format.channels > 6 || format.blockAlign == 0
        || static_cast<SeUInt32>(__builtin_popcount(format.channelMask & 0x3FFFF)) != format.channels
        || (format.channelMask & ~0x3Fu) != 0 || format.sampleRate == 0 || format.sampleRate > SE_MAX_MEDIA_RATE)
        return SE_InvalidFile;
    switch (format.formatTag)
    {
    case SE_FORMAT_TAG_PCM:
        if (format.bitsPerSample != 16 && format.bitsPerSample != 32)
            return SE_InvalidFile;
        return format.blockAlign == format.channels * format.bitsPerSample / 8 ? SE_Success : SE_InvalidFile;
    case SE_FORMAT_TAG_IMA_ADPCM:
        return format.blockAlign == SE_ADPCM_BLOCK_BYTES * format.channels ? SE_Success : SE_InvalidFile;
    case SE_FORMAT_TAG_VORBIS:
        return chunk.size >= SE_VORBIS_FORMAT_SIZE ? SE_Success : SE_InvalidFile;
    default:
        return SE_InvalidFile;
    }
}
} // namespace SE
