// The preparation commands of the bank thread: banks prepared as structure or with their media,
// events and game syncs whose media are brought into the prepare pool one by one, and the
// collecting of those media so that they are read in file order.
#include "Banks/CSeBankManager.h"

#include "Banks/CSeLoadedBank.h"
#include "Base/CSeObjectIndex.h"
#include "Base/SeGlobalLock.h"
#include "Events/CSeEventObject.h"
#include "Sync/CSeStateGroupMgr.h"

namespace SE
{
namespace
{
// The ids a preparation command carries: the id itself for one, else its owned array.
const SeUInt32* CarriedIds(SeUInt32 count, const uintptr_t& word)
{
    return count == 1 ? reinterpret_cast<const SeUInt32*>(&word) : reinterpret_cast<const SeUInt32*>(word);
}

// Reads the one id a word carries.
SeUInt32 IdAt(SeUInt32 count, const uintptr_t& word, SeUInt32 index)
{
    return count == 1 ? static_cast<SeUInt32>(word) : CarriedIds(count, word)[index];
}

CSeEventObject* FindEvent(SeUniqueID id)
{
    return static_cast<CSeEventObject*>(g_pIndex->Table(SeIndexType_Event).GetPtrAndAddRef(id));
}

// One level (or all levels) of an event's preparation undone; SE_IDNotFound for an event that
// is not loaded.
SERESULT UnprepareEventById(SeUniqueID id, bool allLevels)
{
    CSeEventObject* event = FindEvent(id);
    if (!event)
        return SE_IDNotFound;
    event->Unprepare(allLevels);
    event->Release();
    return SE_Success;
}

SERESULT PrepareEventById(SeUniqueID id)
{
    CSeEventObject* event = FindEvent(id);
    if (!event)
        return SE_IDNotFound;
    const SERESULT result = event->Prepare();
    event->Release();
    return result;
}
} // namespace

SERESULT CSeBankManager::PrepareBank(SeBankID bankId, bool withMedia, bool explicitPrepare)
{
    SeBankReadContent content = withMedia ? SeBankRead_PrepareWithMedia : SeBankRead_Structure;
    CSeLoadedBank* bank;
    bool created = false;
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank = m_banks.Find(bankId);
        if (bank)
        {
            const bool complete = !withMedia || (bank->m_flags & CSeLoadedBank::Flag_MediaPrepared);
            // A loaded bank's media are in memory already: the preparation is refused and counts
            // nothing, so it cannot keep the record past the bank's unload.
            if (!complete && (bank->m_flags & CSeLoadedBank::Flag_Loaded))
                return SE_BankAlreadyLoaded;
            ++bank->m_prepareRefCount;
            if (explicitPrepare)
                ++bank->m_explicitPrepareCount;
            if (complete)
                return SE_Success;
            content = SeBankRead_AddMedia;
        }
        else
        {
            bank = CSeLoadedBank::Create(this, bankId, m_preparePoolId, 0, 1);
            if (!bank)
                return SE_InsufficientMemory;
            bank->m_explicitPrepareCount = explicitPrepare ? 1 : 0;
            created = true;
        }
    }
    // Prepared banks are always read from their file.
    const SERESULT result = ReadBank(*bank, SeBankSource_ByName, nullptr, 0, content, nullptr);
    if (result == SE_Success)
    {
        if (created)
        {
            CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
            m_banks.Insert(bank);
        }
        return SE_Success;
    }
    if (created)
    {
        // Media copied before a later chunk failed would stay prepared with nobody to free them.
        {
            CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
            UnprepareBankMedia(*bank);
        }
        bank->ReleaseObjects(0);
        bank->FreeMedia();
        bank->Destroy();
        return result;
    }
    if (explicitPrepare)
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        if (bank->m_explicitPrepareCount > 0)
            --bank->m_explicitPrepareCount;
    }
    LosePrepareReference(bank);
    return result;
}

void CSeBankManager::UnprepareBank(SeBankID bankId)
{
    CSeLoadedBank* bank;
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank = m_banks.Find(bankId);
        // Only what PrepareBank counted is undone: an event's preparation keeps its own.
        if (!bank || bank->m_explicitPrepareCount <= 0)
            return;
        --bank->m_explicitPrepareCount;
    }
    LosePrepareReference(bank);
}

void CSeBankManager::UnprepareBankForEvent(SeBankID bankId)
{
    CSeLoadedBank* bank;
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank = m_banks.Find(bankId);
        if (!bank)
            return;
    }
    LosePrepareReference(bank);
}

void CSeBankManager::LosePrepareReference(CSeLoadedBank* bank)
{
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        if (bank->m_prepareRefCount <= 0 || --bank->m_prepareRefCount > 0)
            return;
        UnprepareBankMedia(*bank);
        // A loaded bank stays, and so does one whose unload or media users still hold it: its
        // last release frees it.
        if ((bank->m_flags & CSeLoadedBank::Flag_Loaded) || bank->m_loadRefCount > 0)
            return;
        if (m_banks.Find(bank->m_bankId) == bank)
            m_banks.Remove(bank->m_bankId);
    }
    bank->ReleaseObjects(0);
    bank->FreeMedia();
    bank->Destroy();
}

void CSeBankManager::UnprepareBankMedia(CSeLoadedBank& bank)
{
    for (uint32_t i = bank.m_preparedCount; i-- > 0;)
    {
        const SeMediaHeader& media = bank.m_mediaIndex[i];
        if (media.id != SE_INVALID_MEDIA_ID && media.size != 0)
            m_media.Release(media.id);
    }
    bank.m_preparedCount = 0;
    bank.m_flags &= ~CSeLoadedBank::Flag_MediaPrepared;
}

void CSeBankManager::KeepPreparedLocked(CSeLoadedBank* bank)
{
    bank->m_flags &= ~(CSeLoadedBank::Flag_Loaded | CSeLoadedBank::Flag_Unloading);
    CSeLoadedBank* listed = m_banks.Find(bank->m_bankId);
    if (listed == bank)
        return;
    if (!listed)
    {
        m_banks.Insert(bank);
        return;
    }
    // Its objects went with the unload; only the copied media are left to give back.
    UnprepareBankMedia(*bank);
    bank->m_prepareRefCount = 0;
    bank->m_explicitPrepareCount = 0;
    bank->Destroy();
}

SERESULT CSeBankManager::PrepareMedia(const SeMediaRequest& request)
{
    if (!m_collecting)
        return PrepareMediaNow(request);
    // Sorted by file and offset; a request joins the end of its equals.
    SeUInt32 at = m_collected.Length();
    while (at > 0)
    {
        const SeMediaRequest& before = m_collected[at - 1];
        if (before.fileId < request.fileId || (before.fileId == request.fileId && before.offset <= request.offset))
            break;
        --at;
    }
    return m_collected.Insert(at, request) ? SE_Success : SE_InsufficientMemory;
}

void CSeBankManager::UnprepareMedia(SeMediaID id)
{
    // A collected request was never prepared: the command drops it with its queue.
    if (!m_collecting)
        m_media.Release(id);
}

SERESULT CSeBankManager::PrepareMediaNow(const SeMediaRequest& request)
{
    if (request.size == 0)
        return SE_Success;
    uint8_t* block = nullptr;
    SERESULT result = m_media.BeginPrepare(request.mediaId, request.size, block);
    if (result != SE_Success || !block)
        return result;
    m_reader.Reset();
    if (request.offset == 0 && request.codecId != 0)
        result = m_reader.OpenById(request.fileId, 0, request.codecId, nullptr, request.languageSpecific);
    else if (const char* name = m_bankNames.Find(request.fileId))
        result = m_reader.OpenByName(name, request.offset, nullptr);
    else
        result = m_reader.OpenById(request.fileId, request.offset, 0, nullptr, true);
    if (result == SE_Success && m_reader.ReadExact(block, request.size) != SE_Success)
        result = SE_Fail;
    m_reader.Close();
    m_media.FinishPrepare(request.mediaId, block, request.size, result == SE_Success);
    return result;
}

SERESULT CSeBankManager::PrepareCollected()
{
    SeUInt32 done = 0;
    SERESULT result = SE_Success;
    for (; done < m_collected.Length(); ++done)
    {
        result = PrepareMediaNow(m_collected[done]);
        if (result != SE_Success)
            break;
    }
    if (result != SE_Success)
    {
        for (SeUInt32 i = 0; i < done; ++i)
            if (m_collected[i].size != 0)
                m_media.Release(m_collected[i].mediaId);
    }
    return result;
}

void CSeBankManager::StartCollecting()
{
    m_collecting = true;
}

void CSeBankManager::StopCollecting()
{
    m_collected.Term();
    m_collecting = false;
}

SERESULT CSeBankManager::PrepareEvents(const SeBankCommand& command)
{
    const SeUInt32 count = command.arg4;
    StartCollecting();
    SERESULT result = SE_Success;
    SeUInt32 prepared = 0;
    for (; prepared < count; ++prepared)
    {
        result = PrepareEventById(IdAt(count, command.arg5, prepared));
        if (result != SE_Success)
            break;
    }
    if (result == SE_Success)
    {
        result = PrepareCollected();
        if (result != SE_Success)
            prepared = count;
    }
    // Still collecting: media the walk only collected are not given back twice.
    if (result != SE_Success)
    {
        for (SeUInt32 i = prepared; i-- > 0;)
            UnprepareEventById(IdAt(count, command.arg5, i), false);
    }
    StopCollecting();
    FreeOwnedIds(command);
    return result;
}

SERESULT CSeBankManager::UnprepareEvents(const SeBankCommand& command)
{
    const SeUInt32 count = command.arg4;
    SERESULT result = SE_Success;
    for (SeUInt32 i = 0; i < count && result == SE_Success; ++i)
        result = UnprepareEventById(IdAt(count, command.arg5, i), false);
    FreeOwnedIds(command);
    return result;
}

void CSeBankManager::ClearPreparedEvents()
{
    CSeAutoLock<CSeLock> global(SeGlobalLock());
    for (;;)
    {
        // Each unpreparation may release the event: the table is searched again after each.
        CSeEventObject* prepared = nullptr;
        {
            CSeIndexTable& events = g_pIndex->Table(SeIndexType_Event);
            CSeAutoLock<CSeLock> lock(events.Lock());
            for (uint32_t bucket = 0; bucket < CSeIndexTable::BucketCount && !prepared; ++bucket)
                for (CSeIndexedObject* object = events.BucketHead(bucket); object && !prepared;
                     object = object->m_pNextItem)
                    if (static_cast<CSeEventObject*>(object)->PrepareCount() > 0)
                        prepared = static_cast<CSeEventObject*>(object);
            if (prepared)
                prepared->AddRef();
        }
        if (!prepared)
            return;
        prepared->Unprepare(true);
        prepared->Release();
    }
}

SERESULT CSeBankManager::PrepareGameSyncs(const SeBankCommand& command)
{
    const auto type = static_cast<SeGroupType>(command.arg3);
    const SeUInt32 group = command.arg4;
    const bool prepare = (command.arg5 & 0xFF) == 1;
    const auto count = static_cast<SeUInt32>(command.arg6);
    SERESULT result = g_pStateGroupMgr ? SE_Success : SE_Fail;
    if (prepare)
        StartCollecting();
    SeUInt32 done = 0;
    for (; done < count && result == SE_Success; ++done)
    {
        result = g_pStateGroupMgr->PrepareGameSync(type, group, IdAt(count, command.arg7, done), prepare);
        if (result != SE_Success)
            break;
    }
    if (prepare && result == SE_Success)
    {
        result = PrepareCollected();
        if (result != SE_Success)
            done = count;
    }
    if (prepare && result != SE_Success)
    {
        for (SeUInt32 i = done; i-- > 0;)
            g_pStateGroupMgr->PrepareGameSync(type, group, IdAt(count, command.arg7, i), false);
    }
    StopCollecting();
    FreeOwnedIds(command);
    return result;
}

void CSeBankManager::UnprepareAll()
{
    ClearPreparedEvents();
    for (;;)
    {
        CSeLoadedBank* bank = nullptr;
        {
            CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
            bank = m_banks.FindIf([](const CSeLoadedBank& record) { return record.m_explicitPrepareCount > 0; });
            if (!bank)
                return;
            bank->m_explicitPrepareCount = 0;
            bank->m_prepareRefCount = 1;
        }
        LosePrepareReference(bank);
    }
}
} // namespace SE
