#pragma once

#include "Streaming/ISeStreamMgr.h"

namespace SE::StreamMgr
{
class CSeDeviceBase;
class CSeStmTask;
class ISeFileLocationResolver;
class ISeLowLevelIOHook;

// Called with the new language name and the observer's user data.
using SeLanguageChangeHandler = void (*)(const SeWChar* languageName, void* cookie);

// The streaming manager: devices, stream creation through the file-location resolver, and the
// current language. One per process; its allocations all come from its own pool.
class CSeStreamMgr : public ISeStreamMgr
{
public:
    // The existing manager, else a new one; null when the memory manager is not initialised or
    // memory runs out.
    static ISeStreamMgr* Create(const SeStreamingSettings& settings);

    SERESULT Destroy() override;
    void* GetStreamMgrProfile() override { return nullptr; }

    SERESULT CreateStdById(SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode, ISeStdStream*& outStream,
        bool openSynchronously) override;
    SERESULT CreateStdByName(const SeWChar* fileName, SeFileOpenFlags* flags, SeOpenMode openMode,
        ISeStdStream*& outStream, bool openSynchronously) override;
    SERESULT CreateAutoById(SeFileID fileId, SeFileOpenFlags* flags, const SeAutoStmHeuristics& heuristics,
        SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream, bool openSynchronously) override;
    SERESULT CreateAutoByName(const SeWChar* fileName, SeFileOpenFlags* flags, const SeAutoStmHeuristics& heuristics,
        SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream, bool openSynchronously) override;

    // Devices: a blocking device needs a blocking hook, a deferred lined-up device a deferred
    // hook. Returns the id, or SE_INVALID_DEVICE_ID.
    static SeDeviceID CreateDevice(const SeStreamingDeviceSettings& settings, ISeLowLevelIOHook* hook);
    // Destroys the device and frees its slot; SE_Fail when no device has that id.
    static SERESULT DestroyDevice(SeDeviceID deviceId);
    static CSeDeviceBase* GetDevice(SeDeviceID deviceId);

    static ISeFileLocationResolver* GetFileLocationResolver() { return m_pFileLocationResolver; }
    static void SetFileLocationResolver(ISeFileLocationResolver* resolver) { m_pFileLocationResolver = resolver; }

    // SE_Fail for a name longer than 31 characters or ending in a path separator.
    static SERESULT SetCurrentLanguage(const SeWChar* languageName);
    static const SeWChar* GetCurrentLanguage() { return m_szCurrentLanguage; }
    static SERESULT AddLanguageChangeObserver(SeLanguageChangeHandler handler, void* cookie);
    static void RemoveLanguageChangeObserver(void* cookie);

    static SeMemPoolId GetPoolID() { return m_iStreamMgrPoolId; }

    // Makes room after a stream could not be allocated: frees the streams waiting to be freed and,
    // on each device of the failing one's kind, kills the active stream of lowest priority below
    // the given one.
    static void KillLowestPriorityTask(CSeDeviceBase* failingDevice, SePriority priority);

private:
    struct SeLanguageObserver
    {
        SeLanguageChangeHandler handler;
        void* cookie;
    };

    CSeStreamMgr();
    ~CSeStreamMgr() override;

    SERESULT CreateStd(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode,
        ISeStdStream*& outStream, bool openSynchronously);
    SERESULT CreateAuto(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags,
        const SeAutoStmHeuristics& heuristics, SeAutoStmBufSettings* bufferSettings, ISeAutoStream*& outStream,
        bool openSynchronously);
    // The steps both kinds share: the file opened (now or later), the stream made by make.
    template <class TStream, class TMake>
    static SERESULT CreateStream(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode,
        bool openSynchronously, TStream*& outStream, TMake make);
    // Steps shared by both kinds: a descriptor from the resolver and its device.
    static SERESULT OpenFile(const SeWChar* fileName, SeFileID fileId, SeFileOpenFlags* flags, SeOpenMode openMode,
        bool& syncOpen, SeFileDesc*& outDesc, CSeDeviceBase*& outDevice);
    // Gives a stream whose file is not open yet what its device needs to open it; false when
    // memory runs out.
    static bool SetDeferredOpen(
        CSeStmTask* task, const SeWChar* fileName, SeFileID fileId, const SeFileOpenFlags* flags, SeOpenMode openMode);

    static SeMemPoolId m_iStreamMgrPoolId;
    static ISeFileLocationResolver* m_pFileLocationResolver;
    static CSeDeviceBase** m_pDevices;
    static uint32_t m_uNumDevices;
    static SeLanguageObserver* m_pObservers;
    static uint32_t m_uNumObservers;
    static SeWChar m_szCurrentLanguage[SE_MAX_LANGUAGE_NAME + 1];
};
} // namespace SE::StreamMgr
