#pragma once
// Commands that the interface queues for the bank thread, and the completion callback they carry.
#include "Base/SeTypes.h"

namespace SE
{
// Called on the bank thread when a bank command is done: (bank id, result, pool id, cookie).
using SeBankCallbackFunc = void (*)(SeBankID bankId, SERESULT result, SeMemPoolId poolId, void* cookie);

enum SeBankCommandType : uint32_t
{
    SeBankCommand_Load = 0,
    SeBankCommand_Unload = 1,
    SeBankCommand_PrepareEvents = 2,
    SeBankCommand_UnprepareEvents = 3,
    SeBankCommand_PrepareGameSyncs = 4,
    SeBankCommand_ClearPreparedEvents = 5,
    SeBankCommand_PrepareBank = 6,
    SeBankCommand_UnprepareBank = 7,
    SeBankCommand_ClearBanks = 8,
};

// Where a load reads its bank from.
enum SeBankSource : uint32_t
{
    SeBankSource_ByName = 0, // by the file name registered for the id, else by id
    SeBankSource_Memory = 1, // from the caller's memory, never copied
    SeBankSource_ById = 2,
};

// One queued command. The argument words mean different things per command type; the
// pointer-carrying words are pointer-sized.
struct SeBankCommand
{
    SeBankCommandType type = SeBankCommand_Load;
    SeBankCallbackFunc callback = nullptr;
    void* cookie = nullptr;
    uint32_t arg3 = 0; // load: SeBankSource; game syncs: group type
    uint32_t arg4 = 0; // load, unload, bank preparation: bank id; events: count; game syncs: group id
    uintptr_t arg5 = 0; // load, unload: pool id; events: the id, or an owned id array; bank preparation: content;
        // game syncs: prepare flag
    uintptr_t arg6 = 0; // load from memory: address; game syncs: count
    uintptr_t arg7 = 0; // load from memory: size; game syncs: the id, or an owned id array

    SeBankID BankId() const { return arg4; }
    SeMemPoolId PoolId() const { return static_cast<SeMemPoolId>(static_cast<int32_t>(arg5)); }
};
} // namespace SE
