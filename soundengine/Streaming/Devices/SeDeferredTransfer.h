#pragma once

#include "Streaming/ISeIOHookDeferred.h"
#include "Streaming/SeBufferRecord.h"

namespace SE::StreamMgr
{
class CSeStmTask;

// A transfer of a deferred device, from its issue until its callback.
struct SeDeferredTransfer : SeHookTransferDeferred
{
    static constexpr uint32_t FlagCompleted = 1;
    static constexpr uint32_t FlagHandedToHook = 2;

    uint32_t uFlags;
    SeBufferRecord* pWaiting; // records waiting for it, linked by pNextWaiting
    CSeStmTask* pOwner; // the stream that issued it
    SeDeferredTransfer* pNextFree;
};
} // namespace SE::StreamMgr
