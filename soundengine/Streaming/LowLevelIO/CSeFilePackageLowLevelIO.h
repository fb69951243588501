#pragma once

#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"
#include "Streaming/LowLevelIO/CSeFilePackage.h"

namespace SE::StreamMgr
{
// The low-level I/O of the game: files are looked up in the loaded file packages, newest first,
// before they are opened on disk.
class CSeFilePackageLowLevelIO : public CSeDefaultIOHookBlocking
{
public:
    CSeFilePackageLowLevelIO() = default;

    // Loads a package by name (opened like any file, under the base path). SE_Success, or
    // SE_InvalidLanguage when the current language is missing from a package of two or more
    // languages (it stays loaded); the package id is the name's id. The header memory comes from
    // the given pool, or from a pool of its own with -1.
    SERESULT LoadFilePackage(const SeWChar* fileName, uint32_t& outPackageId, SeMemPoolId poolId = SE_INVALID_POOL_ID);
    // SE_Fail when no package has that id.
    SERESULT UnloadFilePackage(uint32_t packageId);
    SERESULT UnloadAllFilePackages();
    uint32_t GetNumPackages() const { return m_uNumPackages; }

    // Unloads every package and leaves the manager (language observer, resolver, device).
    void Term() override;

    SERESULT OpenById(
        SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc) override;
    SERESULT OpenByName(const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen,
        SeFileDesc& outDesc) override;
    // Files inside a package share its handle and leave it open.
    SERESULT Close(SeFileDesc& fileDesc) override;
    // The package's block size for a file inside one; 1 otherwise.
    uint32_t GetBlockSize(SeFileDesc& fileDesc) override;

    // The streaming manager's language observer: every package follows the new language.
    static void OnLanguageChange(const SeWChar* languageName, void* cookie);

private:
    // A soundbank (codec 0) in the bank table when the package has one, else in the streamed-file table.
    bool FindByID(SeFileID fileId, bool isBank, bool languageSpecific, CSeFilePackage*& outPackage,
        SeFilePackageEntry& outEntry) const;
    bool FindExternal(
        uint64_t nameHash, bool languageSpecific, CSeFilePackage*& outPackage, SeFilePackageEntry& outEntry) const;
    void FillDesc(
        const CSeFilePackage& package, const SeFilePackageEntry& entry, bool& syncOpen, SeFileDesc& outDesc) const;

    uint32_t m_uNumPackages = 0;
    CSeFilePackage* m_pPackagesHead = nullptr;
    CSeFilePackage* m_pPackagesTail = nullptr;
    bool m_bRegisteredToLangChg = false;
};

// The game's low-level I/O: file packages over blocking disk reads.
using CSeFilePackageLowLevelIOBlocking = CSeFilePackageLowLevelIO;
} // namespace SE::StreamMgr
