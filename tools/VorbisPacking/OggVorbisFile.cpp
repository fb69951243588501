#include "OggVorbisFile.h"

#include "VorbisPacking.h"
#include "WavWriter.h"

#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisCodebookLibrary.h"
#include "LowerEngine/Vorbis/SeVorbisSetup.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace SE::Tools
{
namespace
{

constexpr uint32_t StreamInfoBytes = 48;

void Append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

uint32_t Fnv1a(const std::vector<uint8_t>& bytes, uint32_t hash = 2166136261u)
{
    for (uint8_t b : bytes)
        hash = (hash ^ b) * 16777619u;
    return hash;
}

void U16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void U32(std::vector<uint8_t>& out, uint32_t v)
{
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}

uint32_t ChannelMask(unsigned channels)
{
    return channels == 1 ? 0x4 : channels == 2 ? 0x3 : channels == 6 ? 0x3F : (1u << channels) - 1;
}

}

std::vector<uint8_t> EncodeOggVorbis(
    const std::vector<float>& interleaved, unsigned channels, uint32_t sampleRate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> out;
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(sampleRate), quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page))
        Append(out, page);

    const size_t frames = interleaved.size() / channels;
    for (size_t at = 0;; at += 1024)
    {
        const size_t n = std::min<size_t>(1024, frames - std::min(at, frames));
        if (n == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (unsigned ch = 0; ch < channels; ++ch)
                    buffer[ch][i] = interleaved[(at + i) * channels + ch];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    Append(out, page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        Append(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> EncoderSetupPacket(unsigned channels, uint32_t sampleRate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    std::vector<uint8_t> setup;
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(sampleRate), quality) == 0)
    {
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        ogg_packet header, headerComment, headerCode;
        vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
        setup.assign(headerCode.packet, headerCode.packet + headerCode.bytes);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
    }
    vorbis_info_clear(&info);
    return setup;
}

std::string ReadOggVorbis(const std::vector<uint8_t>& file, OggVorbisStream& result)
{
    result = OggVorbisStream{};
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));
    ogg_stream_state stream;
    bool streamStarted = false;
    ogg_page page;
    std::string error;
    unsigned headers = 0;
    while (error.empty() && ogg_sync_pageout(&sync, &page) == 1)
    {
        if (!streamStarted)
        {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamStarted = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0)
            continue;
        ogg_packet packet;
        while (error.empty() && ogg_stream_packetout(&stream, &packet) == 1)
        {
            const uint8_t* p = packet.packet;
            const size_t n = static_cast<size_t>(packet.bytes);
            if (headers == 0)
            {
                if (n < 30 || p[0] != 1 || std::memcmp(p + 1, "vorbis", 6) != 0)
                    error = "not a Vorbis stream";
                else
                {
                    result.channels = p[11];
                    result.sampleRate = static_cast<uint32_t>(p[12] | p[13] << 8 | p[14] << 16 | p[15] << 24);
                    result.shortLog2 = p[28] & 0xF;
                    result.longLog2 = p[28] >> 4;
                }
            }
            else if (headers == 2)
            {
                result.setupPacket.assign(p, p + n);
            }
            else if (headers > 2)
            {
                result.audioPackets.emplace_back(p, p + n);
                if (packet.granulepos >= 0)
                    result.finalGranule = packet.granulepos;
            }
            ++headers;
        }
    }
    if (streamStarted)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    if (error.empty() && headers < 3)
        error = "the headers are incomplete";
    return error;
}

std::string ConvertToEngineMedia(const OggVorbisStream& stream, const EngineMediaOptions& options, EngineMedia& media)
{
    VorbisSetupHeader setup;
    std::string error = ParseSetupHeader(stream.setupPacket.data(), stream.setupPacket.size(), stream.channels, setup);
    if (!error.empty())
        return error;
    std::vector<uint32_t> indexes;
    for (const VorbisCodebook& book : setup.codebooks)
    {
        const std::vector<uint8_t> packed = PackCodebook(book);
        uint32_t found = SeVorbisLibraryCount();
        for (uint32_t i = 0; i < SeVorbisLibraryCount(); ++i)
        {
            const uint8_t* data = nullptr;
            uint32_t size = 0;
            SeVorbisLibraryEntry(i, data, size);
            if (size == packed.size() && std::memcmp(data, packed.data(), size) == 0)
            {
                found = i;
                break;
            }
        }
        if (found == SeVorbisLibraryCount())
            return "a codebook is not in the built-in library (run SeVorbisCodebooks)";
        indexes.push_back(found);
    }
    const std::vector<uint8_t> setupPacket = PackSetup(setup, indexes);

    // The setup's memory, measured by the engine's own unpacker.
    SeVorbisSetup measured;
    if (UnpackVorbisInfo(measured, stream.shortLog2, stream.longLog2) != 0)
        return "block sizes outside 256 .. 4096";
    std::unique_ptr<uint8_t[]> arenaMemory(new uint8_t[64 << 20]);
    SeVorbisArena arena(arenaMemory.get(), 64 << 20);
    if (UnpackVorbisSetup(
            measured, stream.channels, setupPacket.data(), static_cast<uint32_t>(setupPacket.size()), arena)
        != 0)
        return "the packed setup does not unpack";
    media.setupMemorySize = StreamInfoBytes + arena.Used() + 64;

    // Audio packets, and the first frame each packet's successor returns.
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint32_t> firstFrameAfter; // frames returned up to and including each packet
    uint32_t frames = 0;
    bool previousLong = false;
    for (size_t i = 0; i < stream.audioPackets.size(); ++i)
    {
        std::vector<uint8_t> packed;
        bool longBlock = false;
        if (!RepackAudioPacket(stream.audioPackets[i].data(), stream.audioPackets[i].size(), setup, packed, longBlock))
            continue; // an empty or foreign packet carries no audio
        if (!packets.empty())
            frames += (1u << (previousLong ? stream.longLog2 : stream.shortLog2)) / 4
                + (1u << (longBlock ? stream.longLog2 : stream.shortLog2)) / 4;
        previousLong = longBlock;
        if (packed.size() > 0xFFFF)
            return "an audio packet is larger than 65535 bytes";
        media.maxPacketSize = std::max<uint32_t>(media.maxPacketSize, static_cast<uint32_t>(packed.size()));
        packets.push_back(std::move(packed));
        firstFrameAfter.push_back(frames);
    }
    if (packets.empty())
        return "no audio packets";
    media.totalFrames = static_cast<uint32_t>(std::min<int64_t>(stream.finalGranule, frames));
    const uint32_t lastGranuleExtra = frames - media.totalFrames;
    if (lastGranuleExtra > 0xFFFF)
        return "the last granule trims more than 65535 frames";

    // Packet offsets from the start of the setup packet (the first byte after the seek table).
    std::vector<uint32_t> offsets;
    uint32_t at = 2 + static_cast<uint32_t>(setupPacket.size());
    const uint32_t firstAudio = at;
    for (const auto& packet : packets)
    {
        offsets.push_back(at);
        at += 2 + static_cast<uint32_t>(packet.size());
    }
    const uint32_t regionEnd = at;

    // Seek entries: starting at packet k, the first frame out is the one after packet k's frames.
    std::vector<uint8_t> seek;
    uint32_t lastFrame = 0, lastOffset = 0;
    for (size_t k = 1; k + 1 < packets.size(); ++k)
    {
        const uint32_t frame = firstFrameAfter[k];
        if (frame - lastFrame < options.seekSpacing)
            continue;
        if (frame - lastFrame > 0xFFFF || offsets[k] - lastOffset > 0xFFFF)
            return "a seek step does not fit 16 bits";
        U16(seek, frame - lastFrame);
        U16(seek, offsets[k] - lastOffset);
        lastFrame = frame;
        lastOffset = offsets[k];
        ++media.seekEntries;
    }

    // The loop: start at the packet whose successor's first frame is the last at or before it;
    // end after the packet whose frames reach past its end.
    uint32_t loopStartOffset = firstAudio, loopEndOffset = regionEnd, loopBeginExtra = 0, loopEndExtra = 0;
    if (options.hasLoop)
    {
        if (options.loopStart > options.loopEnd || options.loopEnd >= media.totalFrames)
            return "the loop lies outside the sound";
        size_t start = 0;
        for (size_t k = 0; k + 1 < packets.size(); ++k)
            if (firstFrameAfter[k] <= options.loopStart)
                start = k;
        loopStartOffset = offsets[start];
        loopBeginExtra = options.loopStart - firstFrameAfter[start];
        size_t end = packets.size() - 1;
        for (size_t k = 0; k < packets.size(); ++k)
            if (firstFrameAfter[k] >= options.loopEnd + 1)
            {
                end = k;
                break;
            }
        loopEndOffset = offsets[end] + 2 + static_cast<uint32_t>(packets[end].size());
        loopEndExtra = firstFrameAfter[end] - (options.loopEnd + 1);
        if (loopBeginExtra > 0xFFFF || loopEndExtra > 0xFFFF)
            return "the loop's extra frames do not fit 16 bits";
    }

    std::vector<uint8_t> data = seek;
    const uint32_t seekSize = static_cast<uint32_t>(seek.size());
    U16(data, static_cast<uint32_t>(setupPacket.size()));
    data.insert(data.end(), setupPacket.begin(), setupPacket.end());
    for (const auto& packet : packets)
    {
        U16(data, static_cast<uint32_t>(packet.size()));
        data.insert(data.end(), packet.begin(), packet.end());
    }
    std::vector<uint8_t> setupIdBytes = setupPacket;
    setupIdBytes.push_back(static_cast<uint8_t>(stream.channels));
    media.setupId = Fnv1a(setupIdBytes);

    std::vector<uint8_t> codec; // format bytes from offset 24
    U32(codec, media.totalFrames);
    U32(codec, loopStartOffset);
    U32(codec, loopEndOffset);
    U16(codec, loopBeginExtra);
    U16(codec, loopEndExtra);
    U32(codec, seekSize);
    U32(codec, seekSize + firstAudio);
    U16(codec, media.maxPacketSize);
    U16(codec, lastGranuleExtra);
    U32(codec, media.setupMemorySize);
    U32(codec, 0);
    U32(codec, media.setupId);
    codec.push_back(static_cast<uint8_t>(stream.shortLog2));
    codec.push_back(static_cast<uint8_t>(stream.longLog2));

    WavDescription d;
    d.formatTag = 0xFFFF;
    d.channels = static_cast<uint16_t>(stream.channels);
    d.sampleRate = stream.sampleRate;
    d.channelMask = ChannelMask(stream.channels);
    d.codecData = codec;
    d.hasLoop = options.hasLoop;
    d.loopStart = options.loopStart;
    d.loopEnd = options.loopEnd;
    d.markers = options.markers;
    d.data = data;
    media.riff = WriteWav(d);
    // The stream's throughput: the average bytes per second at offset 8 of the format.
    const uint32_t seconds = std::max<uint32_t>(1, media.totalFrames / std::max<uint32_t>(1, stream.sampleRate));
    const uint32_t rate = static_cast<uint32_t>(data.size() / seconds);
    std::memcpy(media.riff.data() + 20 + 8, &rate, 4);
    return "";
}

}
