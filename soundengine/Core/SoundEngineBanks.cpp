#include "Core/SoundEngineBanks.h"

#include "Core/CSeBankManager.h"
#include "Core/SeBankFormat.h"
#include "Core/SoundEngine.h"
#include "Platform/CSeEvent.h"
#include "Platform/SeTextConv.h"

#include <cstring>

namespace SE
{
namespace
{
constexpr size_t MaxNameLength = SE_MAX_PATH - 1;
constexpr uintptr_t MemoryAlignment = 16;

// What a blocking form waits for: the callback stores the result and sets the event.
struct Waiter
{
    SERESULT result = SE_Fail;
    SeMemPoolId poolId = SE_INVALID_POOL_ID;
    CSeEvent done{false};
};

void OnDone(SeBankID, SERESULT result, SeMemPoolId poolId, void* cookie)
{
    auto* waiter = static_cast<Waiter*>(cookie);
    waiter->result = result;
    waiter->poolId = poolId;
    waiter->done.Set();
}

SERESULT Queue(const SeBankCommand& command)
{
    return g_pBankMgr ? g_pBankMgr->QueueBankCommand(command) : SE_Fail;
}

SERESULT Queue(SeBankCommand command, SeBankCallbackFunc callback, void* cookie)
{
    command.callback = callback;
    command.cookie = cookie;
    return Queue(command);
}

// Queues the command with a waiter as its callback and waits for the bank thread's result.
SERESULT QueueAndWait(SeBankCommand command, SeMemPoolId* outPoolId = nullptr)
{
    Waiter waiter;
    command.callback = &OnDone;
    command.cookie = &waiter;
    SERESULT result = Queue(command);
    if (result != SE_Success)
        return result;
    waiter.done.Wait();
    if (outPoolId)
        *outPoolId = waiter.poolId;
    return waiter.result;
}

// The bank id of a file name: the hash of the name up to its first '.'. The cut name is
// registered as the bank's file name.
SeBankID BankIdFromName(const char* name)
{
    if (!name)
        return SE_INVALID_BANK_ID;
    char copy[SE_MAX_PATH];
    size_t length = strnlen(name, MaxNameLength);
    std::memcpy(copy, name, length);
    copy[length] = 0;
    if (char* dot = std::strchr(copy, '.'))
        *dot = 0;
    SeBankID bankId = SoundEngine::GetIDFromString(copy);
    if (bankId != SE_INVALID_BANK_ID && g_pBankMgr)
        g_pBankMgr->RegisterBankName(bankId, copy, static_cast<uint32_t>(std::strlen(copy)));
    return bankId;
}

SeBankID BankIdFromName(const SeWChar* name)
{
    if (!name)
        return SE_INVALID_BANK_ID;
    char narrow[SE_MAX_PATH];
    Utf16ToUtf8(name, narrow, sizeof(narrow));
    return BankIdFromName(narrow);
}

SeBankCommand LoadCommand(SeBankSource source, SeBankID bankId, SeMemPoolId poolId)
{
    SeBankCommand command;
    command.type = SeBankCommand_Load;
    command.arg3 = source;
    command.arg4 = bankId;
    command.arg5 = static_cast<uintptr_t>(static_cast<uint32_t>(poolId));
    return command;
}

SeBankCommand UnloadCommand(SeBankID bankId)
{
    SeBankCommand command;
    command.type = SeBankCommand_Unload;
    command.arg4 = bankId;
    command.arg5 = static_cast<uintptr_t>(static_cast<uint32_t>(SE_INVALID_POOL_ID));
    return command;
}

// Checks a bank in memory and builds its load command.
SERESULT MemoryCommand(const void* data, SeUInt32 size, SeBankID& outBankId, SeBankCommand& command)
{
    if (!data || reinterpret_cast<uintptr_t>(data) % MemoryAlignment != 0 || size < SE_BANK_MIN_MEMORY_SIZE)
        return SE_InvalidParameter;
    outBankId = CSeBankManager::GetBankIDFromMemory(data, size);
    command = LoadCommand(SeBankSource_Memory, outBankId, SE_INVALID_POOL_ID);
    command.arg6 = reinterpret_cast<uintptr_t>(data);
    command.arg7 = size;
    return SE_Success;
}
} // namespace

namespace SoundEngine
{
SERESULT LoadBank(const char* name, SeMemPoolId poolId, SeBankID& outBankId)
{
    outBankId = BankIdFromName(name);
    if (outBankId == SE_INVALID_BANK_ID)
        return SE_IDNotFound;
    return QueueAndWait(LoadCommand(SeBankSource_ByName, outBankId, poolId));
}

SERESULT LoadBank(const SeWChar* name, SeMemPoolId poolId, SeBankID& outBankId)
{
    outBankId = BankIdFromName(name);
    if (outBankId == SE_INVALID_BANK_ID)
        return SE_IDNotFound;
    return QueueAndWait(LoadCommand(SeBankSource_ByName, outBankId, poolId));
}

SERESULT LoadBank(SeBankID bankId, SeMemPoolId poolId)
{
    return QueueAndWait(LoadCommand(SeBankSource_ById, bankId, poolId));
}

SERESULT LoadBank(const void* data, SeUInt32 size, SeBankID& outBankId)
{
    SeBankCommand command;
    SERESULT result = MemoryCommand(data, size, outBankId, command);
    return result == SE_Success ? QueueAndWait(command) : result;
}

SERESULT LoadBank(const char* name, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId, SeBankID& outBankId)
{
    outBankId = BankIdFromName(name);
    if (outBankId == SE_INVALID_BANK_ID)
        return SE_IDNotFound;
    return Queue(LoadCommand(SeBankSource_ByName, outBankId, poolId), callback, cookie);
}

SERESULT LoadBank(const SeWChar* name, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId, SeBankID& outBankId)
{
    outBankId = BankIdFromName(name);
    if (outBankId == SE_INVALID_BANK_ID)
        return SE_IDNotFound;
    return Queue(LoadCommand(SeBankSource_ByName, outBankId, poolId), callback, cookie);
}

SERESULT LoadBank(SeBankID bankId, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId)
{
    return Queue(LoadCommand(SeBankSource_ById, bankId, poolId), callback, cookie);
}

SERESULT LoadBank(const void* data, SeUInt32 size, SeBankCallbackFunc callback, void* cookie, SeBankID& outBankId)
{
    SeBankCommand command;
    SERESULT result = MemoryCommand(data, size, outBankId, command);
    return result == SE_Success ? Queue(command, callback, cookie) : result;
}

SERESULT UnloadBank(const char* name, SeMemPoolId* outPoolId)
{
    SeBankID bankId = BankIdFromName(name);
    return bankId == SE_INVALID_BANK_ID ? SE_IDNotFound : QueueAndWait(UnloadCommand(bankId), outPoolId);
}

SERESULT UnloadBank(const SeWChar* name, SeMemPoolId* outPoolId)
{
    SeBankID bankId = BankIdFromName(name);
    return bankId == SE_INVALID_BANK_ID ? SE_IDNotFound : QueueAndWait(UnloadCommand(bankId), outPoolId);
}

SERESULT UnloadBank(SeBankID bankId, SeMemPoolId* outPoolId)
{
    return QueueAndWait(UnloadCommand(bankId), outPoolId);
}

SERESULT UnloadBank(const char* name, SeBankCallbackFunc callback, void* cookie)
{
    SeBankID bankId = BankIdFromName(name);
    return bankId == SE_INVALID_BANK_ID ? SE_IDNotFound : UnloadBank(bankId, callback, cookie);
}

SERESULT UnloadBank(const SeWChar* name, SeBankCallbackFunc callback, void* cookie)
{
    SeBankID bankId = BankIdFromName(name);
    return bankId == SE_INVALID_BANK_ID ? SE_IDNotFound : UnloadBank(bankId, callback, cookie);
}

SERESULT UnloadBank(SeBankID bankId, SeBankCallbackFunc callback, void* cookie)
{
    return Queue(UnloadCommand(bankId), callback, cookie);
}

SERESULT ClearBanks()
{
    if (!g_pBankMgr)
        return SE_Fail;
    SeBankCommand clearPrepared;
    clearPrepared.type = SeBankCommand_ClearPreparedEvents;
    SERESULT result = QueueAndWait(clearPrepared);
    if (result != SE_Success)
        return result;
    SeBankCommand clear;
    clear.type = SeBankCommand_ClearBanks;
    return QueueAndWait(clear);
}

SERESULT SetBankLoadIOSettings(SeReal32 throughput, SeInt8 priority)
{
    return g_pBankMgr ? g_pBankMgr->SetBankLoadIOSettings(throughput, priority) : SE_Fail;
}

void CancelBankCallbackCookie(void* cookie)
{
    if (g_pBankMgr)
        g_pBankMgr->CancelBankCallbackCookie(cookie);
}
} // namespace SoundEngine
} // namespace SE
