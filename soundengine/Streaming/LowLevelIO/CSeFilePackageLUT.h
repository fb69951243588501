#pragma once

#include "Streaming/SeStreamTypes.h"

namespace SE::StreamMgr
{
// One file of a package's tables.
struct SeFilePackageEntry
{
    uint64_t fileID;
    uint32_t uBlockSize;
    uint32_t uFileSize;
    uint32_t uStartBlock; // the data starts at start block x block size in the package
    uint32_t uLanguageID; // 0 for a file that does not depend on the language
};

// The look-up tables of a file package's header ("SEPK"): the language map, the soundbank and
// streamed-file tables by 32-bit id and the external-file table by 64-bit name hash, each sorted
// by id, then language.
class CSeFilePackageLUT
{
public:
    enum class Table
    {
        SoundBanks,
        StreamedFiles,
        ExternalFiles,
    };

    // Fixed part of the header: magic, header size, version and the four table sizes.
    static constexpr uint32_t FixedHeaderSize = 28;

    CSeFilePackageLUT() = default;
    virtual ~CSeFilePackageLUT() = default;

    // The whole header, 8 + header size bytes, kept by the caller. 2 when it is inconsistent:
    // a zero version, tables that overrun the header or their own size, a language name outside
    // the map, or a file with a block size of 0.
    SERESULT Setup(const uint8_t* header, uint64_t headerBytes);

    // The language's id in the map (its letters A-Z compared lower-cased), or 0.
    uint32_t FindLanguageID(const SeWChar* languageName) const;
    // Follows a language change; false when the map of two or more languages lacks the language.
    bool SetCurrentLanguage(const SeWChar* languageName);
    uint16_t GetCurrentLanguageID() const { return m_uCurLangID; }

    uint32_t GetNumLanguages() const { return m_uNumLanguages; }
    uint32_t GetNumFiles(Table table) const { return m_tables[static_cast<int>(table)].count; }

    // The entry for (id, current language) of a language-specific request, else (id, 0).
    bool LookupFile(Table table, uint64_t fileId, bool languageSpecific, SeFilePackageEntry& outEntry) const;

private:
    struct SeTableView
    {
        const uint8_t* entries = nullptr;
        uint32_t count = 0;
    };

    SeFilePackageEntry ReadEntry(Table table, uint32_t index) const;
    // -1, 0 or 1 as the map's name at that index orders against the name.
    int CompareLanguage(uint32_t index, const SeWChar* languageName) const;

    uint16_t m_uCurLangID = 0;
    const uint8_t* m_pLangMap = nullptr;
    uint32_t m_uLangMapSize = 0;
    uint32_t m_uNumLanguages = 0;
    SeTableView m_tables[3];
};
} // namespace SE::StreamMgr
