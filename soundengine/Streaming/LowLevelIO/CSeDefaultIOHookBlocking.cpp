#include "Streaming/LowLevelIO/CSeDefaultIOHookBlocking.h"

#include "Platform/SeFileOS.h"
#include "Streaming/CSeStreamMgr.h"

namespace SE::StreamMgr
{
SERESULT CSeDefaultIOHookBlocking::Init(const SeStreamingDeviceSettings& settings, bool asyncOpen)
{
    m_bAsyncOpen = asyncOpen;
    if (!CSeStreamMgr::GetFileLocationResolver())
        CSeStreamMgr::SetFileLocationResolver(this);
    m_uDeviceID = CSeStreamMgr::CreateDevice(settings, this);
    return m_uDeviceID != SE_INVALID_DEVICE_ID ? SE_Success : SE_Fail;
}

void CSeDefaultIOHookBlocking::Term()
{
    if (CSeStreamMgr::GetFileLocationResolver() == this)
        CSeStreamMgr::SetFileLocationResolver(nullptr);
    if (CSeStreamMgr::GetDevice(m_uDeviceID))
        CSeStreamMgr::DestroyDevice(m_uDeviceID);
    m_uDeviceID = SE_INVALID_DEVICE_ID;
}

SERESULT CSeDefaultIOHookBlocking::OpenPath(
    const SeWChar* path, SeOpenMode openMode, bool& syncOpen, SeFileDesc& outDesc)
{
    outDesc.deviceID = m_uDeviceID;
    outDesc.uStartBlock = 0;
    outDesc.uPackageBlockSize = 0;
    outDesc.pCustomParam = nullptr;
    if (!syncOpen && m_bAsyncOpen)
    {
        outDesc.iFileSize = 0;
        outDesc.hFile = SE_INVALID_FILE_HANDLE;
        return SE_Success;
    }
    syncOpen = true;
    return FileOS::Open(path, openMode, outDesc.hFile, &outDesc.iFileSize);
}

SERESULT CSeDefaultIOHookBlocking::OpenById(
    SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc)
{
    SeWChar path[SE_MAX_PATH] = {};
    if (syncOpen || !m_bAsyncOpen)
    {
        const SERESULT result = GetFullFilePath(fileId, flags, path);
        if (result != SE_Success)
            return SE_Fail;
    }
    return OpenPath(path, openMode, syncOpen, outDesc);
}

SERESULT CSeDefaultIOHookBlocking::OpenByName(
    const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc)
{
    SeWChar path[SE_MAX_PATH] = {};
    if (syncOpen || !m_bAsyncOpen)
    {
        const SERESULT result = GetFullFilePath(fileName, flags, openMode, path);
        if (result != SE_Success)
            return result == SE_InvalidParameter ? SE_InvalidParameter : SE_Fail;
    }
    return OpenPath(path, openMode, syncOpen, outDesc);
}

SERESULT CSeDefaultIOHookBlocking::Close(SeFileDesc& fileDesc)
{
    return FileOS::Close(fileDesc.hFile);
}

uint32_t CSeDefaultIOHookBlocking::GetBlockSize(SeFileDesc&)
{
    return 1;
}

SERESULT CSeDefaultIOHookBlocking::Read(
    SeFileDesc& fileDesc, const SeHookHeuristics&, void* buffer, SeHookTransfer& transfer)
{
    return FileOS::ReadAt(fileDesc.hFile, buffer, transfer.uRequestedSize, transfer.uFilePosition);
}

SERESULT CSeDefaultIOHookBlocking::Write(
    SeFileDesc& fileDesc, const SeHookHeuristics&, void* buffer, SeHookTransfer& transfer)
{
    return FileOS::WriteAt(fileDesc.hFile, buffer, transfer.uRequestedSize, transfer.uFilePosition);
}
} // namespace SE::StreamMgr
