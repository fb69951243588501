#pragma once

#include "Streaming/CSeStdStmBase.h"

namespace SE::StreamMgr
{
// A standard stream of a blocking device: one transfer in flight at most.
class CSeStdStmBlocking : public CSeStdStmBase
{
public:
    CSeStdStmBlocking(CSeDeviceBase* device, SeFileDesc* fileDesc) : CSeStdStmBase(device, fileDesc) {}

    bool CanBeDestroyed() override;
    SeBufferRecord* PrepareTransfer(SeHookTransfer& transfer, bool& transferNeeded) override;
    void Update(SeBufferRecord* record, SERESULT result, bool requiredLowLevelTransfer) override;

protected:
    // Not while a transfer into its buffer is still in flight on the I/O thread.
    bool IsClientReleasable() const override { return !m_pCurTransfer && CSeStdStmBase::IsClientReleasable(); }

private:
    // With one transfer in flight at most, the stream's one record serves them all, which spares
    // every transfer the device lock twice for a record of the device's.
    SeBufferRecord m_record{};
};
} // namespace SE::StreamMgr
