#pragma once

// A Vorbis setup in the engine's compact form (codebooks by library index, then floors of type 1,
// residues, mappings and modes without type fields), unpacked once into a bump arena and shared.

#include "Base/SeTypes.h"
#include "LowerEngine/Vorbis/SeVorbisCodebook.h"

namespace SE
{
class SeVorbisArena;

inline constexpr SeUInt32 SE_VORBIS_MAX_CHANNELS = 6;
inline constexpr SeUInt32 SE_VORBIS_FLOOR1_MAX_VALUES = 65;

struct SeVorbisFloor1
{
    SeUInt32 partitions = 0;
    SeUInt8 partitionClass[32] = {};
    SeUInt8 classDimensions[16] = {};
    SeUInt8 classSubclasses[16] = {};
    SeUInt8 classMasterbook[16] = {};
    SeInt16 subclassBooks[16][8] = {};
    SeUInt32 multiplier = 1;
    SeUInt32 values = 0;
    SeUInt16 x[SE_VORBIS_FLOOR1_MAX_VALUES] = {};
    SeUInt8 sorted[SE_VORBIS_FLOOR1_MAX_VALUES] = {}; // value indexes in rising x
    SeUInt8 low[SE_VORBIS_FLOOR1_MAX_VALUES] = {};
    SeUInt8 high[SE_VORBIS_FLOOR1_MAX_VALUES] = {};
};

struct SeVorbisResidue
{
    SeUInt32 type = 0;
    SeUInt32 begin = 0;
    SeUInt32 end = 0;
    SeUInt32 partitionSize = 0;
    SeUInt32 classifications = 0;
    SeUInt32 classbook = 0;
    SeInt16 books[64][8] = {}; // per classification and pass; -1 unused
};

struct SeVorbisMapping
{
    SeUInt32 submaps = 1;
    SeUInt32 couplingSteps = 0;
    SeUInt8 magnitude[256] = {};
    SeUInt8 angle[256] = {};
    SeUInt8 mux[SE_VORBIS_MAX_CHANNELS] = {};
    SeUInt8 submapFloor[16] = {};
    SeUInt8 submapResidue[16] = {};
};

struct SeVorbisMode
{
    bool blockFlag = false;
    SeUInt32 mapping = 0;
};

struct SeVorbisSetup
{
    SeUInt32 shortSize = 0;
    SeUInt32 longSize = 0;
    SeUInt32 channels = 0;
    SeUInt32 codebookCount = 0;
    SeVorbisCodebook* codebooks = nullptr;
    SeUInt32 floorCount = 0;
    SeVorbisFloor1* floors = nullptr;
    SeUInt32 residueCount = 0;
    SeVorbisResidue* residues = nullptr;
    SeUInt32 mappingCount = 0;
    SeVorbisMapping* mappings = nullptr;
    SeUInt32 modeCount = 0;
    SeVorbisMode modes[64] = {};
};

inline constexpr int SE_VORBIS_BAD_HEADER = -133;
inline constexpr int SE_VORBIS_BAD_SETUP = -1;

// Block sizes from their log2 values: 0, or -133 outside 256 .. 4096 or short above long (those
// sizes have no window table).
int UnpackVorbisInfo(SeVorbisSetup& setup, SeUInt32 shortLog2, SeUInt32 longLog2);
// 0, or -1 for a setup that reads out of range, refers past a count, sets reserved bits, runs out
// of bits or of arena, or has floor X values repeated or more than 65 of them.
int UnpackVorbisSetup(
    SeVorbisSetup& setup, SeUInt32 channels, const SeUInt8* packet, SeUInt32 size, SeVorbisArena& arena);
} // namespace SE
