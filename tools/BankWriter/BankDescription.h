#pragma once
// What a soundbank written by BankWriter contains. Chunks are written only for the parts that
// are given; everything is little-endian in the file.
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace SE::Tools
{

// A curve point: x, then y either as a float or (switch curves) as a state id, then the
// interpolation of the segment that starts here.
struct BankGraphPoint
{
    float x = 0.0f;
    uint32_t yBits = 0;
    uint32_t interpolation = 4;

    static BankGraphPoint Value(float x, float y, uint32_t interpolation = 4)
    {
        uint32_t bits;
        std::memcpy(&bits, &y, 4);
        return {x, bits, interpolation};
    }
    static BankGraphPoint Switch(float x, uint32_t stateId, uint32_t interpolation = 9)
    {
        return {x, stateId, interpolation};
    }
};

struct BankStateTransition
{
    uint32_t fromState = 0;
    uint32_t toState = 0;
    uint32_t timeMs = 0;
};

struct BankStateGroup
{
    uint32_t groupId = 0;
    uint32_t defaultTimeMs = 0;
    std::vector<BankStateTransition> transitions;
};

struct BankSwitchMapping
{
    uint32_t switchGroupId = 0;
    uint32_t gameParameterId = 0;
    std::vector<BankGraphPoint> points;
};

struct BankGameParameter
{
    uint32_t gameParameterId = 0;
    float defaultValue = 0.0f;
};

// "STMG": the project settings carried by the initialisation bank.
struct BankProjectSettings
{
    float volumeThresholdDb = -96.3f;
    uint16_t maxVoices = 255;
    std::vector<BankStateGroup> stateGroups;
    std::vector<BankSwitchMapping> switchMappings;
    std::vector<BankGameParameter> gameParameters;
};

struct BankCurve
{
    bool enabled = false;
    uint8_t scaling = 0;
    std::vector<BankGraphPoint> points;
};

// "ENVS": obstruction volume, obstruction low-pass, occlusion volume, occlusion low-pass.
struct BankEnvironment
{
    std::array<BankCurve, 4> curves;
};

// One media of "DIDX"/"DATA".
struct BankMedia
{
    uint32_t mediaId = 0;
    std::vector<uint8_t> bytes;
};

// One "HIRC" item: its type and its body (whose first u32 is the object id).
struct BankItem
{
    uint8_t type = 0;
    std::vector<uint8_t> body;
};

// One "STID" entry: a bank id and its file name without the extension.
struct BankFileName
{
    uint32_t bankId = 0;
    std::string name;
};

// Any chunk, written as it is (after the known ones).
struct BankChunk
{
    uint32_t tag = 0;
    std::vector<uint8_t> body;
};

struct BankDescription
{
    uint32_t version = 72;
    uint32_t bankId = 0;
    uint32_t feedback = 0;
    std::vector<uint8_t> headerExtra; // appended to the 16 bytes of "BKHD"
    std::optional<BankProjectSettings> settings;
    std::optional<BankEnvironment> environment;
    std::vector<BankMedia> media;
    uint32_t mediaAlignment = 16; // offset alignment of each media inside "DATA"
    std::vector<BankItem> items;
    std::vector<BankFileName> bankNames;
    std::vector<BankChunk> extraChunks;
};

}
