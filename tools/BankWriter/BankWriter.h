#pragma once
// Writes soundbanks from a BankDescription, for tests and tools. Chunks come in the order
// "BKHD", "STMG", "ENVS", "DIDX", "DATA", "HIRC", "STID", then the extra chunks.
#include "BankDescription.h"

#include <filesystem>
#include <vector>

namespace SE::Tools
{

// A property of a state item: its id and its 32-bit value.
struct BankStateProperty
{
    uint8_t propertyId = 0;
    uint32_t valueBits = 0;

    static BankStateProperty Float(uint8_t propertyId, float value);
};

class BankWriter
{
public:
    static std::vector<uint8_t> Write(const BankDescription& bank);
    static bool WriteFile(const BankDescription& bank, const std::filesystem::path& path);
    // A media as the streamed file "<id>.wem" in the folder, where a stream opened by the media's
    // id finds it.
    static bool WriteStreamedMedia(const BankMedia& media, const std::filesystem::path& folder);
    // Where the bytes of a media begin in the written file (what a source record's offset
    // names); 0 when the bank does not carry it.
    static uint32_t MediaFileOffset(const BankDescription& bank, uint32_t mediaId);

    // The tag word of a four-letter chunk name, first letter in the lowest byte.
    static uint32_t Tag(const char* name);
    // A chunk: tag, body size, body.
    static std::vector<uint8_t> Frame(uint32_t tag, const std::vector<uint8_t>& body);

    // Item type 1: state id, property count, the ids, then the values.
    static BankItem StateItem(uint32_t stateId, const std::vector<BankStateProperty>& properties = {});
    // Item type 4: event id, action count, the action ids in execution order.
    static BankItem EventItem(uint32_t eventId, const std::vector<uint32_t>& actionIds = {});

    static std::vector<uint8_t> SettingsBody(const BankProjectSettings& settings);
    static std::vector<uint8_t> EnvironmentBody(const BankEnvironment& environment);
};

}
