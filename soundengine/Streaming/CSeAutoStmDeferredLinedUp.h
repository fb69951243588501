#pragma once

#include "Streaming/CSeAutoStmBase.h"

namespace SE::StreamMgr
{
class CSeDeviceDeferredLinedUp;

// An automatic stream of a deferred device: several transfers in flight, kept in issue order; a
// transfer that returns before an older one waits for it before its buffer joins the list.
class CSeAutoStmDeferredLinedUp : public CSeAutoStmBase
{
public:
    CSeAutoStmDeferredLinedUp(CSeDeviceDeferredLinedUp* device, SeFileDesc* fileDesc);

    bool CanBeDestroyed() override;
    SeBufferRecord* PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded) override;
    void Update(SeBufferRecord* record, SERESULT result, bool endedTransfer) override;

protected:
    uint64_t GetVirtualFilePosition() const override;
    void CancelCurrentTransfer() override;
    void CancelCurrentTransferIfNotAt(uint64_t position) override;
    uint32_t InFlightContribution() const override;
    bool HasTransferInFlight() const override { return m_uNumInFlight != 0; }

private:
    void Cancel(SeBufferRecord* record);

    CSeDeviceDeferredLinedUp* m_pDeferredDevice;
    SeBufferRecord* m_pInFlightHead = nullptr; // issue order
    SeBufferRecord* m_pInFlightTail = nullptr;
    uint32_t m_uNumInFlight = 0;
};
} // namespace SE::StreamMgr
