#pragma once
// One loaded or prepared bank: its media block, its "DIDX" entries and the hierarchy objects its
// items produced (one reference each). Freed when both its load and prepare counts are down to 0.
#include "Banks/SeBankCommand.h"
#include "Banks/SeBankFormat.h"
#include "Platform/CSeLock.h"

#include <atomic>

namespace SE
{
class CSeBankManager;
class CSeIndexedObject;

class CSeLoadedBank
{
public:
    enum Flags : uint32_t
    {
        Flag_Loaded = 1,
        Flag_OwnedMediaIndex = 2,
        Flag_MediaPrepared = 4,
        Flag_Unloading = 8, // its media may no longer be handed out
    };

    // A record from the default pool, or null.
    static CSeLoadedBank* Create(
        CSeBankManager* manager, SeBankID bankId, SeMemPoolId poolId, int32_t loadCount, int32_t prepareCount);

    // Drops one load reference; at 0 frees the media and, unless prepare references remain, the
    // record. The pending callback of an unload is made unless silent.
    static void Release(CSeLoadedBank* bank, bool silent);

    // The process-wide lock around the loaded-bank table and every change of a record's counts.
    static CSeLock& BankLock();

    // Room for more objects in the list; SE_InsufficientMemory when it cannot grow.
    SERESULT ReserveObjects(uint32_t more);
    // Takes over one reference of the object; false when the list is full (the caller keeps it).
    bool AppendObject(CSeIndexedObject* object);
    // Releases the listed objects from index first on, under the engine's global lock in batches;
    // frees the list when none remains.
    void ReleaseObjects(uint32_t first);

    // Frees the media block (and the pool the bank owns).
    void FreeMedia();
    // Frees the owned media index and the record itself.
    void Destroy();

    CSeLoadedBank* m_tableNext = nullptr;
    CSeBankManager* m_manager = nullptr;
    SeBankID m_bankId = 0;
    uint8_t* m_mediaBlock = nullptr;
    uint32_t m_mediaSize = 0;
    SeMemPoolId m_poolId = SE_INVALID_POOL_ID;
    bool m_poolOwned = false;
    uint32_t m_mediaProgress = 0; // "DIDX" entries indexed as held by this bank
    uint32_t m_preparedCount = 0; // "DIDX" entries whose media this bank's preparation copied
    uint32_t m_mediaCount = 0;
    SeMediaHeader* m_mediaIndex = nullptr;
    SeBankCallbackFunc m_pendingCallback = nullptr;
    void* m_pendingCookie = nullptr;
    CSeIndexedObject** m_objects = nullptr;
    uint32_t m_objectCount = 0;
    uint32_t m_objectCapacity = 0;
    std::atomic<int32_t> m_loadRefCount{0};
    int32_t m_prepareRefCount = 0;
    uint32_t m_flags = 0;
    int32_t m_explicitPrepareCount = 0;

private:
    CSeLoadedBank() = default;
    ~CSeLoadedBank() = default;
};
} // namespace SE
