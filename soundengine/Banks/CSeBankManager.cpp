#include "Banks/CSeBankManager.h"

#include "Banks/CSeBankItemLoader.h"
#include "Banks/CSeBankReader.h"
#include "Banks/CSeLoadedBank.h"
#include "Base/CSeBankView.h"
#include "Memory/SeNew.h"

namespace SE
{
CSeBankManager* g_pBankMgr = nullptr;

namespace
{
void OnReleased(SeBankID, SERESULT, SeMemPoolId, void* cookie)
{
    static_cast<CSeBankManager::ReleaseWaiter*>(cookie)->done.Set();
}
}

void CSeBankManager::AudioThreadStopped()
{
    m_audioStopped = true;
    CSeAutoLock<CSePlainLock> hold(m_waiterLock);
    if (m_releaseWaiter)
        m_releaseWaiter->done.Set();
}

void CSeBankManager::WaitForRelease(ReleaseWaiter& waiter)
{
    {
        CSeAutoLock<CSePlainLock> hold(m_waiterLock);
        m_releaseWaiter = &waiter;
    }
    // Once the audio thread is gone nobody runs the release: the engine's shutdown frees the bank
    // with the messages left unexecuted. Either way the event is set once.
    if (!m_audioStopped)
        waiter.done.Wait();
    {
        CSeAutoLock<CSePlainLock> hold(m_waiterLock);
        m_releaseWaiter = nullptr;
    }
    // Returns only once a callback still running on the audio thread is done with the waiter.
    m_callbacks.Cancel(&waiter);
}

CSeBankManager::~CSeBankManager()
{
    StopThread();
    Term();
}

SERESULT CSeBankManager::Init(SeMemPoolId preparePoolId, const SeThreadProperties& threadProperties)
{
    m_preparePoolId = preparePoolId == SE_INVALID_POOL_ID ? g_DefaultPoolId : preparePoolId;
    m_media.SetPreparePool(m_preparePoolId);
    m_reader.Init();
    m_itemBlock = static_cast<CommandItem*>(
        MemoryMgr::Malign(g_DefaultPoolId, PreallocatedItems * sizeof(CommandItem), SE_OBJECT_ALIGN));
    if (!m_itemBlock)
        return SE_InsufficientMemory;
    m_freeItems = nullptr;
    for (uint32_t i = PreallocatedItems; i-- > 0;)
    {
        m_itemBlock[i].next = m_freeItems;
        m_freeItems = &m_itemBlock[i];
    }
    if (m_thread.IsStarted())
        return SE_Fail;
    m_stop = false;
    return m_thread.Start(&CSeBankManager::ThreadMain, this, "SE::BankManager", threadProperties) == SE_Success
        ? SE_Success
        : SE_Fail;
}

void CSeBankManager::StopThread()
{
    if (!m_thread.IsStarted())
        return;
    m_stop = true;
    m_wake.Set();
    m_thread.Join();
}

bool CSeBankManager::GetMedia(SeMediaID id, const uint8_t*& data, uint32_t& size, CSeLoadedBank*& bank)
{
    CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
    return m_media.GetLocked(id, data, size, bank);
}

void CSeBankManager::Term()
{
    {
        CSeAutoLock<CSeLock> lock(m_commandLock);
        while (m_head)
        {
            CommandItem* item = m_head;
            m_head = item->next;
            FreeOwnedIds(item->command);
            FreeItem(item);
        }
        m_tail = nullptr;
        if (m_itemBlock)
            MemoryMgr::Free(g_DefaultPoolId, m_itemBlock);
        m_itemBlock = nullptr;
        m_freeItems = nullptr;
    }
    UnprepareAll();
    for (;;)
    {
        CSeLoadedBank* bank;
        {
            CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
            bank = m_banks.RemoveAny();
        }
        if (!bank)
            break;
        bank->ReleaseObjects(0);
        {
            CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
            UnprepareBankMedia(*bank);
        }
        bank->m_prepareRefCount = 0;
        bank->m_loadRefCount = 1;
        CSeLoadedBank::Release(bank, true);
    }
    StopCollecting();
    m_media.Term();
    m_bankNames.Term();
    m_reader.Term();
    m_callbacks.Term();
}

void CSeBankManager::FreeItem(CommandItem* item)
{
    if (item >= m_itemBlock && item < m_itemBlock + PreallocatedItems)
    {
        item->next = m_freeItems;
        m_freeItems = item;
    }
    else
    {
        MemoryMgr::Free(g_DefaultPoolId, item);
    }
}

void CSeBankManager::FreeOwnedIds(const SeBankCommand& command)
{
    bool owned = false;
    void* ids = nullptr;
    switch (command.type)
    {
    case SeBankCommand_PrepareEvents:
    case SeBankCommand_UnprepareEvents:
        owned = command.arg4 > 1;
        ids = reinterpret_cast<void*>(command.arg5);
        break;
    case SeBankCommand_PrepareGameSyncs:
        owned = command.arg6 > 1;
        ids = reinterpret_cast<void*>(command.arg7);
        break;
    default:
        break;
    }
    if (owned && ids)
        MemoryMgr::Free(g_DefaultPoolId, ids);
}

SERESULT CSeBankManager::QueueBankCommand(const SeBankCommand& command)
{
    {
        CSeAutoLock<CSeLock> lock(m_commandLock);
        if (command.callback && m_callbacks.Register(command.cookie) != SE_Success)
            return SE_InsufficientMemory;
        CommandItem* item = m_freeItems;
        if (item)
            m_freeItems = item->next;
        else
            item = static_cast<CommandItem*>(MemoryMgr::Malign(g_DefaultPoolId, sizeof(CommandItem), SE_OBJECT_ALIGN));
        if (item)
        {
            item->command = command;
            item->next = nullptr;
            if (m_tail)
                m_tail->next = item;
            else
                m_head = item;
            m_tail = item;
            m_wake.Set();
            return SE_Success;
        }
    }
    // Undone outside the command lock: it may wait for a running callback that queues a command.
    if (command.callback)
        m_callbacks.Unregister(command.cookie);
    return SE_Fail;
}

SeBankID CSeBankManager::GetBankIDFromMemory(const void* data, uint32_t size)
{
    if (!data || size < SE_BANK_MIN_MEMORY_SIZE)
        return SE_INVALID_BANK_ID;
    CSeBankView view(static_cast<const uint8_t*>(data) + SE_BANK_ID_OFFSET, 4);
    SeBankID bankId = SE_INVALID_BANK_ID;
    view.U32(bankId);
    return bankId;
}

const char* CSeBankManager::RegisterBankName(SeBankID bankId, const char* name, uint32_t length)
{
    return m_bankNames.Register(bankId, name, length);
}

void CSeBankManager::ThreadMain(void* manager)
{
    static_cast<CSeBankManager*>(manager)->Run();
}

void CSeBankManager::Run()
{
    m_threadId = CSeThread::CurrentThreadId();
    for (;;)
    {
        m_wake.Wait();
        if (m_stop)
            break;
        for (;;)
        {
            SeBankCommand command;
            {
                CSeAutoLock<CSeLock> lock(m_commandLock);
                CommandItem* item = m_head;
                if (!item)
                    break;
                m_head = item->next;
                if (!m_head)
                    m_tail = nullptr;
                command = item->command;
                FreeItem(item);
            }
            Execute(command);
            if (m_stop)
                break;
        }
    }
}

void CSeBankManager::Execute(const SeBankCommand& command)
{
    switch (command.type)
    {
    case SeBankCommand_Load:
    {
        SERESULT result = LoadBank(command);
        m_callbacks.DoCallback(command.callback, command.BankId(), result, command.PoolId(), command.cookie);
        break;
    }
    case SeBankCommand_Unload:
        if (!UnloadBank(command))
            m_callbacks.DoCallback(command.callback, command.BankId(), SE_Success, command.PoolId(), command.cookie);
        break;
    case SeBankCommand_ClearBanks:
        ClearBanks();
        m_callbacks.DoCallback(command.callback, SE_INVALID_BANK_ID, SE_Success, SE_INVALID_POOL_ID, command.cookie);
        break;
    case SeBankCommand_PrepareBank:
    {
        SERESULT result = PrepareBank(command.BankId(), command.arg5 == 1, true);
        m_callbacks.DoCallback(command.callback, command.BankId(), result, SE_INVALID_POOL_ID, command.cookie);
        break;
    }
    case SeBankCommand_UnprepareBank:
        UnprepareBank(command.BankId());
        m_callbacks.DoCallback(command.callback, command.BankId(), SE_Success, SE_INVALID_POOL_ID, command.cookie);
        break;
    case SeBankCommand_PrepareGameSyncs:
    {
        SERESULT result = PrepareGameSyncs(command);
        m_callbacks.DoCallback(command.callback, SE_INVALID_BANK_ID, result, SE_INVALID_POOL_ID, command.cookie);
        break;
    }
    case SeBankCommand_ClearPreparedEvents:
        ClearPreparedEvents();
        m_callbacks.DoCallback(command.callback, SE_INVALID_BANK_ID, SE_Success, SE_INVALID_POOL_ID, command.cookie);
        break;
    case SeBankCommand_PrepareEvents:
    case SeBankCommand_UnprepareEvents:
    {
        SERESULT result =
            command.type == SeBankCommand_PrepareEvents ? PrepareEvents(command) : UnprepareEvents(command);
        SeBankID id = command.arg4 == 1 ? static_cast<SeBankID>(command.arg5) : SE_INVALID_BANK_ID;
        m_callbacks.DoCallback(command.callback, id, result, SE_INVALID_POOL_ID, command.cookie);
        break;
    }
    default:
        m_callbacks.DoCallback(
            command.callback, SE_INVALID_BANK_ID, SE_NotImplemented, SE_INVALID_POOL_ID, command.cookie);
        break;
    }
}

SERESULT CSeBankManager::LoadBank(const SeBankCommand& command)
{
    SeBankID bankId = command.BankId();
    bool fromMemory = command.arg3 == SeBankSource_Memory;
    CSeLoadedBank* bank;
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank = m_banks.Find(bankId);
        if (bank && (bank->m_flags & CSeLoadedBank::Flag_Loaded))
            return SE_BankAlreadyLoaded;
        if (bank)
        {
            // A bank that was only prepared becomes loaded: the load holds its own reference.
            bank->m_loadRefCount = 1;
            bank->m_poolId = fromMemory ? SE_INVALID_POOL_ID : command.PoolId();
        }
        else
        {
            bank = CSeLoadedBank::Create(this, bankId, fromMemory ? SE_INVALID_POOL_ID : command.PoolId(), 1, 0);
            if (!bank)
                return SE_InsufficientMemory;
        }
    }
    uint32_t objectsBefore = bank->m_objectCount;
    void* motionBusAside = m_busLoaded ? nullptr : CSeBankItemLoader::SetMasterMotionBusAside();
    SERESULT result =
        ReadBank(*bank, static_cast<SeBankSource>(command.arg3), reinterpret_cast<const void*>(command.arg6),
            static_cast<uint32_t>(command.arg7), SeBankRead_Load, command.cookie);
    if (motionBusAside)
        CSeBankItemLoader::PutMasterMotionBusBack(motionBusAside);
    if (result == SE_Success)
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank->m_flags |= CSeLoadedBank::Flag_Loaded;
        m_banks.Insert(bank);
        return SE_Success;
    }
    // A bank that was prepared before keeps what its preparation brought.
    bank->ReleaseObjects(objectsBefore);
    CSeLoadedBank::Release(bank, true);
    return result;
}

SERESULT CSeBankManager::ReadBank(CSeLoadedBank& bank, SeBankSource source, const void* memory, uint32_t size,
    SeBankReadContent content, void* cookie)
{
    m_reader.Reset();
    SERESULT result;
    switch (source)
    {
    case SeBankSource_Memory:
        m_reader.SetMemorySource(memory, size);
        result = SE_Success;
        break;
    case SeBankSource_ByName:
        if (const char* name = m_bankNames.Find(bank.m_bankId))
        {
            result = m_reader.OpenByName(name, 0, cookie);
            break;
        }
        [[fallthrough]];
    default:
        result = m_reader.OpenById(bank.m_bankId, 0, 0, cookie, true);
        break;
    }
    if (result == SE_Success)
        result = CSeBankReader(*this, m_reader, bank, content).ReadBank();
    m_reader.Close();
    return result;
}

bool CSeBankManager::StartRelease(CSeLoadedBank* bank, SeBankCallbackFunc callback, void* cookie)
{
    bank->ReleaseObjects(0);
    {
        // GetMedia reads the flag under the bank lock on the audio and game threads.
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank->m_flags |= CSeLoadedBank::Flag_Unloading;
    }
    bank->m_pendingCallback = callback;
    bank->m_pendingCookie = cookie;
    return m_releaseHandOff(bank);
}

bool CSeBankManager::UnloadBank(const SeBankCommand& command)
{
    CSeLoadedBank* bank;
    {
        // A bank that is only prepared stays listed for its preparations to find.
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        bank = m_banks.Find(command.BankId());
        if (!bank || !(bank->m_flags & CSeLoadedBank::Flag_Loaded))
            return false;
        m_banks.Remove(command.BankId());
    }
    StartRelease(bank, command.callback, command.cookie);
    return true;
}

void CSeBankManager::ClearBanks()
{
    CSeLoadedBank* banks;
    {
        CSeAutoLock<CSeLock> lock(CSeLoadedBank::BankLock());
        banks = m_banks.RemoveAllWith(CSeLoadedBank::Flag_Loaded);
    }
    while (banks)
    {
        CSeLoadedBank* bank = banks;
        banks = bank->m_tableNext;
        bank->m_tableNext = nullptr;
        // The bank's last user may be a playing voice: wait until the audio thread lets it go.
        ReleaseWaiter waiter;
        bool registered = m_callbacks.Register(&waiter) == SE_Success;
        if (StartRelease(bank, registered ? &OnReleased : nullptr, &waiter) && registered)
            WaitForRelease(waiter);
    }
}
} // namespace SE
