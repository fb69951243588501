#include "Streaming/CSeStreamMgr.h"

#include "Memory/SeNew.h"
#include "Platform/SeTextConv.h"
#include "Streaming/Devices/CSeDeviceBlocking.h"
#include "Streaming/Devices/CSeDeviceDeferredLinedUp.h"
#include "Streaming/CSeAutoStmBase.h"
#include "Streaming/CSeStdStmBase.h"
#include "Streaming/ISeFileLocationResolver.h"

#include <cstring>

namespace SE::StreamMgr
{
SeMemPoolId CSeStreamMgr::m_iStreamMgrPoolId = SE_INVALID_POOL_ID;
ISeFileLocationResolver* CSeStreamMgr::m_pFileLocationResolver = nullptr;
CSeDeviceBase** CSeStreamMgr::m_pDevices = nullptr;
uint32_t CSeStreamMgr::m_uNumDevices = 0;
CSeStreamMgr::SeLanguageObserver* CSeStreamMgr::m_pObservers = nullptr;
uint32_t CSeStreamMgr::m_uNumObservers = 0;
SeWChar CSeStreamMgr::m_szCurrentLanguage[SE_MAX_LANGUAGE_NAME + 1] = {};

namespace
{
// Block size of the manager's heap pool.
constexpr uint32_t ManagerPoolBlockSize = 32;

// Grows a pool array by one entry; false when memory runs out (the array is then unchanged).
template <class T>
bool GrowByOne(SeMemPoolId pool, T*& array, uint32_t& count)
{
    T* grown = static_cast<T*>(MemoryMgr::Malign(pool, sizeof(T) * (count + 1), alignof(T)));
    if (!grown)
        return false;
    if (count)
        std::memcpy(grown, array, sizeof(T) * count);
    if (array)
        MemoryMgr::Free(pool, array);
    array = grown;
    ++count;
    return true;
}
} // namespace

CSeStreamMgr::CSeStreamMgr()
{
    m_pStreamMgr = this;
}

CSeStreamMgr::~CSeStreamMgr() = default;

ISeStreamMgr* CSeStreamMgr::Create(const SeStreamingSettings& settings)
{
    if (!MemoryMgr::IsInitialized())
        return nullptr;
    if (m_pStreamMgr)
        return m_pStreamMgr;
    m_szCurrentLanguage[0] = 0;
    if (m_iStreamMgrPoolId == SE_INVALID_POOL_ID)
    {
        m_iStreamMgrPoolId = MemoryMgr::CreatePool(nullptr, settings.uMemorySize, ManagerPoolBlockSize, SeMallocAlloc);
        if (m_iStreamMgrPoolId == SE_INVALID_POOL_ID)
            return nullptr;
    }
    void* memory = MemoryMgr::Malign(m_iStreamMgrPoolId, sizeof(CSeStreamMgr), SE_OBJECT_ALIGN);
    if (!memory)
    {
        MemoryMgr::DestroyPool(m_iStreamMgrPoolId);
        m_iStreamMgrPoolId = SE_INVALID_POOL_ID;
        return nullptr;
    }
    new (memory) CSeStreamMgr();
    return m_pStreamMgr;
}

SERESULT CSeStreamMgr::Destroy()
{
    for (uint32_t i = 0; i < m_uNumDevices; ++i)
    {
        if (m_pDevices[i])
            m_pDevices[i]->Destroy();
    }
    if (m_pDevices)
        MemoryMgr::Free(m_iStreamMgrPoolId, m_pDevices);
    if (m_pObservers)
        MemoryMgr::Free(m_iStreamMgrPoolId, m_pObservers);
    m_pDevices = nullptr;
    m_uNumDevices = 0;
    m_pObservers = nullptr;
    m_uNumObservers = 0;
    m_pFileLocationResolver = nullptr;

    const SeMemPoolId pool = m_iStreamMgrPoolId;
    if (MemoryMgr::IsInitialized() && pool != SE_INVALID_POOL_ID)
    {
        this->~CSeStreamMgr();
        MemoryMgr::Free(pool, this);
    }
    const SERESULT result = MemoryMgr::DestroyPool(pool);
    m_iStreamMgrPoolId = SE_INVALID_POOL_ID;
    return result;
}

SeDeviceID CSeStreamMgr::CreateDevice(const SeStreamingDeviceSettings& settings, ISeLowLevelIOHook* hook)
{
    if (!m_pStreamMgr)
        return SE_INVALID_DEVICE_ID;
    uint32_t slot = 0;
    while (slot < m_uNumDevices && m_pDevices[slot])
        ++slot;
    if (slot == m_uNumDevices)
    {
        if (!GrowByOne(m_iStreamMgrPoolId, m_pDevices, m_uNumDevices))
            return SE_INVALID_DEVICE_ID;
        m_pDevices[slot] = nullptr;
    }

    CSeDeviceBase* device = nullptr;
    if (settings.uSchedulerTypeFlags & SE_SCHEDULER_BLOCKING)
    {
        ISeIOHookBlocking* blockingHook = dynamic_cast<ISeIOHookBlocking*>(hook);
        if (!blockingHook)
            return SE_INVALID_DEVICE_ID;
        device = SeNew<CSeDeviceBlocking>(m_iStreamMgrPoolId, blockingHook);
    }
    else if (settings.uSchedulerTypeFlags & SE_SCHEDULER_DEFERRED_LINED_UP)
    {
        ISeIOHookDeferred* deferredHook = dynamic_cast<ISeIOHookDeferred*>(hook);
        if (!deferredHook)
            return SE_INVALID_DEVICE_ID;
        device = SeNew<CSeDeviceDeferredLinedUp>(m_iStreamMgrPoolId, deferredHook);
    }
    if (!device)
        return SE_INVALID_DEVICE_ID;
    if (device->Init(settings, slot) != SE_Success)
    {
        device->Destroy();
        return SE_INVALID_DEVICE_ID;
    }
    m_pDevices[slot] = device;
    return slot;
}

SERESULT CSeStreamMgr::DestroyDevice(SeDeviceID deviceId)
{
    CSeDeviceBase* device = GetDevice(deviceId);
    if (!device)
        return SE_Fail;
    device->Destroy();
    m_pDevices[deviceId] = nullptr;
    return SE_Success;
}

CSeDeviceBase* CSeStreamMgr::GetDevice(SeDeviceID deviceId)
{
    return deviceId < m_uNumDevices ? m_pDevices[deviceId] : nullptr;
}

SERESULT CSeStreamMgr::SetCurrentLanguage(const SeWChar* languageName)
{
    if (!languageName)
        return SE_InvalidParameter;
    const size_t length = WideLength(languageName);
    if (length > SE_MAX_LANGUAGE_NAME)
        return SE_Fail;
    if (length > 0 && (languageName[length - 1] == u'/' || languageName[length - 1] == u'\\'))
        return SE_Fail;
    std::memcpy(m_szCurrentLanguage, languageName, (length + 1) * sizeof(SeWChar));
    for (uint32_t i = m_uNumObservers; i-- > 0;)
        m_pObservers[i].handler(m_szCurrentLanguage, m_pObservers[i].cookie);
    return SE_Success;
}

SERESULT CSeStreamMgr::AddLanguageChangeObserver(SeLanguageChangeHandler handler, void* cookie)
{
    if (!GrowByOne(m_iStreamMgrPoolId, m_pObservers, m_uNumObservers))
        return SE_Fail;
    m_pObservers[m_uNumObservers - 1] = SeLanguageObserver{handler, cookie};
    return SE_Success;
}

void CSeStreamMgr::RemoveLanguageChangeObserver(void* cookie)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_uNumObservers; ++i)
    {
        if (m_pObservers[i].cookie != cookie)
            m_pObservers[kept++] = m_pObservers[i];
    }
    m_uNumObservers = kept;
}

void CSeStreamMgr::KillLowestPriorityTask(CSeDeviceBase* failingDevice, SePriority priority)
{
    for (uint32_t i = 0; i < m_uNumDevices; ++i)
    {
        CSeDeviceBase* device = m_pDevices[i];
        if (device)
            device->MakeRoom(device->IsBlocking() == failingDevice->IsBlocking(), priority);
    }
}

SERESULT CSeStreamMgr::OpenFile(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode,
    bool& syncOpen, SeFileDesc*& outDesc, CSeDeviceBase*& outDevice)
{
    SeFileDesc* desc =
        static_cast<SeFileDesc*>(MemoryMgr::Malign(m_iStreamMgrPoolId, sizeof(SeFileDesc), alignof(SeFileDesc)));
    if (!desc)
        return SE_Fail;
    *desc = SeFileDesc{0, 0, 0, nullptr, SE_INVALID_FILE_HANDLE, SE_INVALID_DEVICE_ID, 0};

    SERESULT result = SE_Fail;
    if (m_pFileLocationResolver)
    {
        result = fileName ? m_pFileLocationResolver->OpenByName(fileName, openMode, flags, syncOpen, *desc)
                          : m_pFileLocationResolver->OpenById(fileId, openMode, flags, syncOpen, *desc);
    }
    if (result != SE_Success)
    {
        MemoryMgr::Free(m_iStreamMgrPoolId, desc);
        return result;
    }
    outDevice = GetDevice(desc->deviceID);
    if (!outDevice)
    {
        MemoryMgr::Free(m_iStreamMgrPoolId, desc);
        return SE_Fail;
    }
    outDesc = desc;
    return SE_Success;
}

bool CSeStreamMgr::SetDeferredOpen(
    CSeStmTask* task, const SeWChar* fileName, SeFileID fileId, const SeFileOpenFlags* flags, SeOpenMode openMode)
{
    const SeMemPoolId pool = m_iStreamMgrPoolId;
    SeDeferredOpen* open =
        static_cast<SeDeferredOpen*>(MemoryMgr::Malign(pool, sizeof(SeDeferredOpen), alignof(SeDeferredOpen)));
    if (!open)
        return false;
    *open = SeDeferredOpen{nullptr, fileId, nullptr, openMode};
    // The task owns the record from here, and frees whatever part of it was made.
    task->SetDeferredOpen(open);
    if (fileName)
    {
        const size_t bytes = (WideLength(fileName) + 1) * sizeof(SeWChar);
        open->pszFileName = static_cast<SeWChar*>(MemoryMgr::Malloc(pool, bytes));
        if (!open->pszFileName)
            return false;
        std::memcpy(open->pszFileName, fileName, bytes);
    }
    if (flags)
    {
        open->pFlags =
            static_cast<SeFileOpenFlags*>(MemoryMgr::Malign(pool, sizeof(SeFileOpenFlags), alignof(SeFileOpenFlags)));
        if (!open->pFlags)
            return false;
        *open->pFlags = *flags;
    }
    return true;
}

template <class TStream, class TMake>
SERESULT CSeStreamMgr::CreateStream(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags,
    SeOpenMode openMode, bool openSynchronously, TStream*& outStream, TMake make)
{
    outStream = nullptr;
    bool syncOpen = openSynchronously;
    SeFileDesc* desc = nullptr;
    CSeDeviceBase* device = nullptr;
    SERESULT result = OpenFile(fileName, fileId, flags, openMode, syncOpen, desc, device);
    if (result != SE_Success)
        return result;

    TStream* stream = make(device, desc);
    if (!stream)
    {
        if (syncOpen)
            device->GetLowLevelHook()->Close(*desc);
        MemoryMgr::Free(m_iStreamMgrPoolId, desc);
        return SE_Fail;
    }
    if (syncOpen)
    {
        stream->SetFileOpen();
    }
    else if (!SetDeferredOpen(stream, fileName, fileId, flags, openMode))
    {
        stream->Destroy();
        return SE_Fail;
    }
    outStream = stream;
    return SE_Success;
}

SERESULT CSeStreamMgr::CreateStd(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode,
    ISeStdStream*& outStream, bool openSynchronously)
{
    if (flags)
        flags->bIsAutomaticStream = false;
    CSeStdStmBase* stream = nullptr;
    const SERESULT result = CreateStream(fileName, fileId, flags, openMode, openSynchronously, stream,
        [](CSeDeviceBase* device, SeFileDesc* desc) { return device->CreateStd(desc); });
    outStream = stream;
    return result;
}

SERESULT CSeStreamMgr::CreateAuto(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags,
    const SeAutoStmHeuristics& heuristics, SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream,
    bool openSynchronously)
{
    outStream = nullptr;
    if (heuristics.fThroughput < 0.0f || heuristics.priority < SE_MIN_PRIORITY || heuristics.priority > SE_MAX_PRIORITY)
        return SE_InvalidParameter;
    if (flags)
        flags->bIsAutomaticStream = true;
    // Streams of one file share what is cached of it only when the file is known by the engine's id.
    const SeFileID cacheId =
        !fileName && (!flags || flags->uCompanyID == SE_COMPANY_ID_ENGINE) ? fileId : SE_INVALID_FILE_ID;
    CSeAutoStmBase* stream = nullptr;
    const SERESULT result = CreateStream(fileName, fileId, flags, SE_OpenModeRead, openSynchronously, stream,
        [&](CSeDeviceBase* device, SeFileDesc* desc)
        { return device->CreateAuto(desc, cacheId, heuristics, bufferSettings); });
    outStream = stream;
    return result;
}

SERESULT CSeStreamMgr::CreateStdById(
    SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode, ISeStdStream*& outStream, bool openSynchronously)
{
    return CreateStd(nullptr, fileId, flags, openMode, outStream, openSynchronously);
}

SERESULT CSeStreamMgr::CreateStdByName(const SeWChar* fileName, SeFileOpenFlags* flags, SeOpenMode openMode,
    ISeStdStream*& outStream, bool openSynchronously)
{
    if (!fileName)
    {
        outStream = nullptr;
        return SE_InvalidParameter;
    }
    return CreateStd(fileName, 0, flags, openMode, outStream, openSynchronously);
}

SERESULT CSeStreamMgr::CreateAutoById(SeFileID fileId, SeFileOpenFlags* flags, const SeAutoStmHeuristics& heuristics,
    SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream, bool openSynchronously)
{
    return CreateAuto(nullptr, fileId, flags, heuristics, bufferSettings, outStream, openSynchronously);
}

SERESULT CSeStreamMgr::CreateAutoByName(const SeWChar* fileName, SeFileOpenFlags* flags,
    const SeAutoStmHeuristics& heuristics, SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream,
    bool openSynchronously)
{
    if (!fileName)
    {
        outStream = nullptr;
        return SE_InvalidParameter;
    }
    return CreateAuto(fileName, 0, flags, heuristics, bufferSettings, outStream, openSynchronously);
}
} // namespace SE::StreamMgr
