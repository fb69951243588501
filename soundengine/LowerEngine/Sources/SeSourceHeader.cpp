#include "LowerEngine/Sources/SeSourceHeader.h"

#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Resampler/SePitchResampler.h"

namespace SE
{
namespace
{
SERESULT Check(const SeSourceHeader& header, SeUInt16 formatTag)
{
    if (header.format.formatTag != formatTag)
        return SE_InvalidFile;
    if (formatTag == SE_FORMAT_TAG_PCM)
    {
        SeAudioFormat voice;
        voice.Set(header.format.sampleRate, header.format.channelMask, header.format.bitsPerSample,
            header.format.blockAlign, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
        if (ResamplerKernelIndex(voice) == SE_RESAMPLER_NO_KERNEL)
            return SE_InvalidFile;
    }
    return SE_Success;
}
} // namespace

SERESULT ReadSourceHeader(
    const void* media, SeUInt32 size, SeUInt16 formatTag, CSeMarkerTable* markers, SeSourceHeader& out)
{
    out = SeSourceHeader{};
    const SERESULT parsed = ParseRiffMediaHeader(media, size, out.formatChunk, markers, out.loopStart, out.loopEnd,
        out.dataSize, out.dataOffset, &out.seekChunk);
    if (parsed == SE_InsufficientMemory)
        return parsed;
    SERESULT result = SE_InvalidFile;
    if (parsed == SE_Success && ValidateFormat(out.formatChunk) == SE_Success)
    {
        out.format = ReadMediaFormat(out.formatChunk);
        result = Check(out, formatTag);
    }
    if (result != SE_Success && markers)
        markers->Free();
    return result;
}

SeAudioFormat DecodedFormat(const SeMediaFormat& format)
{
    SeAudioFormat voice;
    voice.Set(format.sampleRate, format.channelMask, 16, 2 * format.channels, SE_SAMPLE_TYPE_INT, SE_INTERLEAVED);
    return voice;
}
} // namespace SE
