#pragma once
// The bank commands of the sound engine's interface: each queues a command for the bank thread.
// The forms with a callback return the queueing result at once and the callback gets (bank id,
// result, pool id, cookie) on the bank thread; the forms without one wait for the result.
#include "Banks/SeBankCommand.h"
#include "Sync/SePreparedGameSyncGroup.h"

namespace SE
{
// Whether a preparation brings its content in or lets it go again.
enum SePreparationType : uint32_t
{
    SePreparation_Load = 0,
    SePreparation_Unload = 1,
};

// What preparing a bank brings in: its structure only, or its media too.
enum SeBankContent : uint32_t
{
    SeBankContent_StructureOnly = 0,
    SeBankContent_All = 1,
};

namespace SoundEngine
{
// By name ("Init" or "Init.bnk": the id is the hash of the name up to its first '.'); the name is
// registered as the bank's file name. Pool -1 gives the bank a pool of its own.
SERESULT LoadBank(const char* name, SeMemPoolId poolId, SeBankID& outBankId);
SERESULT LoadBank(const SeWChar* name, SeMemPoolId poolId, SeBankID& outBankId);
SERESULT LoadBank(SeBankID bankId, SeMemPoolId poolId);
// From memory: 16-byte aligned, at least 24 bytes, kept alive by the caller until the bank is
// unloaded (its media stay in it); SE_InvalidParameter otherwise.
SERESULT LoadBank(const void* data, SeUInt32 size, SeBankID& outBankId);
SERESULT LoadBank(const char* name, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId, SeBankID& outBankId);
SERESULT LoadBank(
    const SeWChar* name, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId, SeBankID& outBankId);
SERESULT LoadBank(SeBankID bankId, SeBankCallbackFunc callback, void* cookie, SeMemPoolId poolId);
SERESULT LoadBank(const void* data, SeUInt32 size, SeBankCallbackFunc callback, void* cookie, SeBankID& outBankId);

// A bank that is not loaded is reported unloaded (SE_Success) at once.
SERESULT UnloadBank(const char* name, SeMemPoolId* outPoolId = nullptr);
SERESULT UnloadBank(const SeWChar* name, SeMemPoolId* outPoolId = nullptr);
SERESULT UnloadBank(SeBankID bankId, SeMemPoolId* outPoolId = nullptr);
SERESULT UnloadBank(const char* name, SeBankCallbackFunc callback, void* cookie);
SERESULT UnloadBank(const SeWChar* name, SeBankCallbackFunc callback, void* cookie);
SERESULT UnloadBank(SeBankID bankId, SeBankCallbackFunc callback, void* cookie);

// Unloads every loaded bank; SE_Fail without a bank manager.
SERESULT ClearBanks();

// Events, game syncs and banks prepared (their media brought in one by one) instead of loaded. A
// count of 0 or a missing array is refused with SE_InvalidParameter; a name that hashes to 0 with
// SE_IDNotFound.
SERESULT PrepareEvent(SePreparationType type, const SeUniqueID* eventIds, SeUInt32 count);
SERESULT PrepareEvent(SePreparationType type, const char** eventNames, SeUInt32 count);
SERESULT PrepareEvent(SePreparationType type, const SeWChar** eventNames, SeUInt32 count);
SERESULT PrepareEvent(
    SePreparationType type, const SeUniqueID* eventIds, SeUInt32 count, SeBankCallbackFunc callback, void* cookie);
SERESULT PrepareEvent(
    SePreparationType type, const char** eventNames, SeUInt32 count, SeBankCallbackFunc callback, void* cookie);
SERESULT PrepareEvent(
    SePreparationType type, const SeWChar** eventNames, SeUInt32 count, SeBankCallbackFunc callback, void* cookie);

SERESULT PrepareGameSyncs(
    SePreparationType type, SeGroupType groupType, SeUInt32 groupId, const SeUInt32* ids, SeUInt32 count);
SERESULT PrepareGameSyncs(
    SePreparationType type, SeGroupType groupType, const char* groupName, const char** names, SeUInt32 count);
SERESULT PrepareGameSyncs(
    SePreparationType type, SeGroupType groupType, const SeWChar* groupName, const SeWChar** names, SeUInt32 count);
SERESULT PrepareGameSyncs(SePreparationType type, SeGroupType groupType, SeUInt32 groupId, const SeUInt32* ids,
    SeUInt32 count, SeBankCallbackFunc callback, void* cookie);
SERESULT PrepareGameSyncs(SePreparationType type, SeGroupType groupType, const char* groupName, const char** names,
    SeUInt32 count, SeBankCallbackFunc callback, void* cookie);
SERESULT PrepareGameSyncs(SePreparationType type, SeGroupType groupType, const SeWChar* groupName,
    const SeWChar** names, SeUInt32 count, SeBankCallbackFunc callback, void* cookie);

SERESULT ClearPreparedEvents();

// By name as LoadBank: the id is the hash of the name up to its first '.'.
SERESULT PrepareBank(SePreparationType type, SeBankID bankId, SeBankContent content = SeBankContent_All);
SERESULT PrepareBank(SePreparationType type, const char* name, SeBankContent content = SeBankContent_All);
SERESULT PrepareBank(SePreparationType type, const SeWChar* name, SeBankContent content = SeBankContent_All);
SERESULT PrepareBank(SePreparationType type, SeBankID bankId, SeBankCallbackFunc callback, void* cookie,
    SeBankContent content = SeBankContent_All);
SERESULT PrepareBank(SePreparationType type, const char* name, SeBankCallbackFunc callback, void* cookie,
    SeBankContent content = SeBankContent_All);
SERESULT PrepareBank(SePreparationType type, const SeWChar* name, SeBankCallbackFunc callback, void* cookie,
    SeBankContent content = SeBankContent_All);

// Throughput in bytes per millisecond and priority (0-100) of bank reads; 31 out of range.
SERESULT SetBankLoadIOSettings(SeReal32 throughput, SeInt8 priority);
// Every callback still due for the cookie is swallowed; returns once none of them runs.
void CancelBankCallbackCookie(void* cookie);
} // namespace SoundEngine
} // namespace SE
