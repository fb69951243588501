#include "LowerEngine/Sources/SeVorbisMediaInfo.h"

#include <cstring>

namespace SE
{
namespace
{
SeUInt32 U32(const SeUInt8* at)
{
    return static_cast<SeUInt32>(at[0]) | static_cast<SeUInt32>(at[1]) << 8 | static_cast<SeUInt32>(at[2]) << 16
        | static_cast<SeUInt32>(at[3]) << 24;
}

SeUInt16 U16(const SeUInt8* at)
{
    return static_cast<SeUInt16>(at[0] | at[1] << 8);
}
} // namespace

SeVorbisMediaInfo ReadVorbisMediaInfo(const SeMediaChunk& format)
{
    const SeUInt8* f = format.data;
    SeVorbisMediaInfo info;
    info.averageBytesPerSecond = U32(f + 8);
    info.totalFrames = U32(f + 24);
    info.loopStartPacket = U32(f + 28);
    info.loopEndPacket = U32(f + 32);
    info.loopBeginExtra = U16(f + 36);
    info.loopEndExtra = U16(f + 38);
    info.seekTableSize = U32(f + 40);
    info.firstPacket = U32(f + 44);
    info.maxPacketSize = U16(f + 48);
    info.lastGranuleExtra = U16(f + 50);
    info.setupMemorySize = U32(f + 52);
    info.setupId = U32(f + 60);
    info.shortLog2 = f[64];
    info.longLog2 = f[65];
    return info;
}

SERESULT CheckVorbisLayout(const SeVorbisMediaInfo& info, const SeUInt8* data, SeUInt32 dataSize, SeUInt32& setupSize)
{
    setupSize = 0;
    if (static_cast<SeUInt64>(info.seekTableSize) + 2 > dataSize)
        return SE_InvalidFile;
    setupSize = U16(data + info.seekTableSize);
    return CheckVorbisLayoutOf(info, data, setupSize, dataSize);
}

SERESULT CheckVorbisLayoutOf(
    const SeVorbisMediaInfo& info, const SeUInt8* seekTable, SeUInt32 setupSize, SeUInt32 dataSize)
{
    // 64-bit sums: no field can wrap another past the data.
    const SeUInt64 table = info.seekTableSize;
    if (table + 2 > dataSize || info.maxPacketSize == 0)
        return SE_InvalidFile;
    const SeUInt64 packets = table + 2 + setupSize;
    if (packets > dataSize || info.firstPacket < packets || info.firstPacket > dataSize)
        return SE_InvalidFile;
    if (info.loopStartPacket > info.loopEndPacket || table + info.loopEndPacket > dataSize
        || table + info.loopStartPacket < info.firstPacket)
        return SE_InvalidFile;
    SeUInt64 bytes = 0;
    for (SeUInt32 at = 0; seekTable && at + 4 <= info.seekTableSize; at += 4)
        bytes += U16(seekTable + at + 2);
    return table + bytes <= dataSize ? SE_Success : SE_InvalidFile;
}

SERESULT VorbisSeekTableLookup(const SeUInt8* table, SeUInt32 tableSize, SeUInt32 firstPacket, SeUInt32 frame,
    SeUInt32& frameReached, SeUInt32& byteOffset)
{
    frameReached = 0;
    byteOffset = firstPacket;
    if (frame == 0)
        return SE_Success;
    if (!table || tableSize < 4)
        return SE_Fail;
    SeUInt64 frames = 0;
    SeUInt64 bytes = 0;
    bool passed = false;
    for (SeUInt32 at = 0; at + 4 <= tableSize; at += 4)
    {
        const SeUInt16 stepFrames = U16(table + at);
        if (frames + stepFrames > frame)
            break;
        frames += stepFrames;
        bytes += U16(table + at + 2);
        passed = true;
    }
    if (passed)
    {
        frameReached = static_cast<SeUInt32>(frames);
        byteOffset = static_cast<SeUInt32>(tableSize + bytes);
    }
    return SE_Success;
}
} // namespace SE
