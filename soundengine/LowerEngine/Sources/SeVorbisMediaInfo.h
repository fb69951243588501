#pragma once
// The Vorbis fields of a media's format chunk (after the common 24 bytes), the layout of its data
// (seek table, setup packet, audio packets) checked against the data size, and the seek table's
// lookup.
#include "LowerEngine/Media/SeRiffMediaHeader.h"

namespace SE
{
struct SeVorbisMediaInfo
{
    SeUInt32 averageBytesPerSecond = 0;
    SeUInt32 totalFrames = 0;
    SeUInt32 loopStartPacket = 0; // from the first byte after the seek table
    SeUInt32 loopEndPacket = 0;
    SeUInt16 loopBeginExtra = 0; // frames dropped after the jump to the loop start
    SeUInt16 loopEndExtra = 0; // frames trimmed before the loop end
    SeUInt32 seekTableSize = 0;
    SeUInt32 firstPacket = 0; // from the start of the data
    SeUInt16 maxPacketSize = 0;
    SeUInt16 lastGranuleExtra = 0;
    SeUInt32 setupMemorySize = 0;
    SeUInt32 setupId = 0;
    SeUInt8 shortLog2 = 0;
    SeUInt8 longLog2 = 0;
};

// The fields of a format chunk ValidateFormat accepted for Vorbis.
SeVorbisMediaInfo ReadVorbisMediaInfo(const SeMediaChunk& format);

// SE_Success when the seek table, the setup packet, the first packet, the loop's packets and the
// seek table's steps all lie inside the data; SE_InvalidFile otherwise. Out: the setup packet's
// size.
SERESULT CheckVorbisLayout(const SeVorbisMediaInfo& info, const SeUInt8* data, SeUInt32 dataSize, SeUInt32& setupSize);
// The same, for a stream that has read the seek table and the setup packet's size; without the
// table (null) and with a setup size of 0, what the format chunk alone tells.
SERESULT CheckVorbisLayoutOf(
    const SeVorbisMediaInfo& info, const SeUInt8* seekTable, SeUInt32 setupSize, SeUInt32 dataSize);

// The last seek-table step at or before frame: the frame it starts and its byte offset from the
// data start (the first packet for frame 0 or a frame inside the first step); SE_Fail without a
// table.
SERESULT VorbisSeekTableLookup(const SeUInt8* table, SeUInt32 tableSize, SeUInt32 firstPacket, SeUInt32 frame,
    SeUInt32& frameReached, SeUInt32& byteOffset);
} // namespace SE
