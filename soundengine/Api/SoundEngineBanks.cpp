#include "Api/SoundEngineBanks.h"

#include "Api/CSeEventManager.h"
#include "Api/SoundEngine.h"
#include "Banks/CSeBankManager.h"
#include "Banks/SeBankFormat.h"
#include "Memory/SeMemoryMgr.h"
#include "Platform/CSeEvent.h"
#include "Platform/CSeThread.h"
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
    SERESULT result = g_pBankMgr ? g_pBankMgr->QueueBankCommand(command) : SE_Fail;
    // A command that never reached the bank thread still owns its id array.
    if (result != SE_Success)
        CSeBankManager::FreeOwnedIds(command);
    return result;
}

SERESULT Queue(SeBankCommand command, SeBankCallbackFunc callback, void* cookie)
{
    command.callback = callback;
    command.cookie = cookie;
    return Queue(command);
}

// Queues the command with a waiter as its callback and waits for the bank thread's result.
// The bank thread executes the commands and the audio thread finishes the unloads: either would
// wait for itself, and stop serving, in a blocking call made from one of its callbacks.
bool OnAnEngineThread()
{
    const SeUInt32 self = CSeThread::CurrentThreadId();
    return (g_pBankMgr && self == g_pBankMgr->GetBankThreadId()) || self == CSeAudioClock::AudioThreadId();
}

SERESULT QueueAndWait(SeBankCommand command, SeMemPoolId* outPoolId = nullptr)
{
    if (OnAnEngineThread())
    {
        CSeBankManager::FreeOwnedIds(command);
        return SE_Fail;
    }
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

// The ids a preparation command carries, id(i) giving each: the id itself for one, else a copy
// in the default pool that the command owns. 31 without ids, 52 when the copy cannot be made, 15
// for a name that is missing or hashes to 0 (named forms).
template <class Id>
SERESULT CarryIds(SeUInt32 count, bool given, bool named, Id id, uintptr_t& word)
{
    if (count == 0 || !given)
        return SE_InvalidParameter;
    if (count == 1)
    {
        word = id(0);
        return named && word == 0 ? SE_IDNotFound : SE_Success;
    }
    auto* copy =
        static_cast<SeUInt32*>(MemoryMgr::Malloc(g_DefaultPoolId, static_cast<size_t>(count) * sizeof(SeUInt32)));
    if (!copy)
        return SE_InsufficientMemory;
    for (SeUInt32 i = 0; i < count; ++i)
    {
        copy[i] = id(i);
        if (named && copy[i] == 0)
        {
            MemoryMgr::Free(g_DefaultPoolId, copy);
            return SE_IDNotFound;
        }
    }
    word = reinterpret_cast<uintptr_t>(copy);
    return SE_Success;
}

SERESULT CarryIds(const SeUInt32* ids, SeUInt32 count, uintptr_t& word)
{
    return CarryIds(
        count, ids != nullptr, false, [ids](SeUInt32 i) { return ids[i]; }, word);
}

template <class TChar>
SERESULT CarryIds(const TChar** names, SeUInt32 count, uintptr_t& word)
{
    return CarryIds(
        count, names != nullptr, true, [names](SeUInt32 i) { return SoundEngine::GetIDFromString(names[i]); }, word);
}

template <class TIds>
SERESULT EventsCommand(SePreparationType type, TIds ids, SeUInt32 count, SeBankCommand& command)
{
    command.type = type == SePreparation_Load ? SeBankCommand_PrepareEvents : SeBankCommand_UnprepareEvents;
    command.arg4 = count;
    return CarryIds(ids, count, command.arg5);
}

template <class TIds>
SERESULT GameSyncsCommand(
    SePreparationType type, SeGroupType groupType, SeUInt32 groupId, TIds ids, SeUInt32 count, SeBankCommand& command)
{
    command.type = SeBankCommand_PrepareGameSyncs;
    command.arg3 = groupType;
    command.arg4 = groupId;
    command.arg5 = type == SePreparation_Load ? 1 : 0;
    command.arg6 = count;
    return CarryIds(ids, count, command.arg7);
}

SeBankCommand BankPreparationCommand(SePreparationType type, SeBankID bankId, SeBankContent content)
{
    SeBankCommand command;
    command.type = type == SePreparation_Load ? SeBankCommand_PrepareBank : SeBankCommand_UnprepareBank;
    command.arg4 = bankId;
    command.arg5 = content;
    return command;
}

// Builds a preparation command, then queues it with the callback, or waits for it without one.
template <class Build>
SERESULT Submit(Build build, SeBankCallbackFunc callback, void* cookie, bool blocking)
{
    SeBankCommand command;
    SERESULT result = build(command);
    if (result != SE_Success)
        return result;
    return blocking ? QueueAndWait(command) : Queue(command, callback, cookie);
}

template <class TChar>
SERESULT PrepareNamedGameSyncs(SePreparationType type, SeGroupType groupType, const TChar* groupName,
    const TChar** names, SeUInt32 count, SeBankCallbackFunc callback, void* cookie, bool blocking)
{
    const SeUInt32 groupId = SoundEngine::GetIDFromString(groupName);
    if (groupId == 0)
        return SE_IDNotFound;
    return Submit([&](SeBankCommand& command)
        { return GameSyncsCommand(type, groupType, groupId, names, count, command); },
        callback, cookie, blocking);
}

template <class TChar>
SERESULT PrepareNamedBank(SePreparationType type, const TChar* name, SeBankContent content, SeBankCallbackFunc callback,
    void* cookie, bool blocking)
{
    SeBankID bankId = BankIdFromName(name);
    if (bankId == SE_INVALID_BANK_ID)
        return SE_IDNotFound;
    SeBankCommand command = BankPreparationCommand(type, bankId, content);
    return blocking ? QueueAndWait(command) : Queue(command, callback, cookie);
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

SERESULT LoadBank(
    const SeWChar* name, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId, SeBankID& outBankId)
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
    SERESULT result = ClearPreparedEvents();
    if (result != SE_Success)
        return result;
    SeBankCommand clear;
    clear.type = SeBankCommand_ClearBanks;
    return QueueAndWait(clear);
}

SERESULT ClearPreparedEvents()
{
    SeBankCommand command;
    command.type = SeBankCommand_ClearPreparedEvents;
    return QueueAndWait(command);
}

SERESULT PrepareEvent(SePreparationType type, const SeUniqueID* eventIds, SeUInt32 count)
{
    return Submit(
        [&](SeBankCommand& command) { return EventsCommand(type, eventIds, count, command); }, nullptr, nullptr, true);
}

SERESULT PrepareEvent(SePreparationType type, const char** eventNames, SeUInt32 count)
{
    return Submit([&](SeBankCommand& command) { return EventsCommand(type, eventNames, count, command); }, nullptr,
        nullptr, true);
}

SERESULT PrepareEvent(SePreparationType type, const SeWChar** eventNames, SeUInt32 count)
{
    return Submit([&](SeBankCommand& command) { return EventsCommand(type, eventNames, count, command); }, nullptr,
        nullptr, true);
}

SERESULT PrepareEvent(
    SePreparationType type, const SeUniqueID* eventIds, SeUInt32 count, SeBankCallbackFunc callback, void* cookie)
{
    return Submit(
        [&](SeBankCommand& command) { return EventsCommand(type, eventIds, count, command); }, callback, cookie, false);
}

SERESULT PrepareEvent(
    SePreparationType type, const char** eventNames, SeUInt32 count, SeBankCallbackFunc callback, void* cookie)
{
    return Submit([&](SeBankCommand& command) { return EventsCommand(type, eventNames, count, command); }, callback,
        cookie, false);
}

SERESULT PrepareEvent(
    SePreparationType type, const SeWChar** eventNames, SeUInt32 count, SeBankCallbackFunc callback, void* cookie)
{
    return Submit([&](SeBankCommand& command) { return EventsCommand(type, eventNames, count, command); }, callback,
        cookie, false);
}

SERESULT PrepareGameSyncs(
    SePreparationType type, SeGroupType groupType, SeUInt32 groupId, const SeUInt32* ids, SeUInt32 count)
{
    return Submit([&](SeBankCommand& command)
        { return GameSyncsCommand(type, groupType, groupId, ids, count, command); },
        nullptr, nullptr, true);
}

SERESULT PrepareGameSyncs(
    SePreparationType type, SeGroupType groupType, const char* groupName, const char** names, SeUInt32 count)
{
    return PrepareNamedGameSyncs(type, groupType, groupName, names, count, nullptr, nullptr, true);
}

SERESULT PrepareGameSyncs(
    SePreparationType type, SeGroupType groupType, const SeWChar* groupName, const SeWChar** names, SeUInt32 count)
{
    return PrepareNamedGameSyncs(type, groupType, groupName, names, count, nullptr, nullptr, true);
}

SERESULT PrepareGameSyncs(SePreparationType type, SeGroupType groupType, SeUInt32 groupId, const SeUInt32* ids,
    SeUInt32 count, SeBankCallbackFunc callback, void* cookie)
{
    return Submit([&](SeBankCommand& command)
        { return GameSyncsCommand(type, groupType, groupId, ids, count, command); },
        callback, cookie, false);
}

SERESULT PrepareGameSyncs(SePreparationType type, SeGroupType groupType, const char* groupName, const char** names,
    SeUInt32 count, SeBankCallbackFunc callback, void* cookie)
{
    return PrepareNamedGameSyncs(type, groupType, groupName, names, count, callback, cookie, false);
}

SERESULT PrepareGameSyncs(SePreparationType type, SeGroupType groupType, const SeWChar* groupName,
    const SeWChar** names, SeUInt32 count, SeBankCallbackFunc callback, void* cookie)
{
    return PrepareNamedGameSyncs(type, groupType, groupName, names, count, callback, cookie, false);
}

SERESULT PrepareBank(SePreparationType type, SeBankID bankId, SeBankContent content)
{
    return QueueAndWait(BankPreparationCommand(type, bankId, content));
}

SERESULT PrepareBank(SePreparationType type, const char* name, SeBankContent content)
{
    return PrepareNamedBank(type, name, content, nullptr, nullptr, true);
}

SERESULT PrepareBank(SePreparationType type, const SeWChar* name, SeBankContent content)
{
    return PrepareNamedBank(type, name, content, nullptr, nullptr, true);
}

SERESULT PrepareBank(
    SePreparationType type, SeBankID bankId, SeBankCallbackFunc callback, void* cookie, SeBankContent content)
{
    return Queue(BankPreparationCommand(type, bankId, content), callback, cookie);
}

SERESULT PrepareBank(
    SePreparationType type, const char* name, SeBankCallbackFunc callback, void* cookie, SeBankContent content)
{
    return PrepareNamedBank(type, name, content, callback, cookie, false);
}

SERESULT PrepareBank(
    SePreparationType type, const SeWChar* name, SeBankCallbackFunc callback, void* cookie, SeBankContent content)
{
    return PrepareNamedBank(type, name, content, callback, cookie, false);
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
