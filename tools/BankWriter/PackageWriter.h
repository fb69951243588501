#pragma once
// Writes "SEPK" file packages for tests and tools: soundbanks, streamed files and external files,
// each found by id (and language) through the look-up tables of the package header.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace SE::Tools
{

class PackageWriter
{
public:
    // Which look-up table of the header lists a file.
    enum class Table
    {
        SoundBanks,
        StreamedFiles,
        ExternalFiles
    };

    struct File
    {
        Table table;
        uint64_t id; // 32-bit for soundbanks and streamed files
        std::string language; // UTF-8; empty for a file that does not depend on the language
        std::vector<uint8_t> bytes;
        uint32_t blockSize; // the file's data starts on a multiple of it
    };

    void SetVersion(uint32_t version) { m_version = version; }

    // Lists a language even when no file uses it; returns its id (1, 2 ... in order of first
    // use). Names are stored lower-cased (letters A-Z only) as UTF-16.
    uint32_t AddLanguage(std::string_view name);

    void AddSoundBank(uint32_t id, std::vector<uint8_t> bytes, std::string_view language = {}, uint32_t blockSize = 1);
    void AddStreamedFile(
        uint32_t id, std::vector<uint8_t> bytes, std::string_view language = {}, uint32_t blockSize = 1);
    void AddExternalFile(
        uint64_t id, std::vector<uint8_t> bytes, std::string_view language = {}, uint32_t blockSize = 1);
    // The external-file id of a file name: 64-bit FNV-1 of the name with A-Z lower-cased.
    static uint64_t ExternalFileId(std::string_view name);

    // The header, then each file's data at its start block.
    std::vector<uint8_t> Write() const;
    bool WriteFile(const std::filesystem::path& path) const;
    // The header alone, 8 + the header size written in it.
    std::vector<uint8_t> WriteHeader() const;

private:
    struct Language
    {
        std::u16string name;
        uint32_t id;
    };
    struct Placed
    {
        const File* file;
        uint32_t languageId;
        uint32_t startBlock;
    };

    void Add(Table table, uint64_t id, std::vector<uint8_t> bytes, std::string_view language, uint32_t blockSize);
    uint32_t LanguageId(std::string_view name) const;
    uint64_t HeaderBytes() const;
    std::vector<Placed> Place() const;
    std::vector<uint8_t> Header(const std::vector<Placed>& placed) const;

    uint32_t m_version = 1;
    std::vector<Language> m_languages;
    std::vector<File> m_files;
};

}
