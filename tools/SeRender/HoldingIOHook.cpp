#include "HoldingIOHook.h"

#include "Platform/SeTextConv.h"

namespace SE::Tools
{
namespace
{
std::string Narrow(const SeWChar* text)
{
    char out[4 * SE_MAX_PATH];
    Utf16ToUtf8(text, out, sizeof(out));
    return out;
}

std::string LastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

SERESULT HoldingIOHook::Start(const SeStreamingDeviceSettings& settings)
{
    if (Init(settings) != SE_Success)
        return SE_Fail;
    m_heldDeviceID = StreamMgr::CSeStreamMgr::CreateDevice(settings, this);
    return m_heldDeviceID != SE_INVALID_DEVICE_ID ? SE_Success : SE_Fail;
}

void HoldingIOHook::Term()
{
    if (StreamMgr::CSeStreamMgr::GetDevice(m_heldDeviceID))
        StreamMgr::CSeStreamMgr::DestroyDevice(m_heldDeviceID);
    m_heldDeviceID = SE_INVALID_DEVICE_ID;
    CSeDefaultIOHookBlocking::Term();
}

void HoldingIOHook::Hold(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.insert(fileName);
}

void HoldingIOHook::Release(const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.erase(fileName);
    m_released.notify_all();
}

void HoldingIOHook::ReleaseAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.clear();
    m_released.notify_all();
}

void HoldingIOHook::Name(SeFileDesc& desc, const std::string& fileName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    desc.pCustomParam = const_cast<std::string*>(&*m_names.insert(fileName).first);
    if (m_held.count(fileName) != 0)
        desc.deviceID = m_heldDeviceID;
}

SERESULT HoldingIOHook::OpenById(
    SeFileID fileId, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc)
{
    const SERESULT result = CSeDefaultIOHookBlocking::OpenById(fileId, openMode, flags, syncOpen, outDesc);
    SeWChar path[SE_MAX_PATH];
    if (result == SE_Success && GetFullFilePath(fileId, flags, path) == SE_Success)
        Name(outDesc, LastComponent(Narrow(path)));
    return result;
}

SERESULT HoldingIOHook::OpenByName(
    const SeWChar* fileName, SeOpenMode openMode, SeFileOpenFlags* flags, bool& syncOpen, SeFileDesc& outDesc)
{
    const SERESULT result = CSeDefaultIOHookBlocking::OpenByName(fileName, openMode, flags, syncOpen, outDesc);
    if (result == SE_Success)
        Name(outDesc, LastComponent(Narrow(fileName)));
    return result;
}

SERESULT HoldingIOHook::Read(
    SeFileDesc& fileDesc, const SeHookHeuristics& heuristics, void* buffer, SeHookTransfer& transfer)
{
    if (const auto* name = static_cast<const std::string*>(fileDesc.pCustomParam))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait(lock, [&] { return m_held.count(*name) == 0; });
    }
    return CSeDefaultIOHookBlocking::Read(fileDesc, heuristics, buffer, transfer);
}
} // namespace SE::Tools
