#include "BankWriter.h"

#include "ByteWriter.h"

#include <cstring>
#include <string>
#include <fstream>

namespace SE::Tools
{

namespace
{

void WritePoints(ByteWriter& out, const std::vector<BankGraphPoint>& points)
{
    for (const BankGraphPoint& point : points)
        out.F32(point.x).U32(point.yBits).U32(point.interpolation);
}

void Append(std::vector<uint8_t>& file, uint32_t tag, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> chunk = BankWriter::Frame(tag, body);
    file.insert(file.end(), chunk.begin(), chunk.end());
}

}

BankStateProperty BankStateProperty::Float(uint8_t propertyId, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return {propertyId, bits};
}

uint32_t BankWriter::Tag(const char* name)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0]))
        | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8
        | static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

std::vector<uint8_t> BankWriter::Frame(uint32_t tag, const std::vector<uint8_t>& body)
{
    ByteWriter out;
    out.U32(tag).U32(static_cast<uint32_t>(body.size())).Bytes(body);
    return out.Take();
}

BankItem BankWriter::StateItem(uint32_t stateId, const std::vector<BankStateProperty>& properties)
{
    ByteWriter out;
    out.U32(stateId).U8(static_cast<uint8_t>(properties.size()));
    for (const BankStateProperty& property : properties)
        out.U8(property.propertyId);
    for (const BankStateProperty& property : properties)
        out.U32(property.valueBits);
    return {1, out.Take()};
}

BankItem BankWriter::EventItem(uint32_t eventId, const std::vector<uint32_t>& actionIds)
{
    ByteWriter out;
    out.U32(eventId).U32(static_cast<uint32_t>(actionIds.size()));
    for (uint32_t id : actionIds)
        out.U32(id);
    return {4, out.Take()};
}

std::vector<uint8_t> BankWriter::SettingsBody(const BankProjectSettings& settings)
{
    ByteWriter out;
    out.F32(settings.volumeThresholdDb).U16(settings.maxVoices);
    out.U32(static_cast<uint32_t>(settings.stateGroups.size()));
    for (const BankStateGroup& group : settings.stateGroups)
    {
        out.U32(group.groupId).U32(group.defaultTimeMs).U32(static_cast<uint32_t>(group.transitions.size()));
        for (const BankStateTransition& transition : group.transitions)
            out.U32(transition.fromState).U32(transition.toState).U32(transition.timeMs);
    }
    out.U32(static_cast<uint32_t>(settings.switchMappings.size()));
    for (const BankSwitchMapping& mapping : settings.switchMappings)
    {
        out.U32(mapping.switchGroupId).U32(mapping.gameParameterId).U32(static_cast<uint32_t>(mapping.points.size()));
        WritePoints(out, mapping.points);
    }
    out.U32(static_cast<uint32_t>(settings.gameParameters.size()));
    for (const BankGameParameter& parameter : settings.gameParameters)
        out.U32(parameter.gameParameterId).F32(parameter.defaultValue);
    return out.Take();
}

std::vector<uint8_t> BankWriter::EnvironmentBody(const BankEnvironment& environment)
{
    ByteWriter out;
    for (const BankCurve& curve : environment.curves)
    {
        out.U8(curve.enabled ? 1 : 0).U8(curve.scaling).U16(static_cast<uint16_t>(curve.points.size()));
        WritePoints(out, curve.points);
    }
    return out.Take();
}

std::vector<uint8_t> BankWriter::Write(const BankDescription& bank)
{
    std::vector<uint8_t> file;

    ByteWriter header;
    header.U32(bank.version).U32(bank.bankId).U32(0).U32(bank.feedback).Bytes(bank.headerExtra);
    Append(file, Tag("BKHD"), header.Get());

    if (bank.settings)
        Append(file, Tag("STMG"), SettingsBody(*bank.settings));
    if (bank.environment)
        Append(file, Tag("ENVS"), EnvironmentBody(*bank.environment));

    if (!bank.media.empty())
    {
        ByteWriter index;
        ByteWriter data;
        for (const BankMedia& media : bank.media)
        {
            if (bank.mediaAlignment > 1)
                data.PadTo(bank.mediaAlignment);
            index.U32(media.mediaId)
                .U32(static_cast<uint32_t>(data.Size()))
                .U32(static_cast<uint32_t>(media.bytes.size()));
            data.Bytes(media.bytes);
        }
        Append(file, Tag("DIDX"), index.Get());
        Append(file, Tag("DATA"), data.Get());
    }

    if (!bank.items.empty())
    {
        ByteWriter hierarchy;
        hierarchy.U32(static_cast<uint32_t>(bank.items.size()));
        for (const BankItem& item : bank.items)
            hierarchy.U8(item.type).U32(static_cast<uint32_t>(item.body.size())).Bytes(item.body);
        Append(file, Tag("HIRC"), hierarchy.Get());
    }

    if (!bank.bankNames.empty())
    {
        ByteWriter names;
        names.U32(1).U32(static_cast<uint32_t>(bank.bankNames.size()));
        for (const BankFileName& entry : bank.bankNames)
            names.U32(entry.bankId).U8(static_cast<uint8_t>(entry.name.size())).Text(entry.name);
        Append(file, Tag("STID"), names.Get());
    }

    for (const BankChunk& chunk : bank.extraChunks)
        Append(file, chunk.tag, chunk.body);
    return file;
}

uint32_t BankWriter::MediaFileOffset(const BankDescription& bank, uint32_t mediaId)
{
    BankDescription media = bank;
    media.items.clear();
    const std::vector<uint8_t> file = Write(media);
    auto u32 = [&file](size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, file.data() + at, 4);
        return value;
    };
    uint32_t inData = 0;
    bool found = false;
    for (size_t at = 0; at + 8 <= file.size(); at += 8 + u32(at + 4))
    {
        const uint32_t tag = u32(at);
        const uint32_t size = u32(at + 4);
        if (tag == Tag("DIDX"))
        {
            for (size_t entry = at + 8; entry + 12 <= at + 8 + size; entry += 12)
            {
                if (u32(entry) == mediaId)
                {
                    inData = u32(entry + 4);
                    found = true;
                }
            }
        }
        else if (tag == Tag("DATA") && found)
        {
            return static_cast<uint32_t>(at + 8) + inData;
        }
    }
    return 0;
}

namespace
{
bool WriteBytes(const std::vector<uint8_t>& bytes, const std::filesystem::path& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
}

bool BankWriter::WriteFile(const BankDescription& bank, const std::filesystem::path& path)
{
    return WriteBytes(Write(bank), path);
}

bool BankWriter::WriteStreamedMedia(const BankMedia& media, const std::filesystem::path& folder)
{
    return WriteBytes(media.bytes, folder / (std::to_string(media.mediaId) + ".wem"));
}

}
