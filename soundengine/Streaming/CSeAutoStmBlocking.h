#pragma once

#include "Streaming/CSeAutoStmBase.h"

namespace SE::StreamMgr
{
// An automatic stream of a blocking device: one transfer in flight at most.
class CSeAutoStmBlocking : public CSeAutoStmBase
{
public:
    CSeAutoStmBlocking(CSeDeviceBase* device, SeFileDesc* fileDesc) : CSeAutoStmBase(device, fileDesc) {}

    bool CanBeDestroyed() override;
    SeBufferRecord* PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded) override;
    void Update(SeBufferRecord* record, SERESULT result, bool requiredLowLevelTransfer) override;

protected:
    uint64_t GetVirtualFilePosition() const override;
    void CancelCurrentTransfer() override;
    void CancelCurrentTransferIfNotAt(uint64_t position) override;
    uint32_t InFlightContribution() const override;
    bool HasTransferInFlight() const override { return m_pCurTransfer != nullptr; }
    // One transfer at a time, cancelled or not, whichever thread runs it.
    bool CanIssueTransfer() const override { return !m_pCurTransfer && !m_bCancelledInFlight; }

private:
    SeBufferRecord* m_pCurTransfer = nullptr;
    bool m_bCancelledInFlight = false; // a cancelled transfer is still with the I/O thread
};
} // namespace SE::StreamMgr
