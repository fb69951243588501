#pragma once
// Vorbis media for the decoder tests: signals encoded by libvorbisenc, converted to the engine's
// media, decoded by libvorbis as the reference and by the engine's decoder from any packet.
#include "../LowerEngineTestSupport.h"

#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisDecoder.h"
#include "LowerEngine/Vorbis/SeVorbisSetup.h"
#include "OggVorbisFile.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

// Per channel in turn: a sweep, seeded noise, clicks.
inline std::vector<float> VorbisTestSignal(unsigned channels, uint32_t rate, size_t frames)
{
    std::mt19937 random(channels * 1000 + rate);
    std::normal_distribution<float> noise(0.0f, 0.15f);
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / rate;
        for (unsigned ch = 0; ch < channels; ++ch)
        {
            float x = 0;
            switch (ch % 3)
            {
            case 0:
                x = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * (60 + 3000 * t) * t));
                break;
            case 1:
                x = std::clamp(noise(random), -0.9f, 0.9f);
                break;
            default:
                x = i % 2400 < 3 ? 0.8f : 0.0f;
                break;
            }
            out[i * channels + ch] = x;
        }
    }
    return out;
}

// libvorbis's float output x 32768, truncated and clipped: interleaved 16-bit frames.
inline std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& ogg, unsigned channels)
{
    struct Memory
    {
        const std::vector<uint8_t>* bytes;
        size_t at;
    } memory{&ogg, 0};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t
    {
        auto* m = static_cast<Memory*>(source);
        const size_t n = std::min(size * count, m->bytes->size() - m->at);
        std::memcpy(out, m->bytes->data() + m->at, n);
        m->at += n;
        return n / size;
    };
    OggVorbis_File file;
    std::vector<int16_t> out;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0)
        return out;
    for (;;)
    {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&file, &pcm, 1024, &section);
        if (frames <= 0)
            break;
        for (long i = 0; i < frames; ++i)
            for (unsigned ch = 0; ch < channels; ++ch)
            {
                const float x = pcm[ch][i] * 32768.0f;
                out.push_back(static_cast<int16_t>(x >= 32767.0f ? 32767
                        : x <= -32768.0f                         ? -32768
                                                                 : static_cast<int>(x)));
            }
    }
    ov_clear(&file);
    return out;
}

// The engine's media, its fields and a decoder over its setup.
struct VorbisMedia
{
    SE::Tools::EngineMedia media;
    const uint8_t* data = nullptr; // the data chunk
    uint32_t dataSize = 0;
    SE::SeMediaFormat format;
    const uint8_t* fields = nullptr; // format bytes from offset 24
    std::unique_ptr<uint8_t[]> arenaMemory;
    SE::SeVorbisSetup setup;

    uint32_t U32(uint32_t at) const
    {
        uint32_t v;
        std::memcpy(&v, fields + at - 24, 4);
        return v;
    }
    uint16_t U16(uint32_t at) const
    {
        uint16_t v;
        std::memcpy(&v, fields + at - 24, 2);
        return v;
    }
    uint32_t SeekTableSize() const { return U32(40); }
    uint32_t FirstPacket() const { return U32(44); }
    uint32_t MaxPacket() const { return U16(48); }
    uint16_t LastGranuleExtra() const { return U16(50); }

    std::string Load(const std::vector<uint8_t>& ogg, const SE::Tools::EngineMediaOptions& options = {})
    {
        SE::Tools::OggVorbisStream stream;
        std::string error = SE::Tools::ReadOggVorbis(ogg, stream);
        if (error.empty())
            error = SE::Tools::ConvertToEngineMedia(stream, options, media);
        if (!error.empty())
            return error;
        SE::SeMediaChunk fmt;
        SE::SeUInt32 loopStart, loopEnd, offset;
        if (SE::ParseRiffMediaHeader(media.riff.data(), static_cast<SE::SeUInt32>(media.riff.size()), fmt, nullptr,
                loopStart, loopEnd, dataSize, offset, nullptr)
            != SE::SE_Success)
            return "header";
        if (SE::ValidateFormat(fmt) != SE::SE_Success)
            return "format";
        format = SE::ReadMediaFormat(fmt);
        fields = fmt.data + 24;
        data = media.riff.data() + offset;
        const uint32_t setupSize = static_cast<uint32_t>(data[SeekTableSize()] | data[SeekTableSize() + 1] << 8);
        arenaMemory.reset(new uint8_t[U32(52)]);
        SE::SeVorbisArena arena(arenaMemory.get() + 48, U32(52) - 48);
        if (SE::UnpackVorbisInfo(setup, fmt.data[64], fmt.data[65]) != 0)
            return "info";
        if (SE::UnpackVorbisSetup(setup, format.channels, data + SeekTableSize() + 2, setupSize, arena) != 0)
            return "setup";
        return "";
    }

    // Decodes from a byte offset of the data to the end in calls of 1000 frames.
    std::vector<int16_t> Decode(uint32_t from, uint16_t beginSkip, uint32_t end = 0) const
    {
        SE::SeVorbisDecoder decoder;
        std::vector<int16_t> out;
        if (decoder.Init(&setup, format.channels) != 0)
            return out;
        decoder.Reset(beginSkip, LastGranuleExtra());
        const uint32_t stop = end ? end : dataSize;
        uint32_t at = from;
        std::vector<int16_t> block(1000 * format.channels);
        for (int guard = 0; guard < 100000; ++guard)
        {
            const SE::SeVorbisDecodeResult r =
                decoder.DecodeFrames(MaxPacket(), data + at, stop - at, true, 1000, block.data());
            out.insert(out.end(), block.begin(), block.begin() + r.framesWritten * format.channels);
            at += r.bytesConsumed;
            if (r.status != SE::SE_DataReady)
                break;
        }
        return out;
    }
};
