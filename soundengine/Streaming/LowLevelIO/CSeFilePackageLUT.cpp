#include "Streaming/LowLevelIO/CSeFilePackageLUT.h"

#include <cstring>

namespace SE::StreamMgr
{
namespace
{
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

SeWChar Lower(SeWChar c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<SeWChar>(c + 32) : c;
}

constexpr uint32_t LanguageEntrySize = 8;

uint32_t EntrySize(CSeFilePackageLUT::Table table)
{
    return table == CSeFilePackageLUT::Table::ExternalFiles ? 24 : 20;
}
} // namespace

SERESULT CSeFilePackageLUT::Setup(const uint8_t* header, uint64_t headerBytes)
{
    *this = CSeFilePackageLUT();
    if (headerBytes < FixedHeaderSize || ReadU32(header + 8) == 0)
        return SE_Fail;
    const uint32_t langMapSize = ReadU32(header + 12);
    const uint32_t sizes[3] = {ReadU32(header + 16), ReadU32(header + 20), ReadU32(header + 24)};
    if (FixedHeaderSize + static_cast<uint64_t>(langMapSize) + sizes[0] + sizes[1] + sizes[2] > headerBytes)
        return SE_Fail;

    const uint8_t* cursor = header + FixedHeaderSize;
    if (langMapSize)
    {
        if (langMapSize < 4)
            return SE_Fail;
        const uint32_t count = ReadU32(cursor);
        if (4 + static_cast<uint64_t>(count) * LanguageEntrySize > langMapSize)
            return SE_Fail;
        // Every name lies in the map and ends there.
        for (uint32_t i = 0; i < count; ++i)
        {
            uint64_t offset = ReadU32(cursor + 4 + i * LanguageEntrySize);
            for (;; offset += 2)
            {
                if (offset + 2 > langMapSize)
                    return SE_Fail;
                if (ReadU16(cursor + offset) == 0)
                    break;
            }
        }
        m_pLangMap = cursor;
        m_uLangMapSize = langMapSize;
        m_uNumLanguages = count;
    }
    cursor += langMapSize;

    for (int t = 0; t < 3; ++t)
    {
        const uint32_t size = sizes[t];
        if (size)
        {
            if (size < 4)
                return SE_Fail;
            const uint32_t count = ReadU32(cursor);
            if (4 + static_cast<uint64_t>(count) * EntrySize(static_cast<Table>(t)) > size)
                return SE_Fail;
            m_tables[t] = SeTableView{cursor + 4, count};
            for (uint32_t i = 0; i < count; ++i)
            {
                if (ReadEntry(static_cast<Table>(t), i).uBlockSize == 0)
                {
                    *this = CSeFilePackageLUT();
                    return SE_Fail;
                }
            }
        }
        cursor += size;
    }
    return SE_Success;
}

SeFilePackageEntry CSeFilePackageLUT::ReadEntry(Table table, uint32_t index) const
{
    const uint8_t* p = m_tables[static_cast<int>(table)].entries + static_cast<size_t>(index) * EntrySize(table);
    SeFilePackageEntry entry;
    if (table == Table::ExternalFiles)
    {
        entry.fileID = ReadU32(p) | static_cast<uint64_t>(ReadU32(p + 4)) << 32;
        p += 8;
    }
    else
    {
        entry.fileID = ReadU32(p);
        p += 4;
    }
    entry.uBlockSize = ReadU32(p);
    entry.uFileSize = ReadU32(p + 4);
    entry.uStartBlock = ReadU32(p + 8);
    entry.uLanguageID = ReadU32(p + 12);
    return entry;
}

int CSeFilePackageLUT::CompareLanguage(uint32_t index, const SeWChar* languageName) const
{
    const uint8_t* name = m_pLangMap + ReadU32(m_pLangMap + 4 + index * LanguageEntrySize);
    for (size_t i = 0;; ++i)
    {
        const SeWChar mapUnit = ReadU16(name + 2 * i);
        const SeWChar unit = Lower(languageName[i]);
        if (mapUnit != unit)
            return mapUnit < unit ? -1 : 1;
        if (unit == 0)
            return 0;
    }
}

uint32_t CSeFilePackageLUT::FindLanguageID(const SeWChar* languageName) const
{
    uint32_t low = 0;
    uint32_t high = m_uNumLanguages;
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        const int order = CompareLanguage(middle, languageName);
        if (order == 0)
            return ReadU32(m_pLangMap + 4 + middle * LanguageEntrySize + 4);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}

bool CSeFilePackageLUT::SetCurrentLanguage(const SeWChar* languageName)
{
    m_uCurLangID = 0;
    if (!m_pLangMap || !languageName)
        return true;
    const uint32_t id = FindLanguageID(languageName);
    if (id == 0 && m_uNumLanguages >= 2)
        return false;
    m_uCurLangID = static_cast<uint16_t>(id);
    return true;
}

bool CSeFilePackageLUT::LookupFile(
    Table table, uint64_t fileId, bool languageSpecific, SeFilePackageEntry& outEntry) const
{
    const uint32_t language = languageSpecific ? m_uCurLangID : 0;
    uint32_t low = 0;
    uint32_t high = m_tables[static_cast<int>(table)].count;
    while (low < high)
    {
        const uint32_t middle = low + (high - low) / 2;
        const SeFilePackageEntry entry = ReadEntry(table, middle);
        if (entry.fileID == fileId && entry.uLanguageID == language)
        {
            outEntry = entry;
            return true;
        }
        if (entry.fileID < fileId || (entry.fileID == fileId && entry.uLanguageID < language))
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}
} // namespace SE::StreamMgr
