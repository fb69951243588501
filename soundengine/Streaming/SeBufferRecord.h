#pragma once

#include "Streaming/SeIOView.h"

namespace SE::StreamMgr
{
class CSeStmTask;
struct SeDeferredTransfer;

// A buffer handed to a stream. Standard streams transfer into their client's own buffer and
// leave the view null.
struct SeBufferRecord
{
    // Bits 0-2 of uFlags.
    static constexpr uint32_t StateInTransfer = 0;
    static constexpr uint32_t StateCompletedFirst = 1; // completed, first to wait on its transfer
    static constexpr uint32_t StateCancelled = 2;
    static constexpr uint32_t StateCompleted = 3;
    static constexpr uint32_t StateMask = 7;
    static constexpr uint32_t FromBlock = 8; // cut from the device's block of records
    static constexpr uint32_t CancelAsked = 16; // the hook was asked to cancel its transfer
    static constexpr uint32_t Failed = 32; // its transfer failed
    // Its owner has taken the return of its transfer. A deferred stream retires a record only then,
    // not as soon as the device has cleared its transfer: the owner's update for it may still be on
    // its way on another thread, and must find the record, and the stream, still there.
    static constexpr uint32_t Returned = 64;

    SeBufferRecord* pNext;
    SeIOView* pView;
    uint32_t uDataOffset; // offset of the stream's data inside the view
    uint32_t uFlags;
    // Deferred devices: the next record waiting for the same transfer, the owning stream, and the
    // transfer itself until it has returned.
    SeBufferRecord* pNextWaiting;
    CSeStmTask* pOwner;
    SeDeferredTransfer* pTransfer;

    uint32_t State() const { return uFlags & StateMask; }
    void SetState(uint32_t state) { uFlags = (uFlags & ~StateMask) | state; }
};
} // namespace SE::StreamMgr
