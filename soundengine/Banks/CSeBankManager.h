#pragma once
// Everything about soundbanks at run time: the queue of bank commands that the interface fills,
// the bank thread "SE::BankManager" that executes them one at a time, the loaded banks, the bank
// file names and the completion callbacks with their cookies.
#include "Banks/CSeBankCallbackList.h"
#include "Banks/CSeBankFileReader.h"
#include "Banks/CSeBankNameTable.h"
#include "Banks/CSeBankReader.h"
#include "Banks/CSeLoadedBankTable.h"
#include "Banks/CSeMediaTable.h"
#include "Banks/SeBankCommand.h"
#include "Platform/CSeEvent.h"
#include "Platform/CSeLock.h"
#include "Platform/CSeThread.h"

#include <atomic>

namespace SE
{
class CSeBankSettingsSink;
class CSeEventObject;

// A media to bring into the prepare pool, and where it lies: in a bank at an offset, or at the
// start of a streamed file read with its codec.
struct SeMediaRequest
{
    SeMediaID mediaId = SE_INVALID_MEDIA_ID;
    SeFileID fileId = SE_INVALID_FILE_ID;
    SeUInt32 offset = 0;
    SeUInt32 size = 0;
    bool languageSpecific = false;
    SeCodecID codecId = 0;
};

class CSeBankManager
{
public:
    CSeBankManager() = default;
    ~CSeBankManager();
    CSeBankManager(const CSeBankManager&) = delete;
    CSeBankManager& operator=(const CSeBankManager&) = delete;

    // Prepares the tables and the command items and starts the bank thread.
    SERESULT Init(SeMemPoolId preparePoolId, const SeThreadProperties& threadProperties);
    // Stops the bank thread (an early step of the engine's shutdown).
    void StopThread();
    // Told by the engine's shutdown once the audio thread has ended: a release the bank thread
    // waits for, or will wait for, would never come, so it waits no more.
    void AudioThreadStopped();

    // A release that the bank thread waits for (clearing banks).
    struct ReleaseWaiter
    {
        CSeEvent done{false};
    };
    // Drops the commands still queued (without callbacks) and frees every bank (after the audio
    // thread is gone).
    void Term();

    // SE_Success; SE_Fail when no list item can be had; SE_InsufficientMemory when the cookie
    // cannot be registered.
    SERESULT QueueBankCommand(const SeBankCommand& command);
    // Frees the id array a preparation command owns (more than one id); the bank thread does so
    // once it ran the command, the interface when the command could not be queued.
    static void FreeOwnedIds(const SeBankCommand& command);

    // The bank id in the header of a bank held in memory, or 0 when it is shorter than 24 bytes.
    static SeBankID GetBankIDFromMemory(const void* data, uint32_t size);

    // The stored file name of the bank; when it has none yet, name plus ".bnk". Null when memory runs out.
    const char* RegisterBankName(SeBankID bankId, const char* name, uint32_t length);
    const char* GetBankFileName(SeBankID bankId) { return m_bankNames.Find(bankId); }

    SERESULT SetBankLoadIOSettings(float throughput, int8_t priority)
    {
        return m_reader.SetIOSettings(throughput, priority);
    }
    void CancelBankCallbackCookie(void* cookie) { m_callbacks.Cancel(cookie); }

    CSeBankCallbackList& Callbacks() { return m_callbacks; }
    CSeBankFileReader& Reader() { return m_reader; }

    // Set by the first bus item loaded, cleared when the master bus goes: while it is clear a
    // load sets the master motion bus aside, so that the bank's first motion bus becomes it.
    bool IsBusLoaded() const { return m_busLoaded.load(); }
    void SetBusLoaded(bool loaded) { m_busLoaded = loaded; }

    // From the "BKHD" of the bank being loaded: its node items carry the motion fields.
    bool GetFeedbackFlag() const { return m_feedback; }
    void SetFeedbackFlag(bool feedback) { m_feedback = feedback; }

    CSeBankSettingsSink* GetSettingsSink() const { return m_settingsSink; }
    void SetSettingsSink(CSeBankSettingsSink* sink) { m_settingsSink = sink; }
    // Hands a bank being unloaded to the audio thread, which stops its voices before releasing it;
    // false when it could not be queued. The engine sets it when it makes the manager.
    using ReleaseHandOff = bool (*)(CSeLoadedBank* bank);
    void SetReleaseHandOff(ReleaseHandOff handOff) { m_releaseHandOff = handOff; }

    // A bank's media join the media table once its "DATA" is in memory and leave it at its release.
    SERESULT IndexMedia(CSeLoadedBank* bank) { return m_media.IndexBank(*bank); }
    void UnindexMedia(CSeLoadedBank* bank) { m_media.UnindexBank(*bank); }

    // The bytes of a media and the bank that holds them (its load count raised, so it stays in
    // memory after UnloadBank); false when no loaded bank holds it. The caller gives both back:
    // ReleaseMedia(id), then CSeLoadedBank::Release(bank, false).
    bool GetMedia(SeMediaID id, const uint8_t*& data, uint32_t& size, CSeLoadedBank*& bank);
    void ReleaseMedia(SeMediaID id) { m_media.Release(id); }
    CSeMediaTable& Media() { return m_media; }

    // A media for the hierarchy's preparations. While a preparation command walks its events or
    // game syncs the request is only collected (its media are read afterwards, in file order);
    // otherwise it is prepared at once. Bank thread only.
    SERESULT PrepareMedia(const SeMediaRequest& request);
    void UnprepareMedia(SeMediaID id);

    // The bank of an event's play action, prepared as structure for the event, and that
    // preparation undone. Bank thread only.
    SERESULT PrepareBankForEvent(SeBankID bankId) { return PrepareBank(bankId, false, false); }
    void UnprepareBankForEvent(SeBankID bankId);

    // The loaded or prepared bank with that id, or null; the caller holds CSeLoadedBank::BankLock.
    CSeLoadedBank* FindBankLocked(SeBankID bankId) const { return m_banks.Find(bankId); }
    // An unloaded bank that preparations still hold is listed again for them to find; when a new
    // load of its id came first, what the preparations kept goes with it. Under the bank lock.
    void KeepPreparedLocked(CSeLoadedBank* bank);

    uint32_t GetBankThreadId() const { return m_threadId.load(); }

private:
    struct CommandItem
    {
        SeBankCommand command;
        CommandItem* next;
    };

    static void ThreadMain(void* manager);
    void Run();
    void Execute(const SeBankCommand& command);
    SERESULT LoadBank(const SeBankCommand& command);
    // True when the unload finishes later, on the audio thread.
    bool UnloadBank(const SeBankCommand& command);
    void ClearBanks();
    // Takes a loaded bank's objects away and hands its last release to the audio thread.
    bool StartRelease(CSeLoadedBank* bank, SeBankCallbackFunc callback, void* cookie);
    void FreeItem(CommandItem* item);
    // Opens the source and reads the bank's chunks into the record.
    SERESULT ReadBank(CSeLoadedBank& bank, SeBankSource source, const void* memory, uint32_t size,
        SeBankReadContent content, void* cookie);

    // Preparations (in CSeBankPreparation.cpp).
    SERESULT PrepareBank(SeBankID bankId, bool withMedia, bool explicitPrepare);
    void UnprepareBank(SeBankID bankId);
    // One prepare reference fewer; the last one frees what only the preparation kept.
    void LosePrepareReference(CSeLoadedBank* bank);
    // The media the bank's preparation copied lose their reference. Under the bank lock.
    void UnprepareBankMedia(CSeLoadedBank& bank);
    SERESULT PrepareMediaNow(const SeMediaRequest& request);
    // Prepares the collected requests in order; on failure those done are given back.
    SERESULT PrepareCollected();
    void StartCollecting();
    void StopCollecting();
    SERESULT PrepareEvents(const SeBankCommand& command);
    SERESULT UnprepareEvents(const SeBankCommand& command);
    void ClearPreparedEvents();
    SERESULT PrepareGameSyncs(const SeBankCommand& command);
    // At Term: every prepared event and explicitly prepared bank let go.
    void UnprepareAll();

    // Waits until the release is done or the audio thread is gone.
    void WaitForRelease(ReleaseWaiter& waiter);

    static constexpr uint32_t PreallocatedItems = 10;

    CSeBankFileReader m_reader;
    CSeLock m_commandLock;
    CommandItem* m_itemBlock = nullptr;
    CommandItem* m_freeItems = nullptr;
    CommandItem* m_head = nullptr;
    CommandItem* m_tail = nullptr;
    CSeEvent m_wake{false};
    std::atomic<bool> m_stop{false};
    CSeLoadedBankTable m_banks;
    CSeMediaTable m_media;
    CSeBankNameTable m_bankNames;
    bool m_feedback = false;
    std::atomic<bool> m_busLoaded{false};
    CSeBankCallbackList m_callbacks;
    CSeBankSettingsSink* m_settingsSink = nullptr;
    ReleaseHandOff m_releaseHandOff = nullptr;
    SeMemPoolId m_preparePoolId = SE_INVALID_POOL_ID;
    bool m_collecting = false;
    CSeArray<SeMediaRequest, 8> m_collected;
    CSeThread m_thread;
    std::atomic<uint32_t> m_threadId{0};
    std::atomic<bool> m_audioStopped{false};
    CSePlainLock m_waiterLock; // guards m_releaseWaiter
    ReleaseWaiter* m_releaseWaiter = nullptr;
};

// Created by the engine's start-up.
extern CSeBankManager* g_pBankMgr;
} // namespace SE
