#pragma once

#include "Streaming/CSeStdStmBase.h"

namespace SE::StreamMgr
{
class CSeDeviceDeferredLinedUp;

// A standard stream of a deferred device: the transfers of a request are issued one after the
// other without waiting, and their completions are taken in issue order.
class CSeStdStmDeferredLinedUp : public CSeStdStmBase
{
public:
    CSeStdStmDeferredLinedUp(CSeDeviceDeferredLinedUp* device, SeFileDesc* fileDesc);

    bool CanBeDestroyed() override;
    void Kill() override;
    SeBufferRecord* PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded) override;
    // endedTransfer: this update is the first for its transfer.
    void Update(SeBufferRecord* record, SERESULT result, bool endedTransfer) override;

    // Pending while any transfer is in flight.
    SeStmStatus GetStatus() override;

protected:
    void CancelRequest() override;
    // Not before its buffer is no longer written.
    bool IsClientReleasable() const override { return m_uNumInFlight == 0 && CSeStdStmBase::IsClientReleasable(); }

private:
    // Under the status lock: a waiting client is released once its buffer is no longer written.
    void ReleaseClientWhenIdle();

    CSeDeviceDeferredLinedUp* m_pDeferredDevice;
    SeBufferRecord* m_pInFlightHead = nullptr; // issue order
    SeBufferRecord* m_pInFlightTail = nullptr;
    uint32_t m_uNumInFlight = 0;
};
} // namespace SE::StreamMgr
