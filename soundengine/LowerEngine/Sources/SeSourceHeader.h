#pragma once
// The media header as a source reads it: the RIFF header parsed, the format tag the codec expects,
// and the one check of the format before any stage is built on it.
#include "Base/SeAudioFormat.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"

namespace SE
{
class CSeMarkerTable;

struct SeSourceHeader
{
    SeMediaChunk formatChunk;
    SeMediaFormat format;
    SeMediaChunk seekChunk;
    SeUInt32 loopStart = 0;
    SeUInt32 loopEnd = 0;
    SeUInt32 dataSize = 0;
    SeUInt32 dataOffset = 0;
};

// SE_Success; SE_InsufficientMemory when the markers cannot be kept; SE_InvalidFile for a header
// that does not parse, another format tag than the codec's, or a format the voice cannot hold (more
// than 6 channels, speaker bits above back right, a block align that does not fit, no resampler
// kernel).
SERESULT ReadSourceHeader(
    const void* media, SeUInt32 size, SeUInt16 formatTag, CSeMarkerTable* markers, SeSourceHeader& out);

// The instance's format for a 16-bit interleaved decoder output of the header's channels.
SeAudioFormat DecodedFormat(const SeMediaFormat& format);
} // namespace SE
