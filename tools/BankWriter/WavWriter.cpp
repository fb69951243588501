#include "WavWriter.h"

#include "ByteWriter.h"

namespace SE::Tools
{
namespace
{

constexpr uint16_t TagPcm = 0xFFFE;
constexpr uint16_t TagAdpcm = 2;
constexpr uint32_t AdpcmBlockBytes = 36;

// The sub-format of an extensible PCM chunk: integer or float samples.
void SubFormat(ByteWriter& out, bool isFloat)
{
    static const uint8_t tail[14] = {
        0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.U16(isFloat ? 3 : 1).Bytes(tail, sizeof(tail));
}

std::vector<uint8_t> FormatChunk(const WavDescription& d)
{
    ByteWriter out;
    uint16_t blockAlign = static_cast<uint16_t>(d.channels * d.bitsPerSample / 8);
    uint32_t bytesPerSecond = d.sampleRate * blockAlign;
    if (d.formatTag == TagAdpcm)
    {
        blockAlign = static_cast<uint16_t>(AdpcmBlockBytes * d.channels);
        bytesPerSecond = d.sampleRate * blockAlign / 64;
    }
    out.U16(d.formatTag).U16(d.channels).U32(d.sampleRate).U32(bytesPerSecond).U16(blockAlign);
    if (d.formatTag == TagPcm)
    {
        out.U16(d.bitsPerSample).U16(22).U16(d.bitsPerSample).U32(d.channelMask);
        SubFormat(out, d.bitsPerSample == 32);
    }
    else if (d.formatTag == TagAdpcm)
    {
        out.U16(4).U16(6).U16(64).U32(d.channelMask);
    }
    else
    {
        out.U16(16).U16(static_cast<uint16_t>(6 + d.codecData.size())).U16(0).U32(d.channelMask).Bytes(d.codecData);
    }
    return out.Take();
}

void Chunk(ByteWriter& out, const char* id, const std::vector<uint8_t>& body)
{
    out.Text(std::string_view(id, 4)).U32(static_cast<uint32_t>(body.size())).Bytes(body);
    if (body.size() & 1)
        out.U8(0);
}

std::vector<uint8_t> CueChunk(const WavDescription& d)
{
    ByteWriter out;
    out.U32(static_cast<uint32_t>(d.markers.size()));
    for (const WavMarker& marker : d.markers)
        out.U32(marker.cueId).U32(marker.position).Text("data").U32(0).U32(0).U32(marker.position);
    return out.Take();
}

std::vector<uint8_t> LabelList(const WavDescription& d)
{
    ByteWriter out;
    out.Text("adtl");
    for (const WavMarker& marker : d.markers)
    {
        if (marker.label.empty())
            continue;
        ByteWriter label;
        label.U32(marker.cueId).Text(marker.label).U8(0);
        Chunk(out, "labl", label.Get());
    }
    return out.Take();
}

std::vector<uint8_t> SamplerChunk(const WavDescription& d)
{
    ByteWriter out;
    const uint32_t samplePeriod = d.sampleRate ? 1000000000u / d.sampleRate : 0;
    out.U32(0).U32(0).U32(samplePeriod).U32(60).U32(0).U32(0).U32(0).U32(1).U32(0);
    out.U32(0).U32(0).U32(d.loopStart).U32(d.loopEnd).U32(0).U32(0);
    return out.Take();
}

}

std::vector<uint8_t> WriteWav(const WavDescription& d)
{
    ByteWriter body;
    body.Text("WAVE");
    Chunk(body, "fmt ", FormatChunk(d));
    if (!d.markers.empty())
    {
        Chunk(body, "cue ", CueChunk(d));
        Chunk(body, "LIST", LabelList(d));
    }
    if (d.hasLoop)
        Chunk(body, "smpl", SamplerChunk(d));
    if (!d.seekTable.empty())
        Chunk(body, "seek", d.seekTable);
    Chunk(body, "data", d.data);

    ByteWriter out;
    out.Text("RIFF").U32(static_cast<uint32_t>(body.Size())).Bytes(body.Get());
    return out.Take();
}

}
