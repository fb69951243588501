#include "PackageWriter.h"

#include "ByteWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <tuple>

namespace SE::Tools
{

namespace
{

// UTF-8 to UTF-16 with the letters A-Z lower-cased; a malformed byte is taken as Latin-1.
std::u16string LowerUtf16(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        uint32_t code = length == 4 ? lead & 0x07u : length == 3 ? lead & 0x0Fu : length == 2 ? lead & 0x1Fu : lead;
        bool valid = i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3Fu);
        }
        if (!valid)
        {
            length = 1;
            code = lead;
        }
        i += length;
        if (code >= 'A' && code <= 'Z')
            code += 32;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

uint64_t RoundUp(uint64_t value, uint32_t block)
{
    return (value + block - 1) / block * block;
}

constexpr uint32_t FixedHeaderSize = 28;

}

uint32_t PackageWriter::AddLanguage(std::string_view name)
{
    const std::u16string lower = LowerUtf16(name);
    for (const Language& language : m_languages)
    {
        if (language.name == lower)
            return language.id;
    }
    const uint32_t id = static_cast<uint32_t>(m_languages.size()) + 1;
    m_languages.push_back({lower, id});
    return id;
}

void PackageWriter::Add(
    Table table, uint64_t id, std::vector<uint8_t> bytes, std::string_view language, uint32_t blockSize)
{
    if (blockSize == 0)
        throw std::invalid_argument("a block size of 0");
    if (!language.empty())
        AddLanguage(language);
    m_files.push_back({table, id, std::string(language), std::move(bytes), blockSize});
}

void PackageWriter::AddSoundBank(uint32_t id, std::vector<uint8_t> bytes, std::string_view language, uint32_t blockSize)
{
    Add(Table::SoundBanks, id, std::move(bytes), language, blockSize);
}

void PackageWriter::AddStreamedFile(
    uint32_t id, std::vector<uint8_t> bytes, std::string_view language, uint32_t blockSize)
{
    Add(Table::StreamedFiles, id, std::move(bytes), language, blockSize);
}

void PackageWriter::AddExternalFile(
    uint64_t id, std::vector<uint8_t> bytes, std::string_view language, uint32_t blockSize)
{
    Add(Table::ExternalFiles, id, std::move(bytes), language, blockSize);
}

uint64_t PackageWriter::ExternalFileId(std::string_view name)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : name)
    {
        uint8_t byte = static_cast<uint8_t>(c);
        if (byte >= 'A' && byte <= 'Z')
            byte += 32;
        hash *= 1099511628211ull;
        hash ^= byte;
    }
    return hash;
}

uint32_t PackageWriter::LanguageId(std::string_view name) const
{
    if (name.empty())
        return 0;
    const std::u16string lower = LowerUtf16(name);
    for (const Language& language : m_languages)
    {
        if (language.name == lower)
            return language.id;
    }
    throw std::logic_error("language not listed");
}

uint64_t PackageWriter::HeaderBytes() const
{
    uint64_t size = FixedHeaderSize + 4 + 8 * m_languages.size() + 3 * 4;
    for (const Language& language : m_languages)
        size += 2 * (language.name.size() + 1);
    for (const File& file : m_files)
        size += file.table == Table::ExternalFiles ? 24 : 20;
    return size;
}

std::vector<PackageWriter::Placed> PackageWriter::Place() const
{
    std::vector<Placed> placed;
    uint64_t offset = HeaderBytes();
    for (const File& file : m_files)
    {
        offset = RoundUp(offset, file.blockSize);
        const uint64_t startBlock = offset / file.blockSize;
        if (startBlock > UINT32_MAX || file.bytes.size() > UINT32_MAX)
            throw std::length_error("package too large");
        placed.push_back({&file, LanguageId(file.language), static_cast<uint32_t>(startBlock)});
        offset += file.bytes.size();
    }
    return placed;
}

std::vector<uint8_t> PackageWriter::Header(const std::vector<Placed>& placed) const
{
    // Language map: entries sorted by name in UTF-16 code units, the names after the entries.
    std::vector<Language> languages = m_languages;
    std::sort(languages.begin(), languages.end(), [](const Language& a, const Language& b) { return a.name < b.name; });
    ByteWriter map;
    map.U32(static_cast<uint32_t>(languages.size()));
    uint32_t nameOffset = static_cast<uint32_t>(4 + 8 * languages.size());
    for (const Language& language : languages)
    {
        map.U32(nameOffset).U32(language.id);
        nameOffset += static_cast<uint32_t>(2 * (language.name.size() + 1));
    }
    for (const Language& language : languages)
    {
        for (char16_t unit : language.name)
            map.U16(unit);
        map.U16(0);
    }

    ByteWriter tables[3];
    for (int t = 0; t < 3; ++t)
    {
        std::vector<const Placed*> rows;
        for (const Placed& p : placed)
        {
            if (static_cast<int>(p.file->table) == t)
                rows.push_back(&p);
        }
        std::stable_sort(rows.begin(), rows.end(),
            [](const Placed* a, const Placed* b)
            { return std::tie(a->file->id, a->languageId) < std::tie(b->file->id, b->languageId); });
        tables[t].U32(static_cast<uint32_t>(rows.size()));
        for (const Placed* p : rows)
        {
            if (p->file->table == Table::ExternalFiles)
                tables[t].U64(p->file->id);
            else
                tables[t].U32(static_cast<uint32_t>(p->file->id));
            tables[t].U32(p->file->blockSize).U32(static_cast<uint32_t>(p->file->bytes.size()));
            tables[t].U32(p->startBlock).U32(p->languageId);
        }
    }

    ByteWriter header;
    const uint64_t total = FixedHeaderSize + map.Size() + tables[0].Size() + tables[1].Size() + tables[2].Size();
    header.Text("SEPK").U32(static_cast<uint32_t>(total - 8)).U32(m_version).U32(static_cast<uint32_t>(map.Size()));
    for (const ByteWriter& table : tables)
        header.U32(static_cast<uint32_t>(table.Size()));
    header.Bytes(map.Get());
    for (const ByteWriter& table : tables)
        header.Bytes(table.Get());
    return header.Take();
}

std::vector<uint8_t> PackageWriter::WriteHeader() const
{
    return Header(Place());
}

std::vector<uint8_t> PackageWriter::Write() const
{
    const std::vector<Placed> placed = Place();
    std::vector<uint8_t> out = Header(placed);
    for (const Placed& p : placed)
    {
        out.resize(static_cast<size_t>(p.startBlock) * p.file->blockSize, 0);
        out.insert(out.end(), p.file->bytes.begin(), p.file->bytes.end());
    }
    return out;
}

bool PackageWriter::WriteFile(const std::filesystem::path& path) const
{
    const std::vector<uint8_t> bytes = Write();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}
