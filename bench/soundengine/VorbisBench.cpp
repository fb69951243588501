// Decoding two seconds of stereo 48 kHz Vorbis (quality 0.5) to 16-bit frames: the engine's decoder
// on the converted media against libvorbis (through vorbisfile) and stb_vorbis on the Ogg file.
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisDecoder.h"
#include "LowerEngine/Vorbis/SeVorbisSetup.h"
#include "Memory/SeMemoryMgr.h"
#include "OggVorbisFile.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

using namespace SE;

namespace
{
const std::vector<uint8_t>& Ogg()
{
    static const std::vector<uint8_t> ogg = []
    {
        std::mt19937 random(4);
        std::normal_distribution<float> noise(0.0f, 0.1f);
        std::vector<float> signal(2 * 96000);
        for (size_t i = 0; i < 96000; ++i)
        {
            signal[2 * i] =
                0.4f * static_cast<float>(std::sin(2 * std::numbers::pi * (100 + 2000 * i / 96000.0) * i / 48000.0));
            signal[2 * i + 1] = noise(random);
        }
        return Tools::EncodeOggVorbis(signal, 2, 48000, 0.5f);
    }();
    return ogg;
}

void VorbisDecode_Ours(benchmark::State& state)
{
    SePoolTableSettings table{4};
    MemoryMgr::Init(&table);
    g_LEngineDefaultPoolId = MemoryMgr::CreatePool(nullptr, 4 << 20, 64, SeMallocAlloc, 16);
    Tools::OggVorbisStream stream;
    Tools::ReadOggVorbis(Ogg(), stream);
    Tools::EngineMedia media;
    Tools::ConvertToEngineMedia(stream, {}, media);
    SeMediaChunk fmt;
    SeUInt32 a, b, dataSize, dataOffset;
    ParseRiffMediaHeader(
        media.riff.data(), static_cast<SeUInt32>(media.riff.size()), fmt, nullptr, a, b, dataSize, dataOffset, nullptr);
    const uint8_t* data = media.riff.data() + dataOffset;
    SeUInt32 seekSize, firstPacket, memorySize;
    std::memcpy(&seekSize, fmt.data + 40, 4);
    std::memcpy(&firstPacket, fmt.data + 44, 4);
    std::memcpy(&memorySize, fmt.data + 52, 4);
    std::unique_ptr<uint8_t[]> arenaMemory(new uint8_t[memorySize]);
    SeVorbisArena arena(arenaMemory.get(), memorySize);
    SeVorbisSetup setup;
    UnpackVorbisInfo(setup, fmt.data[64], fmt.data[65]);
    UnpackVorbisSetup(
        setup, 2, data + seekSize + 2, static_cast<SeUInt32>(data[seekSize] | data[seekSize + 1] << 8), arena);
    SeVorbisDecoder decoder;
    decoder.Init(&setup, 2);
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state)
    {
        decoder.Reset(0, 0);
        SeUInt32 at = firstPacket;
        for (;;)
        {
            const SeVorbisDecodeResult r =
                decoder.DecodeFrames(media.maxPacketSize, data + at, dataSize - at, true, 1024, out.data());
            at += r.bytesConsumed;
            benchmark::DoNotOptimize(out.data());
            if (r.status != SE_DataReady)
                break;
        }
    }
    decoder.Term();
    MemoryMgr::Term();
}

struct MemoryFile
{
    const std::vector<uint8_t>* bytes;
    size_t at;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source)
{
    auto* m = static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return n / size;
}

void VorbisDecode_Libvorbis(benchmark::State& state)
{
    const std::vector<uint8_t>& ogg = Ogg();
    std::vector<char> out(4 * 1024);
    ov_callbacks callbacks{};
    callbacks.read_func = ReadMemory;
    for (auto _ : state)
    {
        MemoryFile memory{&ogg, 0};
        OggVorbis_File file;
        ov_open_callbacks(&memory, &file, nullptr, 0, callbacks);
        int section = 0;
        while (ov_read(&file, out.data(), static_cast<int>(out.size()), 0, 2, 1, &section) > 0)
            benchmark::DoNotOptimize(out.data());
        ov_clear(&file);
    }
}

void VorbisDecode_StbVorbis(benchmark::State& state)
{
    const std::vector<uint8_t>& ogg = Ogg();
    std::vector<short> out(2 * 1024);
    for (auto _ : state)
    {
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_memory(ogg.data(), static_cast<int>(ogg.size()), &error, nullptr);
        while (stb_vorbis_get_samples_short_interleaved(v, 2, out.data(), static_cast<int>(out.size())) > 0)
            benchmark::DoNotOptimize(out.data());
        stb_vorbis_close(v);
    }
}
} // namespace

BENCHMARK(VorbisDecode_Ours);
BENCHMARK(VorbisDecode_Libvorbis);
BENCHMARK(VorbisDecode_StbVorbis);
BENCHMARK_MAIN();
