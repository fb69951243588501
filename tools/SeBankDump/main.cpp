// SeBankDump: shows a soundbank's chunks, the kind and id of each hierarchy item, and every media's
// header as the engine reads it (format, loop, markers, ADPCM blocks, Vorbis fields, seek table,
// codebooks), each with a verdict. A loose media file (starting with "RIFF") is shown alone.
//   SeBankDump [--json] file
#include "Banks/SeBankFormat.h"
#include "LowerEngine/Media/SeMediaMarkers.h"
#include "LowerEngine/Media/SeRiffMediaHeader.h"
#include "LowerEngine/Vorbis/SeVorbisArena.h"
#include "LowerEngine/Vorbis/SeVorbisBitReader.h"
#include "LowerEngine/Vorbis/SeVorbisSetup.h"
#include "Memory/SeMemoryMgr.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace SE;

namespace
{
bool g_json = false;

uint32_t U32(const uint8_t* at)
{
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

uint16_t U16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

// Key-value lines in text, or one JSON object.
class Record
{
public:
    void Add(const std::string& key, const std::string& value, bool quoted = false)
    {
        m_fields.push_back({key, quoted ? Quote(value) : value, value});
    }
    void Add(const std::string& key, uint64_t value) { Add(key, std::to_string(value)); }
    std::string Text(const std::string& indent) const
    {
        std::ostringstream out;
        if (g_json)
        {
            out << indent << "{";
            for (size_t i = 0; i < m_fields.size(); ++i)
                out << (i ? "," : "") << Quote(m_fields[i].key) << ":" << m_fields[i].json;
            out << "}";
        }
        else
        {
            for (const Field& f : m_fields)
                out << indent << f.key << ": " << f.text << "\n";
        }
        return out.str();
    }

private:
    struct Field
    {
        std::string key, json, text;
    };
    std::vector<Field> m_fields;
};

const char* Verdict(SERESULT result)
{
    switch (result)
    {
    case SE_Success:
        return "ok";
    case SE_InvalidFile:
        return "malformed (7)";
    case SE_InvalidParameter:
        return "empty (31)";
    case SE_InsufficientMemory:
        return "out of memory (52)";
    default:
        return "refused";
    }
}

void VorbisFields(const SeMediaChunk& fmt, const uint8_t* data, uint32_t dataSize, Record& r)
{
    const uint8_t* f = fmt.data;
    const uint32_t seekSize = U32(f + 40);
    r.Add("totalFrames", U32(f + 24));
    r.Add("loopStartPacket", U32(f + 28));
    r.Add("loopEndPacket", U32(f + 32));
    r.Add("loopBeginExtra", U16(f + 36));
    r.Add("loopEndExtra", U16(f + 38));
    r.Add("seekTableSize", seekSize);
    r.Add("firstPacket", U32(f + 44));
    r.Add("maxPacketSize", U16(f + 48));
    r.Add("lastGranuleExtra", U16(f + 50));
    r.Add("setupMemorySize", U32(f + 52));
    char id[16];
    std::snprintf(id, sizeof(id), "%08x", U32(f + 60));
    r.Add("setupId", id, true);
    r.Add("blockSizes", std::to_string(1u << (f[64] & 31)) + "/" + std::to_string(1u << (f[65] & 31)), true);
    if (seekSize > dataSize)
    {
        r.Add("verdict", "seek table past the data", true);
        return;
    }
    std::string entries;
    uint32_t frame = 0, offset = 0;
    for (uint32_t e = 0; e + 4 <= seekSize; e += 4)
    {
        frame += U16(data + e);
        offset += U16(data + e + 2);
        entries += (entries.empty() ? "" : " ") + std::to_string(frame) + "@" + std::to_string(offset);
    }
    r.Add("seekTable", entries, true);
    if (dataSize - seekSize < 2)
    {
        r.Add("verdict", "no setup packet", true);
        return;
    }
    const uint32_t setupSize = U16(data + seekSize);
    if (setupSize > dataSize - seekSize - 2)
    {
        r.Add("verdict", "setup packet past the data", true);
        return;
    }
    SeVorbisBitReader reader(data + seekSize + 2, setupSize);
    const uint32_t books = reader.Read(8) + 1;
    std::string indexes;
    for (uint32_t i = 0; i < books && !reader.Exhausted(); ++i)
        indexes += (i ? " " : "") + std::to_string(reader.Read(10));
    r.Add("codebooks", indexes, true);
    const uint32_t memorySize = U32(f + 52) < (64u << 20) ? U32(f + 52) : 0;
    std::unique_ptr<uint8_t[]> memory(new uint8_t[memorySize + 16]);
    SeVorbisArena arena(memory.get(), memorySize);
    SeVorbisSetup setup;
    const int info = UnpackVorbisInfo(setup, f[64], f[65]);
    const int unpacked = info == 0 ? UnpackVorbisSetup(setup, U16(f + 2), data + seekSize + 2, setupSize, arena) : info;
    r.Add("setup", unpacked == 0 ? "ok" : info ? "block sizes refused" : "refused", true);
    if (unpacked == 0)
        r.Add("setupBytesUsed", arena.Used());
}

std::string DumpMedia(const uint8_t* media, uint32_t size, const std::string& indent)
{
    Record r;
    CSeMarkerTable markers;
    SeMediaChunk fmt, seek;
    SeUInt32 loopStart = 0, loopEnd = 0, dataSize = 0, dataOffset = 0;
    const SERESULT parsed =
        ParseRiffMediaHeader(media, size, fmt, &markers, loopStart, loopEnd, dataSize, dataOffset, &seek);
    r.Add("header", Verdict(parsed), true);
    if (parsed != SE_Success)
        return r.Text(indent);
    const SERESULT valid = ValidateFormat(fmt);
    r.Add("format", Verdict(valid), true);
    if (fmt.size >= SE_MEDIA_FORMAT_MIN_SIZE)
    {
        const SeMediaFormat format = ReadMediaFormat(fmt);
        char tag[8];
        std::snprintf(tag, sizeof(tag), "0x%04X", format.formatTag);
        r.Add("tag", tag, true);
        r.Add("codec",
            format.formatTag == SE_FORMAT_TAG_PCM             ? "PCM"
                : format.formatTag == SE_FORMAT_TAG_IMA_ADPCM ? "IMA ADPCM"
                : format.formatTag == SE_FORMAT_TAG_VORBIS    ? "Vorbis"
                                                              : "unknown",
            true);
        r.Add("channels", format.channels);
        r.Add("channelMask", format.channelMask);
        r.Add("sampleRate", format.sampleRate);
        r.Add("blockAlign", format.blockAlign);
        r.Add("bitsPerSample", format.bitsPerSample);
        r.Add("dataOffset", dataOffset);
        r.Add("dataSize", dataSize);
        r.Add("dataInFile", dataOffset + static_cast<uint64_t>(dataSize) <= size ? "whole" : "cut short", true);
        r.Add("loop", std::to_string(loopStart) + ".." + std::to_string(loopEnd), true);
        std::string list;
        for (SeUInt32 i = 0; i < markers.Count(); ++i)
            list += (i ? " " : "") + std::to_string(markers[i].cueId) + "@" + std::to_string(markers[i].position)
                + (markers[i].label ? "=" + std::string(markers[i].label) : "");
        r.Add("markers", list, true);
        if (format.formatTag == SE_FORMAT_TAG_IMA_ADPCM && format.blockAlign)
        {
            r.Add("adpcmBlocks", dataSize / format.blockAlign);
            r.Add("adpcmFrames", dataSize / format.blockAlign * 64);
            r.Add("adpcmLeftoverBytes", dataSize % format.blockAlign);
        }
        if (format.formatTag == SE_FORMAT_TAG_VORBIS && valid == SE_Success
            && dataOffset + static_cast<uint64_t>(dataSize) <= size)
            VorbisFields(fmt, media + dataOffset, dataSize, r);
    }
    return r.Text(indent);
}

// The kind of each hierarchy item type, as the bank loader takes it.
const char* ItemKind(uint8_t type)
{
    static const char* const kinds[] = {"unknown", "state", "sound", "action", "event", "random/sequence container",
        "switch container", "actor-mixer", "bus", "layer container", "music segment", "music track", "music switch",
        "music playlist", "attenuation", "dialogue event", "motion bus", "motion node", "effect share-set",
        "custom effect", "auxiliary bus"};
    return type < std::size(kinds) ? kinds[type] : "unknown";
}

// One record per item of a "HIRC" body: its kind, id and size.
std::string DumpItems(const uint8_t* body, uint32_t size)
{
    std::string items;
    const uint32_t count = size >= 4 ? U32(body) : 0;
    uint32_t at = 4;
    for (uint32_t i = 0; i < count && size - at >= 5; ++i)
    {
        const uint8_t type = body[at];
        const uint32_t itemSize = U32(body + at + 1);
        const bool whole = itemSize <= size - at - 5;
        Record r;
        r.Add("item", ItemKind(type), true);
        r.Add("type", type);
        r.Add("id", itemSize >= 4 && whole ? U32(body + at + 5) : 0);
        r.Add("size", itemSize);
        r.Add("verdict", whole ? "ok" : "runs past the chunk", true);
        items += (g_json ? (items.empty() ? "" : ",") : "") + r.Text(g_json ? "" : "  ") + (g_json ? "" : "\n");
        if (!whole)
            break;
        at += 5 + itemSize;
    }
    return items;
}

int DumpBank(const std::vector<uint8_t>& bank)
{
    std::string items;
    std::vector<SeMediaHeader> index;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    std::string chunks;
    size_t at = 0;
    bool first = true;
    while (bank.size() - at >= SE_BANK_CHUNK_HEADER_SIZE)
    {
        const uint32_t tag = U32(bank.data() + at);
        const uint32_t size = U32(bank.data() + at + 4);
        const bool whole = size <= bank.size() - at - 8;
        Record r;
        r.Add("chunk", std::string(reinterpret_cast<const char*>(bank.data() + at), 4), true);
        r.Add("offset", at);
        r.Add("size", size);
        r.Add("verdict", whole ? "ok" : "runs past the file", true);
        chunks += (g_json ? (first ? "" : ",") : "") + r.Text(g_json ? "" : "") + (g_json ? "" : "\n");
        first = false;
        if (!whole)
            break;
        const uint8_t* body = bank.data() + at + 8;
        if (tag == SE_BANK_TAG_HIRC)
            items += DumpItems(body, size);
        if (tag == SE_BANK_TAG_DIDX)
            for (uint32_t i = 0; i + SE_BANK_MEDIA_ENTRY_SIZE <= size; i += SE_BANK_MEDIA_ENTRY_SIZE)
                index.push_back({U32(body + i), U32(body + i + 4), U32(body + i + 8)});
        if (tag == SE_BANK_TAG_DATA)
        {
            data = body;
            dataSize = size;
        }
        at += 8 + size;
    }
    std::string medias;
    for (size_t i = 0; i < index.size(); ++i)
    {
        const SeMediaHeader& m = index[i];
        const bool inside = data && m.offset <= dataSize && m.size <= dataSize - m.offset;
        std::string text = inside ? DumpMedia(data + m.offset, m.size, g_json ? "" : "  ")
                                  : (g_json ? "{\"verdict\":\"outside DATA\"}" : "  verdict: outside DATA\n");
        if (g_json)
            medias += (i ? "," : "") + std::string("{\"id\":") + std::to_string(m.id) + ",\"header\":" + text + "}";
        else
            medias += "media " + std::to_string(m.id) + " (" + std::to_string(m.size) + " bytes at "
                + std::to_string(m.offset) + ")\n" + text;
    }
    if (g_json)
        std::printf("{\"chunks\":[%s],\"items\":[%s],\"media\":[%s]}\n", chunks.c_str(), items.c_str(), medias.c_str());
    else
        std::printf("%s%s%s", chunks.c_str(), items.empty() ? "" : ("items\n" + items).c_str(), medias.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    std::string path;
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--json"))
            g_json = true;
        else
            path = argv[i];
    }
    if (path.empty())
    {
        std::fprintf(stderr, "usage: SeBankDump [--json] file\n");
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "SeBankDump: cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Markers come from the lower-engine pool.
    SePoolTableSettings table{4};
    MemoryMgr::Init(&table);
    g_LEngineDefaultPoolId = MemoryMgr::CreatePool(nullptr, 16 << 20, 64, SeMallocAlloc, 16);
    int status = 0;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
    {
        const std::string text = DumpMedia(bytes.data(), static_cast<uint32_t>(bytes.size()), "");
        std::printf(g_json ? "%s\n" : "%s", text.c_str());
    }
    else
    {
        status = DumpBank(bytes);
    }
    MemoryMgr::Term();
    return status;
}
