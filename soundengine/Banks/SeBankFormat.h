#pragma once
// The byte format of a soundbank: chunk tags, header sizes and the hierarchy item types.
#include "Base/SeTypes.h"

namespace SE
{
// A chunk tag is four letters read as one little-endian word, the first letter lowest.
constexpr uint32_t SeBankTag(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8
        | static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

inline constexpr uint32_t SE_BANK_TAG_BKHD = SeBankTag('B', 'K', 'H', 'D');
inline constexpr uint32_t SE_BANK_TAG_STMG = SeBankTag('S', 'T', 'M', 'G');
inline constexpr uint32_t SE_BANK_TAG_ENVS = SeBankTag('E', 'N', 'V', 'S');
inline constexpr uint32_t SE_BANK_TAG_DIDX = SeBankTag('D', 'I', 'D', 'X');
inline constexpr uint32_t SE_BANK_TAG_DATA = SeBankTag('D', 'A', 'T', 'A');
inline constexpr uint32_t SE_BANK_TAG_HIRC = SeBankTag('H', 'I', 'R', 'C');
inline constexpr uint32_t SE_BANK_TAG_STID = SeBankTag('S', 'T', 'I', 'D');

inline constexpr uint32_t SE_BANK_VERSION = 72;
inline constexpr uint32_t SE_BANK_CHUNK_HEADER_SIZE = 8; // tag, body size
inline constexpr uint32_t SE_BANK_HEADER_BODY_SIZE = 16; // version, bank id, unused, feedback flag
inline constexpr uint32_t SE_BANK_ITEM_HEADER_SIZE = 5; // type byte, body size
inline constexpr uint32_t SE_BANK_MEDIA_ENTRY_SIZE = 12; // media id, offset, size
inline constexpr uint32_t SE_BANK_GRAPH_POINT_SIZE = 12; // f32 x, 32-bit y, interpolation
inline constexpr uint32_t SE_BANK_ID_OFFSET = 12; // bank id inside a bank's bytes
inline constexpr uint32_t SE_BANK_MIN_MEMORY_SIZE = 24; // the chunk header and the whole "BKHD" body

// Hierarchy ("HIRC") item types.
enum SeHircType : uint8_t
{
    SeHircType_State = 1,
    SeHircType_Sound = 2,
    SeHircType_Action = 3,
    SeHircType_Event = 4,
    SeHircType_RandomSequence = 5,
    SeHircType_Switch = 6,
    SeHircType_ActorMixer = 7,
    SeHircType_Bus = 8,
    SeHircType_Layer = 9,
    SeHircType_MusicSegment = 10,
    SeHircType_MusicTrack = 11,
    SeHircType_MusicSwitch = 12,
    SeHircType_MusicPlaylist = 13,
    SeHircType_Attenuation = 14,
    SeHircType_DialogueEvent = 15,
    SeHircType_MotionBus = 16,
    SeHircType_MotionNode = 17,
    SeHircType_EffectShareSet = 18,
    SeHircType_CustomEffect = 19,
    SeHircType_AuxBus = 20,
};

// The 5-byte header of a hierarchy item, as read from the bank.
struct SeBankItemHeader
{
    uint8_t type = 0;
    uint32_t size = 0;
};

// One "DIDX" entry: where a media lies inside the "DATA" body.
struct SeMediaHeader
{
    SeMediaID id = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};
} // namespace SE
