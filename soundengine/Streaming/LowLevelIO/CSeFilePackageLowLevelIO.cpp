#include "Streaming/LowLevelIO/CSeFilePackageLowLevelIO.h"

#include "Base/SeIdFromString.h"
#include "Platform/SeFileOS.h"
#include "Platform/SeTextConv.h"
#include "Streaming/CSeStreamMgr.h"
#include "Streaming/LowLevelIO/CSeDiskPackage.h"

#include <cstdio>

namespace SE::StreamMgr
{
namespace
{
// 64-bit FNV-1 of the UTF-8 name with its letters A-Z lower-cased.
uint64_t ExternalNameHash(const char* name)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char* c = name; *c; ++c)
    {
        uint8_t byte = static_cast<uint8_t>(*c);
        if (byte >= 'A' && byte <= 'Z')
            byte += 32;
        hash *= 1099511628211ull;
        hash ^= byte;
    }
    return hash;
}

uint64_t ExternalNameHash(const SeWChar* name)
{
    char utf8[SE_MAX_PATH * 3 + 1];
    Utf16ToUtf8(name, utf8, sizeof(utf8));
    return ExternalNameHash(utf8);
}
} // namespace

SERESULT CSeFilePackageLowLevelIO::LoadFilePackage(const SeWChar* fileName, uint32_t& outPackageId, SeMemPoolId poolId)
{
    outPackageId = 0;
    CSeDiskPackage* package = nullptr;
    const uint32_t packageId = SoundEngine::GetIDFromString(fileName);
    SERESULT result = CSeDiskPackage::Create(fileName, packageId, poolId, package);
    if (result != SE_Success)
        return result == SE_FileNotFound || result == SE_InvalidParameter ? result : SE_Fail;

    if (!m_bRegisteredToLangChg)
    {
        if (CSeStreamMgr::AddLanguageChangeObserver(&CSeFilePackageLowLevelIO::OnLanguageChange, this) != SE_Success)
        {
            package->Destroy();
            return SE_Fail;
        }
        m_bRegisteredToLangChg = true;
    }

    package->pNextItem = m_pPackagesHead;
    m_pPackagesHead = package;
    if (!m_pPackagesTail)
        m_pPackagesTail = package;
    ++m_uNumPackages;
    outPackageId = packageId;
    return package->lut.SetCurrentLanguage(CSeStreamMgr::GetCurrentLanguage()) ? SE_Success : SE_InvalidLanguage;
}

SERESULT CSeFilePackageLowLevelIO::UnloadFilePackage(uint32_t packageId)
{
    CSeFilePackage* previous = nullptr;
    for (CSeFilePackage* package = m_pPackagesHead; package; previous = package, package = package->pNextItem)
    {
        if (package->GetPackageID() != packageId)
            continue;
        if (previous)
            previous->pNextItem = package->pNextItem;
        else
            m_pPackagesHead = package->pNextItem;
        if (m_pPackagesTail == package)
            m_pPackagesTail = previous;
        --m_uNumPackages;
        package->Destroy();
        return SE_Success;
    }
    return SE_Fail;
}

SERESULT CSeFilePackageLowLevelIO::UnloadAllFilePackages()
{
    while (CSeFilePackage* package = m_pPackagesHead)
    {
        m_pPackagesHead = package->pNextItem;
        package->Destroy();
    }
    m_pPackagesTail = nullptr;
    m_uNumPackages = 0;
    return SE_Success;
}

void CSeFilePackageLowLevelIO::Term()
{
    UnloadAllFilePackages();
    if (m_bRegisteredToLangChg)
    {
        CSeStreamMgr::RemoveLanguageChangeObserver(this);
        m_bRegisteredToLangChg = false;
    }
    CSeDefaultIOHookBlocking::Term();
}

void CSeFilePackageLowLevelIO::OnLanguageChange(const SeWChar* languageName, void* cookie)
{
    CSeFilePackageLowLevelIO* io = static_cast<CSeFilePackageLowLevelIO*>(cookie);
    for (CSeFilePackage* package = io->m_pPackagesHead; package; package = package->pNextItem)
        package->lut.SetCurrentLanguage(languageName);
}

bool CSeFilePackageLowLevelIO::FindByID(SeFileID fileId, bool isBank, bool languageSpecific,
    CSeFilePackage*& outPackage, SeFilePackageEntry& outEntry) const
{
    using Table = CSeFilePackageLUT::Table;
    for (CSeFilePackage* package = m_pPackagesHead; package; package = package->pNextItem)
    {
        const Table table =
            isBank && package->lut.GetNumFiles(Table::SoundBanks) ? Table::SoundBanks : Table::StreamedFiles;
        if (package->lut.LookupFile(table, fileId, languageSpecific, outEntry))
        {
            outPackage = package;
            return true;
        }
    }
    return false;
}

bool CSeFilePackageLowLevelIO::FindExternal(
    uint64_t nameHash, bool languageSpecific, CSeFilePackage*& outPackage, SeFilePackageEntry& outEntry) const
{
    for (CSeFilePackage* package = m_pPackagesHead; package; package = package->pNextItem)
    {
        if (package->lut.LookupFile(CSeFilePackageLUT::Table::ExternalFiles, nameHash, languageSpecific, outEntry))
        {
            outPackage = package;
            return true;
        }
    }
    return false;
}

void CSeFilePackageLowLevelIO::FillDesc(
    const CSeFilePackage& package, const SeFilePackageEntry& entry, bool& syncOpen, SeFileDesc& outDesc) const
{
    // A file whose size runs past the package's end is as long as what the package holds of it:
    // its reader then meets the cut instead of reading on past the package.
    const int64_t start = static_cast<int64_t>(entry.uStartBlock) * entry.uBlockSize;
    const int64_t packageSize = FileOS::GetSize(package.GetHandle());
    const int64_t held = packageSize > start ? packageSize - start : 0;
    outDesc.iFileSize = entry.uFileSize < held ? static_cast<int64_t>(entry.uFileSize) : held;
    outDesc.uStartBlock = entry.uStartBlock;
    outDesc.uPackageBlockSize = entry.uBlockSize;
    outDesc.pCustomParam = nullptr;
    outDesc.hFile = package.GetHandle();
    outDesc.deviceID = m_uDeviceID;
    syncOpen = true;
}

SERESULT CSeFilePackageLowLevelIO::OpenById(
    SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc)
{
    if (flags && m_pPackagesHead)
    {
        CSeFilePackage* package = nullptr;
        SeFilePackageEntry entry{};
        bool found = false;
        if (flags->uCompanyID == SE_COMPANY_ID_ENGINE && openMode == SE_OpenModeRead)
        {
            found = FindByID(fileId, flags->uCodecID == SE_CODEC_ID_BANK, flags->bIsLanguageSpecific, package, entry);
        }
        else if (flags->uCompanyID == SE_COMPANY_ID_EXTERNAL)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "%u.wem", fileId);
            found = FindExternal(ExternalNameHash(name), flags->bIsLanguageSpecific, package, entry);
        }
        if (found)
        {
            FillDesc(*package, entry, syncOpen, outDesc);
            return SE_Success;
        }
    }
    return CSeDefaultIOHookBlocking::OpenById(fileId, openMode, flags, syncOpen, outDesc);
}

SERESULT CSeFilePackageLowLevelIO::OpenByName(
    const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc)
{
    if (fileName && flags && m_pPackagesHead && openMode == SE_OpenModeRead)
    {
        CSeFilePackage* package = nullptr;
        SeFilePackageEntry entry{};
        bool found = false;
        if (flags->uCompanyID == SE_COMPANY_ID_ENGINE && flags->uCodecID == SE_CODEC_ID_BANK)
        {
            // A bank's id is the id of its name without the extension.
            SeWChar stem[SE_MAX_PATH];
            size_t length = 0;
            while (fileName[length] && fileName[length] != u'.' && length < SE_MAX_PATH - 1)
            {
                stem[length] = fileName[length];
                ++length;
            }
            stem[length] = 0;
            found = FindByID(SoundEngine::GetIDFromString(stem), true, flags->bIsLanguageSpecific, package, entry);
        }
        else if (flags->uCompanyID == SE_COMPANY_ID_EXTERNAL)
        {
            found = FindExternal(ExternalNameHash(fileName), flags->bIsLanguageSpecific, package, entry);
        }
        if (found)
        {
            FillDesc(*package, entry, syncOpen, outDesc);
            return SE_Success;
        }
    }
    return CSeDefaultIOHookBlocking::OpenByName(fileName, openMode, flags, syncOpen, outDesc);
}

SERESULT CSeFilePackageLowLevelIO::Close(SeFileDesc& fileDesc)
{
    if (fileDesc.uPackageBlockSize)
        return SE_Success;
    return CSeDefaultIOHookBlocking::Close(fileDesc);
}

uint32_t CSeFilePackageLowLevelIO::GetBlockSize(SeFileDesc& fileDesc)
{
    return fileDesc.uPackageBlockSize ? fileDesc.uPackageBlockSize : 1;
}
} // namespace SE::StreamMgr
