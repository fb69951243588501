// fuzz-target-of: soundengine
// Vorbis media end to end: the RIFF header and format, the packed setup unpacked into an arena of
// the size the format asks for (held to 8 MB), then every packet from the first one and from each
// seek entry. Nothing may crash, hang or read outside the input, and the pool comes back whole.
#include "FuzzTarget.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisDecoder.h"
#include "LowerEngine/Vorbis/SeVorbisSetup.h"
#include "Memory/SeMemoryMgr.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace SeVorbisMediaCases {

using namespace SE;

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

SeUInt32 U32(const uint8_t* at)
{
    SeUInt32 v;
    std::memcpy(&v, at, 4);
    return v;
}

SeUInt16 U16(const uint8_t* at)
{
    return static_cast<SeUInt16>(at[0] | at[1] << 8);
}

SeUInt32 PoolUsed()
{
    MemoryMgr::PoolMemInfo info{};
    MemoryMgr::GetPoolMemoryUsed(g_LEngineDefaultPoolId, info);
    return info.uUsed;
}

void DecodeFrom(const SeVorbisSetup& setup, SeUInt32 channels, const uint8_t* data, SeUInt32 bytes, SeUInt32 maxPacket,
    SeUInt16 beginSkip, SeUInt16 endTrim)
{
    SeVorbisDecoder decoder;
    if (decoder.Init(&setup, channels) != 0)
        return;
    decoder.Reset(beginSkip, endTrim);
    std::vector<int16_t> out(1024 * channels + 1, 0x5A5A);
    SeUInt32 at = 0;
    for (int guard = 0; guard < 10000 && at <= bytes; ++guard) {
        const SeVorbisDecodeResult r = decoder.DecodeFrames(maxPacket, data + at, bytes - at, true, 1024, out.data());
        Check(r.framesWritten <= 1024 && out.back() == 0x5A5A);
        at += r.bytesConsumed;
        if (r.status != SE_DataReady)
            break;
    }
}
} // namespace

LF_FUZZ_TARGET(SeVorbisMedia, const uint8_t* input, size_t size)
{
    static bool ready = [] {
        SePoolTableSettings table{4};
        MemoryMgr::Init(&table);
        g_LEngineDefaultPoolId = MemoryMgr::CreatePool(nullptr, 4 << 20, 64, SeMallocAlloc, 16);
        return g_LEngineDefaultPoolId != SE_INVALID_POOL_ID;
    }();
    Check(ready);
    const SeUInt32 baseline = PoolUsed();
    std::vector<uint8_t> media(input, input + size);
    SeMediaChunk fmt, seek;
    SeUInt32 loopStart = 0, loopEnd = 0, dataSize = 0, dataOffset = 0;
    if (ParseRiffMediaHeader(media.data(), static_cast<SeUInt32>(media.size()), fmt, nullptr, loopStart, loopEnd,
            dataSize, dataOffset, &seek)
            != SE_Success
        || ValidateFormat(fmt) != SE_Success)
        return 0;
    const SeMediaFormat format = ReadMediaFormat(fmt);
    if (format.formatTag != SE_FORMAT_TAG_VORBIS)
        return 0;
    const uint8_t* data = media.data() + dataOffset;
    const SeUInt32 available = static_cast<SeUInt32>(media.size()) - dataOffset;
    dataSize = dataSize < available ? dataSize : available;
    const SeUInt32 seekSize = U32(fmt.data + 40);
    const SeUInt32 maxPacket = U16(fmt.data + 48);
    SeUInt32 memorySize = U32(fmt.data + 52);
    if (memorySize > (8u << 20))
        memorySize = 8u << 20;
    if (seekSize > dataSize || dataSize - seekSize < 2)
        return 0;
    const SeUInt32 setupSize = U16(data + seekSize);
    if (setupSize > dataSize - seekSize - 2)
        return 0;
    std::vector<uint8_t> arenaMemory(memorySize + 16);
    SeVorbisArena arena(arenaMemory.data(), memorySize);
    SeVorbisSetup setup;
    if (UnpackVorbisInfo(setup, fmt.data[64], fmt.data[65]) != 0
        || UnpackVorbisSetup(setup, format.channels, data + seekSize + 2, setupSize, arena) != 0)
        return 0;
    const SeUInt32 firstPacket = seekSize + 2 + setupSize;
    DecodeFrom(setup, format.channels, data + firstPacket, dataSize - firstPacket, maxPacket, 0, U16(fmt.data + 50));
    // From every seek entry that lands inside the data.
    SeUInt32 offset = 0;
    for (SeUInt32 e = 0; e + 4 <= seekSize && e < 64; e += 4) {
        offset += U16(data + e + 2);
        if (seekSize + offset < dataSize)
            DecodeFrom(
                setup, format.channels, data + seekSize + offset, dataSize - seekSize - offset, maxPacket, 1000, 0);
    }
    Check(PoolUsed() == baseline);
    return 0;
}

} // namespace SeVorbisMediaCases
